#pragma once

#include "interface/Environment.h"

#include <functional>

class QWidget;

// How each container of the shell makes the screen it hosts: the popover, the main window and
// the settings window. The application delegate takes one set; tests hand in their own.
struct ScreenFactories
{
    using Factory = std::function<QWidget *(const Environment &env, QWidget *parent)>;

    Factory popover;
    Factory mainWindow;
    Factory settings;

    // Tovik's own screens.
    static ScreenFactories standard();
    // Makes the screen and lets it fill the container, edge to edge. With fitScreen the
    // container takes the screen's own size and keeps it.
    static QWidget *host(const Factory &make, const Environment &env, QWidget *container, bool fitScreen = false);
};
