#include "shell/SettingsWindow.h"

#include "shell/WindowPlacement.h"

SettingsWindow::SettingsWindow(const ScreenFactories::Factory &makeScreen, const Environment &env)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Settings"));
    // The window takes the size its screen asks for, and the user cannot resize it.
    m_screen = ScreenFactories::host(makeScreen, env, this, true);
    adjustSize();
    WindowPlacement::center(this);
}

void SettingsWindow::orderFrontAndActivate()
{
    WindowPlacement::orderFront(this);
    activateWindow();
}
