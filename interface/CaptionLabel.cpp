#include "interface/CaptionLabel.h"

#include "interface/SystemColors.h"
#include "interface/SystemFonts.h"

CaptionLabel::CaptionLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(SystemFonts::font(font(), 12, QFont::Medium));
    QPalette captionPalette = palette();
    captionPalette.setColor(QPalette::WindowText, SystemColors::secondaryLabel(captionPalette));
    setPalette(captionPalette);
}
