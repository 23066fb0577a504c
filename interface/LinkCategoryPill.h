#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

// The small tag at the start of a link row: the category's label in its colour on the same colour
// at 20 % opacity, in a rounded rectangle; the label is lifted as far as it takes to stand out
// from that fill (towards white in a dark palette, towards black for a light colour in a light
// one). The label is drawn verbatim (no mnemonic) and elided when the row is short of room. A
// click leaves the focus where it was; the list moves the keyboard focus onto it, and then it is
// ringed and Return, Enter and Space open its menu.
class LinkCategoryPill : public QAbstractButton
{
    Q_OBJECT

public:
    explicit LinkCategoryPill(QWidget *parent = nullptr);

    void setCategory(const QString &label, const QColor &color);
    QString label() const { return m_label; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    QColor m_color;
};
