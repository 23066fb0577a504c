#pragma once

#include <QStringList>

// Drives the X server's pointer and keyboard as a user would, through xdotool.
class Xdotool
{
public:
    // Runs xdotool with the given steps while our event loop goes on; true when it succeeded.
    static bool run(const QStringList &steps);
};
