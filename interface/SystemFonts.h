#pragma once

#include <QFont>

// The screens' "system font of size N": the widget's own font at N logical pixels.
namespace SystemFonts {
QFont font(const QFont &base, int pixelSize, QFont::Weight weight = QFont::Normal);
}
