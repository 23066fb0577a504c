#pragma once

#include <QMenu>

// The status menu: "Tovik Window", "Settings" and "Quit" (Ctrl+Q), separated by lines. Its
// entries are made afresh each time it opens, so nothing of an earlier opening is left in it.
class StatusMenu : public QMenu
{
    Q_OBJECT

public:
    explicit StatusMenu(QWidget *parent = nullptr);

signals:
    void tovikWindowRequested();
    void settingsRequested();
    void quitRequested();

private:
    void makeEntries();
};
