/*
 * Subclasses report the tray through setPresent, which emits only when the value changes.
 */
#include "platform/TrayWatch.h"

TrayWatch::TrayWatch(QObject *parent)
    : QObject(parent)
{
}

void TrayWatch::setPresent(bool present)
{
    if (present == m_present)
        return;
    m_present = present;
    emit presentChanged(present);
}
