#include "interface/ToastCenter.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

ToastCenter::ToastCenter(QObject *parent)
    : ToastCenter(
          // One single-shot timer per call, a child of the centre so that it ends with it. From
          // 2 s up Qt's default timer may be late by 5 %; the precise one keeps the 3 s.
          [this](std::chrono::milliseconds delay, std::function<void()> work) {
              auto *timer = new QTimer(this);
              timer->setSingleShot(true);
              timer->setTimerType(Qt::PreciseTimer);
              connect(timer, &QTimer::timeout, this, [timer, work = std::move(work)] {
                  timer->deleteLater();
                  work();
              });
              timer->start(delay);
          },
          parent)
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
