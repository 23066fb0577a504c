/*
 * Plain text format shows any markup literally; size 12, medium weight, secondary text colour.
 */
#include "interface/CaptionLabel.h"

#include "interface/PaletteFollower.h"
#include "interface/SystemFonts.h"

CaptionLabel::CaptionLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(SystemFonts::font(font(), 12, QFont::Medium));
    PaletteFollower::useSecondaryText(this);
}
