#pragma once

#include <QString>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLineEdit;
class QToolButton;
class QVariantAnimation;

// The search of the main window's list: the magnifying-glass button and, while the search is
// open, the "Search..." field, which slides out from under the controls on its trailing side
// and fades in (and back out when the search closes). Closing the search empties the text.
//
// isSearchFocused follows the field's keyboard focus; the button inverts it (focusing the field
// or leaving it) rather than setting it from whether the search opens, so a button press while
// the focus is elsewhere and the search open closes the search with the flag turned on. A field
// that has gone holds no focus, so the flag is off once the search has closed.
class SearchGroup : public QWidget
{
    Q_OBJECT

public:
    explicit SearchGroup(QWidget *parent = nullptr);

    // What the button does: open or close the search, invert the focus flag, and on closing
    // empty the text.
    void toggleSearch();

    bool isSearching() const { return m_searching; }
    bool isSearchFocused() const { return m_searchFocused; }
    QString searchText() const;

    QToolButton *searchButton() const { return m_button; }
    QLineEdit *searchField() const { return m_field; }
    // How far the field has come out: 0 gone, 1 in place.
    qreal revealProgress() const { return m_progress; }

signals:
    void searchTextChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSearchFocused(bool focused);
    void setRevealProgress(qreal progress);
    void placeField();

    QToolButton *m_button;
    // Holds the field's place in the row; its width grows and shrinks with the reveal.
    QWidget *m_slot;
    QLineEdit *m_field;
    QGraphicsOpacityEffect *m_fade;
    QVariantAnimation *m_reveal;
    qreal m_progress = 0.0;
    bool m_searching = false;
    bool m_searchFocused = false;
};
