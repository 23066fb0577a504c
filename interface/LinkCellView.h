#pragma once

#include "interface/Environment.h"
#include "library/LinkItem.h"

#include <QString>
#include <QWidget>

class LinkCategoryPill;
class QLabel;
class QLineEdit;
class QMenu;

// One row of the link list: the category pill, the label and address fields, the creation
// date, and the open, copy and delete buttons. The row edits the label and the address itself
// (a write on the link view model's queue, then a re-read) and reports through the toasts;
// moving, deleting and opening go through the link view model.
//
// The list recycles rows: a row comes on screen for a link with appear(), which fills the
// fields from the stored values, and takes later values of the same link with setLink(), which
// leaves the fields as typed.
//
// None of the row's controls is in the window's Tab chain, so that Tab never lands on an
// arbitrary recycled row; the list moves the focus through focusStops() itself. A click puts the
// focus into a field, never onto the pill or a button.
class LinkCellView : public QWidget
{
    Q_OBJECT

public:
    explicit LinkCellView(const Environment &environment, QWidget *parent = nullptr);

    const LinkItem &link() const { return m_link; }
    void appear(const LinkItem &link);
    void setLink(const LinkItem &link);

    // A file address (the scheme in any case) shows as its path with the escapes decoded;
    // every other text, also one that does not parse, shows as stored.
    static QString displayURL(const QString &url);
    QString displayURL() const { return displayURL(m_link.url); }
    // The pill's text: the joined category's label, or "Default".
    QString categoryLabel() const;

    QLineEdit *labelField() const { return m_labelField; }
    QLineEdit *addressField() const { return m_addressField; }
    LinkCategoryPill *categoryPill() const { return m_pill; }
    // What Tab visits in the row, in order: the pill, the label, the address, open, copy, delete.
    const QList<QWidget *> &focusStops() const { return m_focusStops; }

private:
    void submitLabel();
    void submitURL();
    void openLink();
    void copyLink();
    void deleteLink();
    void showCategoryMenu();
    void showContextMenu(const QPoint &position);
    void addCategoryEntries(QMenu *menu) const;
    void updateFromLink();

    Environment m_environment;
    LinkItem m_link;
    LinkCategoryPill *m_pill;
    QLineEdit *m_labelField;
    QLineEdit *m_addressField;
    QLabel *m_dateLabel;
    QList<QWidget *> m_focusStops;
};
