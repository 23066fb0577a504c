/*
 * Supplies the three standard screen constructors and hosts one of them in a container. host gives
 * the container a margin-free vertical layout, builds the screen as the container's child and adds
 * it to that layout. With fitScreen, the container is fixed at the layout's size hint.
 */
#include "shell/ScreenFactories.h"

#include "interface/PopoverView.h"
#include "interface/SettingsView.h"
#include "interface/TovikScreen.h"

#include <QVBoxLayout>
#include <QWidget>

ScreenFactories ScreenFactories::standard()
{
    return {
        [](const Environment &env, QWidget *parent) { return new PopoverView(env, parent); },
        [](const Environment &env, QWidget *parent) { return new TovikScreen(env, parent); },
        [](const Environment &env, QWidget *parent) { return new SettingsView(env, parent); },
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
