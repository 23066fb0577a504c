#include "shell/ScreenFactories.h"

#include <QVBoxLayout>
#include <QWidget>

ScreenFactories ScreenFactories::standard()
{
    return {
        placeholder(),
        placeholder(),
        placeholder(200, 220),
    };
}

ScreenFactories::Factory ScreenFactories::placeholder(int minimumWidth, int minimumHeight)
{
    return [minimumWidth, minimumHeight](const Environment &, QWidget *parent) {
        auto *widget = new QWidget(parent);
        widget->setMinimumSize(minimumWidth, minimumHeight);
        return widget;
    };
}

QWidget *ScreenFactories::host(const Factory &make, const Environment &env, QWidget *container, bool fitScreen)
{
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    if (fitScreen)
        layout->setSizeConstraint(QLayout::SetFixedSize);
    QWidget *screen = make(env, container);
    Q_ASSERT(screen);
    layout->addWidget(screen);
    return screen;
}
