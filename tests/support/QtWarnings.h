#pragma once

#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the warnings Qt prints while it lives, to show that a piece of a normal session
// prints none. Left aside: what the offscreen platform of the widget tests says it cannot do
// (raise a window, grab the keyboard, pass on size hints), which a desktop never prints. Every
// message still reaches the handler that was installed before.
class QtWarnings
{
public:
    QtWarnings()
        : m_previous(qInstallMessageHandler(&QtWarnings::handle))
    {
        Q_ASSERT(!s_current);
        s_current = this;
    }
    ~QtWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QtWarnings(const QtWarnings &) = delete;
    QtWarnings &operator=(const QtWarnings &) = delete;

    QStringList messages;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        const bool warning = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
        if (warning && !message.startsWith(QLatin1String("This plugin does not support")))
            s_current->messages.append(message);
        if (s_current->m_previous)
            s_current->m_previous(type, context, message);
    }

    inline static QtWarnings *s_current = nullptr;
    QtMessageHandler m_previous;
};
