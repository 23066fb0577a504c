/*
 * Re-runs a widget's palette-derived setup whenever the palette it inherits changes. The follower
 * is a child of the widget and filters the events of both the widget and its current parent; a
 * palette change on either, or a reparenting, leads to applyIfChanged, which calls the callback
 * only when the inherited palette differs from the last one applied.
 */
#include "interface/PaletteFollower.h"

#include "interface/SystemColors.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

QPalette inheritedPalette(const QWidget *widget)
{
    const QWidget *parent = widget->isWindow() ? nullptr : widget->parentWidget();
    return parent ? parent->palette() : QApplication::palette(widget);
}

}

PaletteFollower::PaletteFollower(QWidget *widget, std::function<void(const QPalette &)> apply)
    : QObject(widget)
    , m_widget(widget)
    , m_apply(std::move(apply))
{
    widget->installEventFilter(this);
    watchParent();
    applyIfChanged();
}

void PaletteFollower::follow(QWidget *widget, std::function<void(const QPalette &)> apply)
{
    Q_ASSERT(widget && apply);
    new PaletteFollower(widget, std::move(apply));
}

void PaletteFollower::useSecondaryText(QWidget *widget)
{
    follow(widget, [widget](const QPalette &inherited) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, SystemColors::secondaryLabel(inherited));
        widget->setPalette(palette);
    });
}

bool PaletteFollower::eventFilter(QObject *watched, QEvent *event)
{
    // The parent is watched as well: a change of a role that the widget sets for itself does not
    // reach the widget.
    if (event->type() == QEvent::PaletteChange && (watched == m_widget || watched == m_parent)) {
        applyIfChanged();
    } else if (watched == m_widget && event->type() == QEvent::ParentChange) {
        watchParent();
        applyIfChanged();
    }
    return QObject::eventFilter(watched, event);
}

void PaletteFollower::watchParent()
{
    QWidget *parent = m_widget->parentWidget();
    if (parent == m_parent)
        return;
    // The QPointer is null if the old parent was destroyed, so the filter is removed only from a
    // live one.
    if (m_parent)
        m_parent->removeEventFilter(this);
    m_parent = parent;
    if (m_parent)
        m_parent->installEventFilter(this);
}

void PaletteFollower::applyIfChanged()
{
    // A palette change raised while apply is running, such as by its own setPalette, is ignored
    // rather than applied again.
    if (m_applying)
        return;
    const QPalette inherited = inheritedPalette(m_widget);
    if (m_hasApplied && inherited == m_applied)
        return;
    m_applying = true;
    m_applied = inherited;
    m_hasApplied = true;
    m_apply(inherited);
    m_applying = false;
}
