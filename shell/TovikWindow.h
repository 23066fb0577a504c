#pragma once

#include "shell/ScreenFactories.h"

#include <QSize>
#include <QWidget>

// The main window: 800 by 500, titled "Tovik", closable and resizable, without a minimise
// button. It comes up without taking the focus from the program the user works in, and goes
// away with its screen when closed; the next request builds a new one.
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

signals:
    // The window is closing; it is deleted soon after.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_screen;
};
