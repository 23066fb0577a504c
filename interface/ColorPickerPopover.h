#pragma once

#include "interface/CategoryColors.h"

#include <QList>
#include <QWidget>

class ColorDotButton;

// The small window that offers the category palette: "Choose a color" over one swatch per
// palette colour, in palette order, in as many columns as fit its width. It closes on a click
// outside it (which goes no further, so the button that opened it does not open it again) or
// on Escape.
class ColorPickerPopover : public QWidget
{
    Q_OBJECT

public:
    static constexpr int popoverWidth = 200;
    static constexpr int swatchDiameter = 30;

    explicit ColorPickerPopover(QWidget *parent = nullptr);

    // Shows the popover below anchor, centred on it and kept on the anchor's screen.
    void popUp(QWidget *anchor);
    const QList<ColorDotButton *> &swatches() const { return m_swatches; }
    // How many swatches a row holds.
    int columnCount() const { return m_columns; }

signals:
    // A swatch was clicked.
    void picked(const PaletteColor &row);
    // The popover went away, whatever the reason.
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QList<ColorDotButton *> m_swatches;
    int m_columns = 1;
};
