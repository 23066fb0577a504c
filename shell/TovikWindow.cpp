/*
 * Builds the main window around the hosted screen, with a hidden bar below it whose tool button
 * relays popover, settings and quit requests as the window's own signals. setTrayPresent only
 * toggles that bar. center and orderFront hand placement over to WindowPlacement. closeEvent
 * reports an accepted close through closing, after which WA_DeleteOnClose deletes the window and
 * its screen.
 */
#include "shell/TovikWindow.h"

#include "interface/Icons.h"
#include "shell/WindowPlacement.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QMenu>
#include <QToolButton>

TovikWindow::TovikWindow(const ScreenFactories::Factory &makeScreen, const Environment &env)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Tovik"));
    // The call to layout() at the end relies on host having given the window a layout that holds
    // the screen, so this must run before the bar is added.
    m_screen = ScreenFactories::host(makeScreen, env, this);

    // Below the screen, so that it covers nothing of it; hidden while a tray is present.
    m_traylessBar = new QWidget(this);
    m_traylessBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_traylessBar->hide();
    m_traylessButton = new QToolButton(m_traylessBar);
    m_traylessButton->setText(QStringLiteral("Tovik"));
    m_traylessButton->setToolTip(QStringLiteral("No system tray: Tovik's menu"));
    m_traylessButton->setIcon(Icons::icon(QStringLiteral("link.badge.plus"), palette().windowText().color()));
    m_traylessButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_traylessButton->setAutoRaise(true);
    m_traylessButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_traylessButton);
    menu->addAction(QStringLiteral("Recent Links"), this, [this] {
        // The anchor is the button's own rectangle in global coordinates: its top left corner
        // mapped to the screen, with the button's size.
        emit popoverRequested(QRect(m_traylessButton->mapToGlobal(QPoint(0, 0)), m_traylessButton->size()));
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Settings"), this, &TovikWindow::settingsRequested);
    menu->addSeparator();
    QAction *quit = menu->addAction(QStringLiteral("Quit"), this, &TovikWindow::quitRequested);
    // Shown beside the entry and working while the menu is open; the window has Ctrl+Q of its own.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::WidgetShortcut);
    quit->setShortcutVisibleInContextMenu(true);
    m_traylessButton->setMenu(menu);
    auto *row = new QHBoxLayout(m_traylessBar);
    row->setContentsMargins(4, 0, 4, 4);
    row->addStretch();
    row->addWidget(m_traylessButton);
    layout()->addWidget(m_traylessBar);

    resize(contentSize);
}

void TovikWindow::center()
{
    WindowPlacement::center(this);
}

void TovikWindow::orderFront()
{
    WindowPlacement::orderFront(this);
}

void TovikWindow::setTrayPresent(bool present)
{
    m_traylessBar->setVisible(!present);
}

void TovikWindow::closeEvent(QCloseEvent *event)
{
    // The base handler runs first and accepts the event; closing is emitted only for an accepted
    // close, so an override that ignored the event would keep the window and stay silent.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closing();
}
