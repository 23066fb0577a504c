#pragma once

#include <QMenu>

// The menu of a right click on the tray icon: "Tovik Window", "Settings" and "Quit" (Ctrl+Q),
// separated by lines. Built anew for each click.
class StatusMenu : public QMenu
{
    Q_OBJECT

public:
    explicit StatusMenu(QWidget *parent = nullptr);

signals:
    void tovikWindowRequested();
    void settingsRequested();
    void quitRequested();
};
