#pragma once

#include "platform/DelayedCall.h"

#include <QObject>
#include <QString>

enum class ToastType { success, error };

// The one application-wide toast. The presenters set the state on the next turn of the event
// loop and schedule their own hide 3 s after the call; every open overlay draws the same state.
class ToastCenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showToast READ showToast NOTIFY showToastChanged)
    Q_PROPERTY(QString toastMessage READ toastMessage NOTIFY toastMessageChanged)
    Q_PROPERTY(ToastType toastType READ toastType NOTIFY toastTypeChanged)

public:
    using Schedule = DelayedCall::Schedule;

    static constexpr int hideDelayMs = 3000;

    // Hides on a precise timer.
    explicit ToastCenter(QObject *parent = nullptr);
    // Hides on schedule's clock.
    explicit ToastCenter(Schedule schedule, QObject *parent = nullptr);

    bool showToast() const { return m_showToast; }
    QString toastMessage() const { return m_toastMessage; }
    ToastType toastType() const { return m_toastType; }

    void showSuccessToast(const QString &message);
    void showErrorToast(const QString &message);

signals:
    void showToastChanged();
    void toastMessageChanged();
    void toastTypeChanged();

private:
    void present(const QString &message, ToastType type);
    void setShowToast(bool show);

    Schedule m_schedule;
    bool m_showToast = false;
    QString m_toastMessage;
    ToastType m_toastType = ToastType::success;
};
