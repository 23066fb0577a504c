#pragma once

#include <QColor>

// The system colours the screens draw with, one value each for the whole application.
namespace SystemColors {
QColor blue();
QColor indigo();
QColor green();
QColor red();
QColor gray();
}
