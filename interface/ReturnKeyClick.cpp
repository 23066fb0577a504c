/*
 * An event filter turns an unmodified Return or Enter press on the button it watches into a single
 * click, and consumes that press. Every other event goes on to the base filter.
 */
#include "interface/ReturnKeyClick.h"

#include <QAbstractButton>
#include <QKeyEvent>

// The button is both the parent and the only watched object. That is why eventFilter can cast
// watched to QAbstractButton, and why the filter is deleted along with the button.
ReturnKeyClick::ReturnKeyClick(QAbstractButton *button)
    : QObject(button)
{
    button->installEventFilter(this);
}

void ReturnKeyClick::install(QAbstractButton *button)
{
    new ReturnKeyClick(button);
}

bool ReturnKeyClick::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is dropped so that Enter on the numeric keypad counts as unmodified.
    // Shift+Return still carries a modifier and passes through.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    auto *button = static_cast<QAbstractButton *>(watched);
    // Held down, the key clicks once.
    if (!key->isAutoRepeat() && button->isEnabled())
        button->click();
    // A repeated or disabled press is consumed as well, so the key never reaches the button's own
    // key handling.
    return true;
}
