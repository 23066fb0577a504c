#include "shell/TovikWindow.h"

#include "shell/WindowPlacement.h"

#include <QCloseEvent>

TovikWindow::TovikWindow(const ScreenFactories::Factory &makeScreen, const Environment &env)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Tovik"));
    m_screen = ScreenFactories::host(makeScreen, env, this);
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

void TovikWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closing();
}
