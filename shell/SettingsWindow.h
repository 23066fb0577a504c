#pragma once

#include "shell/ScreenFactories.h"

#include <QWidget>

// The settings window: titled "Settings", with only a close button, as large as its screen
// asks. Built once and kept: closing it only hides it, and it comes back where the user left it.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    SettingsWindow(const ScreenFactories::Factory &makeScreen, const Environment &env);

    QWidget *screen() const { return m_screen; }

    // Shows it in front of other windows and gives it the focus.
    void orderFrontAndActivate();

private:
    QWidget *m_screen;
};
