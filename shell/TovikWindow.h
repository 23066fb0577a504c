#pragma once

#include "shell/ScreenFactories.h"

#include <QRect>
#include <QSize>
#include <QWidget>

class QToolButton;

// The main window: 800 by 500, titled "Tovik", closable and resizable, without a minimise
// button. It comes up without taking the focus from the program the user works in, and goes
// away with its screen when closed; the next request builds a new one. While the desktop has
// no tray, a small button in its lower right corner offers what the tray icon would: the
// popover's screen, "Settings" and "Quit".
class TovikWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize contentSize{800, 500};

    TovikWindow(const ScreenFactories::Factory &makeScreen, const Environment &env);

    QWidget *screen() const { return m_screen; }

    // Centres the window on the screen under the pointer.
    void center();
    // Shows it, in front of other windows, without activating it.
    void orderFront();

    // Hides the tray's button while a tray shows the icon, and shows it while none does.
    void setTrayPresent(bool present);
    QToolButton *traylessButton() const { return m_traylessButton; }

signals:
    // "Recent Links" from the button: the popover, next to the button's place on the screen.
    void popoverRequested(const QRect &anchor);
    void settingsRequested();
    void quitRequested();
    // The window is closing; it is deleted soon after.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_screen;
    QWidget *m_traylessBar;
    QToolButton *m_traylessButton;
};
