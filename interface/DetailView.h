#pragma once

#include "interface/CategoryColors.h"
#include "interface/Environment.h"
#include "library/CategoryItem.h"
#include "library/LinkItem.h"

#include <QEasingCurve>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <optional>

class ColorDotButton;
class ColorPickerPopover;
class CustomButton;
class FilteredLinkModel;
class LinkTableView;
class NewLinkView;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QShortcut;
class QVBoxLayout;
class QVariantAnimation;
class SearchGroup;
class SortOrderButton;

// The main window's right column: a header, a divider, the new-link form when asked for, and
// the list of the selected category's links, searched by label and sorted by creation time.
//
// The header reads "All links" while no category is selected; otherwise it shows the
// category's colour, which a palette popover changes (stored at once), and its label in a
// field that stores only on Return. Its right end holds the search, the sort order and "Add
// link", or only "Cancel" while the form is open. Each time the view is shown it re-reads the
// links and the categories. Toasts show over it. Wherever the focus is in the window, Ctrl+F
// opens the search and Escape cancels an open form.
//
// The header's colour follows the category it shows: whenever a category other than the one the
// colour was last set for comes into the header (from the sidebar, the form's picker, a re-read
// or an add), the colour is set from that category's stored colour after the change has settled,
// so the dot never shows one category's colour beside another's label. A palette pick sets the
// swatch's own colour, which stays until another category is shown.
class DetailView : public QWidget
{
    Q_OBJECT

public:
    explicit DetailView(const Environment &environment, QWidget *parent = nullptr);

    bool showCreateLink() const { return m_showCreateLink; }
    bool isSearching() const;
    bool isSearchFocused() const;
    QString searchText() const;
    bool isAscending() const;
    bool showColorPicker() const { return m_showColorPicker; }
    // The links the list shows, in order.
    QList<LinkItem> filteredLinks() const;

    // What the header's buttons do.
    void toggleSearch();
    void toggleSort();
    void toggleCreateLink();

    QLabel *titleLabel() const { return m_title; }
    ColorDotButton *colorButton() const { return m_colorButton; }
    QLineEdit *labelField() const { return m_labelField; }
    ColorPickerPopover *colorPicker() const { return m_colorPicker; }
    SearchGroup *searchGroup() const { return m_search; }
    SortOrderButton *sortButton() const { return m_sortButton; }
    CustomButton *addLinkButton() const { return m_addLinkButton; }
    CustomButton *cancelButton() const { return m_cancelButton; }
    NewLinkView *newLinkView() const { return m_newLinkView; }
    LinkTableView *linkTable() const { return m_table; }
    FilteredLinkModel *linkModel() const { return m_model; }
    // How far the form has come in: 0 gone, 1 in place (the spring overshoots a little).
    qreal formProgress() const { return m_formProgress; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    void refresh();
    // Brings the list up to the published links.
    void showLinks();
    void showSelection();
    void showLabel();
    void showHeaderTools();
    // Other rows than before (a search text, a category or an order): the list starts at the
    // top. A re-read of the same view keeps its place.
    void showFromTheTop();
    void submitLabel();
    void setShowColorPicker(bool show);
    void pickColor(const PaletteColor &row);
    void followShownColor();
    void animateForm(qreal target, const QEasingCurve &easing, int durationMs);
    void setFormProgress(qreal progress);
    void placeForm();

    Environment m_environment;
    FilteredLinkModel *m_model;
    // The links' revision the model shows.
    std::optional<quint64> m_shownRevision;

    QLabel *m_title = nullptr;
    QWidget *m_categoryForm = nullptr;
    ColorDotButton *m_colorButton = nullptr;
    QLineEdit *m_labelField = nullptr;
    QWidget *m_tools = nullptr;
    SearchGroup *m_search = nullptr;
    SortOrderButton *m_sortButton = nullptr;
    CustomButton *m_addLinkButton = nullptr;
    CustomButton *m_cancelButton = nullptr;
    QShortcut *m_cancelShortcut = nullptr;
    ColorPickerPopover *m_colorPicker = nullptr;

    QVBoxLayout *m_layout = nullptr;
    // Holds the form's place above the list; its share of the height grows with the form.
    QWidget *m_formSlot = nullptr;
    NewLinkView *m_newLinkView = nullptr;
    QGraphicsOpacityEffect *m_formFade = nullptr;
    QVariantAnimation *m_formAnimation = nullptr;
    qreal m_formProgress = 0.0;
    LinkTableView *m_table = nullptr;

    bool m_showCreateLink = false;
    bool m_showColorPicker = false;
    // The category the header shows, as it stood when the header last changed.
    std::optional<CategoryItem> m_shownCategory;
    // The category the header's colour was last set for.
    std::optional<QUuid> m_colorOwner;
    bool m_colorFollowPending = false;
};
