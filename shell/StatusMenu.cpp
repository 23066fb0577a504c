/*
 * Fills a QMenu with three entries, each emitting a signal of its own, and refills it from scratch
 * on every aboutToShow.
 */
#include "shell/StatusMenu.h"

StatusMenu::StatusMenu(QWidget *parent)
    : QMenu(parent)
{
    // Filled here as well, so the menu already holds its entries before it first opens.
    makeEntries();
    connect(this, &QMenu::aboutToShow, this, &StatusMenu::makeEntries);
}

void StatusMenu::makeEntries()
{
    clear();
    addAction(QStringLiteral("Tovik Window"), this, &StatusMenu::tovikWindowRequested);
    addSeparator();
    addAction(QStringLiteral("Settings"), this, &StatusMenu::settingsRequested);
    addSeparator();
    QAction *quit = addAction(QStringLiteral("Quit"), this, &StatusMenu::quitRequested);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutVisibleInContextMenu(true);
}
