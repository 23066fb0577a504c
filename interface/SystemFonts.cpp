/*
 * Copies the base font and overrides only its pixel size and weight, keeping its family and other
 * settings.
 */
#include "interface/SystemFonts.h"

namespace SystemFonts {

QFont font(const QFont &base, int pixelSize, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

}
