/*
 * Holds the single toast's message, type and visibility, and publishes each change through its
 * notify signal only when the value differs. present applies the new state through a queued call
 * on a later turn of the event loop. At the same moment it schedules a hide after hideDelayMs on
 * the Schedule, which is either a precise timer or one passed in.
 */
#include "interface/ToastCenter.h"

#include <QMetaObject>
#include <QPointer>

ToastCenter::ToastCenter(QObject *parent)
    : QObject(parent)
    , m_schedule(DelayedCall::preciseTimer(this))
{
}

ToastCenter::ToastCenter(Schedule schedule, QObject *parent)
    : QObject(parent)
    , m_schedule(std::move(schedule))
{
    Q_ASSERT(m_schedule);
}

void ToastCenter::showSuccessToast(const QString &message)
{
    present(message, ToastType::success);
}

void ToastCenter::showErrorToast(const QString &message)
{
    present(message, ToastType::error);
}

void ToastCenter::present(const QString &message, ToastType type)
{
    // Queued, so the state changes after the caller returns, even on this object's own thread.
    QMetaObject::invokeMethod(
        this,
        [this, message, type] {
            if (m_toastMessage != message) {
                m_toastMessage = message;
                emit toastMessageChanged();
            }
            if (m_toastType != type) {
                m_toastType = type;
                emit toastTypeChanged();
            }
            setShowToast(true);
        },
        Qt::QueuedConnection);
    // Each call hides the toast 3 s after itself, never restarted nor cancelled; a later call's
    // message may therefore show for less.
    m_schedule(std::chrono::milliseconds(hideDelayMs), [self = QPointer(this)] {
        if (self)
            self->setShowToast(false);
    });
}

void ToastCenter::setShowToast(bool show)
{
    if (m_showToast == show)
        return;
    m_showToast = show;
    emit showToastChanged();
}
