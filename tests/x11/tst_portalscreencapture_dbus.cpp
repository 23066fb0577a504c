#include "QrPicture.h"
#include "TestStore.h"
#include "interface/Environment.h"
#include "interface/PopoverView.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "platform/QRViewModel.h"
#include "shell/PortalScreenCapture.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Stands in for the desktop's screenshot portal on a connection of its own, so that requests
// travel through the bus as they would to the real one.
class StandInPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    // picture and fileMissing both answer code 0 with a uri, the latter pointing at picturePath
    // plus ".gone", which was never written; cancel answers 1, endedByDesktop 2; refuse fails the
    // call itself and sends no Response; never sends nothing at all.
    enum class Answer { picture, cancel, endedByDesktop, refuse, fileMissing, never };

    explicit StandInPortal(const QDBusConnection &bus)
        : m_bus(bus)
    {
    }

    Answer answer = Answer::picture;
    QString picturePath;
    // Calls since the last init; options holds only the latest call's map.
    int requests = 0;
    QVariantMap options;
    // Runs when a request arrives, before it is answered (the desktop asking the user).
    std::function<void()> whileAsking;

public slots:
    QDBusObjectPath Screenshot(const QString &parentWindow, const QVariantMap &requestOptions)
    {
        Q_UNUSED(parentWindow);
        ++requests;
        options = requestOptions;
        if (answer == Answer::refuse) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Screenshots are not allowed"));
            return {};
        }
        // A unique name such as ":1.42" loses its leading colon and has dots turned to
        // underscores, giving ".../request/1_42/<handle_token>".
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = desktopPath + QStringLiteral("/request/") + sender + QLatin1Char('/')
            + requestOptions.value(QStringLiteral("handle_token")).toString();
        // The answer comes after the reply, once the user is done.
        QTimer::singleShot(0, this, [this, path] {
            if (whileAsking)
                whileAsking();
            respond(path);
        });
        return QDBusObjectPath(path);
    }

private:
    void respond(const QString &path)
    {
        QDBusMessage response = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                           QStringLiteral("Response"));
        QVariantMap results;
        uint code = 0;
        switch (answer) {
        case Answer::picture:
            results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(picturePath).toString());
            break;
        case Answer::fileMissing:
            results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(picturePath + QStringLiteral(".gone")).toString());
            break;
        case Answer::cancel:
            code = 1;
            break;
        case Answer::endedByDesktop:
            code = 2;
            break;
        // Screenshot has already answered refuse with an error and scheduled no response.
        case Answer::refuse:
            break;
        // Leaves the caller waiting on a Response that never comes.
        case Answer::never:
            return;
        }
        response << code << results;
        m_bus.send(response);
    }

    QDBusConnection m_bus;
};

} // namespace

class TestPortalScreenCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Needs a session bus, for example from dbus-run-session.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        m_portalBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("standInPortal")));
        QVERIFY(m_portalBus->isConnected());
        m_portal = std::make_unique<StandInPortal>(*m_portalBus);
        QVERIFY(m_portalBus->registerObject(desktopPath, m_portal.get(), QDBusConnection::ExportAllSlots));
        QVERIFY(m_portalBus->registerService(QString::fromLatin1(PortalScreenCapture::serviceName)));

        m_picturePath = m_files.filePath(QStringLiteral("Screenshot.png"));
        m_picture = QrPicture::onCanvas(QSize(400, 300), QrPicture::ofText(QStringLiteral("https://example.com/portal")),
                                        QPoint(100, 40));
        QVERIFY(m_picture.save(m_picturePath));
        m_portal->picturePath = m_picturePath;
    }

    void init()
    {
        m_portal->requests = 0;
        m_portal->options.clear();
        m_portal->whileAsking = nullptr;
        // A stale image, so a capture that fails can be told apart by the clipboard staying the
        // same.
        QGuiApplication::clipboard()->setImage(QrPicture::ofText(QStringLiteral("https://stale.example")));
    }

    void onlyAPictureTheDesktopTookGoesOnTheClipboard_data()
    {
        QTest::addColumn<StandInPortal::Answer>("answer");
        QTest::addColumn<bool>("captured");
        // Only a picture the desktop actually delivered counts as captured.
        QTest::newRow("picture taken") << StandInPortal::Answer::picture << true;
        QTest::newRow("cancelled by the user") << StandInPortal::Answer::cancel << false;
        QTest::newRow("ended by the desktop") << StandInPortal::Answer::endedByDesktop << false;
        QTest::newRow("refused") << StandInPortal::Answer::refuse << false;
        QTest::newRow("picture file missing") << StandInPortal::Answer::fileMissing << false;
    }

    void onlyAPictureTheDesktopTookGoesOnTheClipboard()
    {
        QFETCH(StandInPortal::Answer, answer);
        QFETCH(bool, captured);
        m_portal->answer = answer;
        // Converted to RGB32 so images that differ only in pixel format or alpha still compare
        // equal.
        const QImage before = opaque(QGuiApplication::clipboard()->image());
        PortalScreenCapture capture;

        // The clipboard is checked straight after this call, so captureRegion must wait for the
        // deferred Response within the call.
        QCOMPARE(capture.captureRegion(), captured);

        QCOMPARE(m_portal->requests, 1);
        QCOMPARE(m_portal->options.value(QStringLiteral("interactive")), QVariant(true));
        QVERIFY(!m_portal->options.value(QStringLiteral("handle_token")).toString().isEmpty());
        QCOMPARE(opaque(QGuiApplication::clipboard()->image()), captured ? opaque(m_picture) : before);
    }

    void theScanStoresTheCodeOfThePortalsPicture()
    {
        TestStore store;
        CapturedOutput output;
        LinkViewModel links(store.queue());
        CategoryViewModel categories(store.queue(), store.settings());
        ToastCenter toasts;
        PortalScreenCapture capture;
        QRViewModel qr(&capture);
        QWidget popover;
        PopoverView view(Environment{&links, &categories, &qr, &toasts}, &popover);
        popover.resize(500, 400);
        view.resize(500, 400);
        capture.setHostWindow(&popover);
        popover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popover));
        bool hiddenWhileAsking = false;
        // Records whether the popover was hidden at the moment the portal is asking the user.
        m_portal->whileAsking = [&] { hiddenWhileAsking = !popover.isVisible(); };
        m_portal->answer = StandInPortal::Answer::picture;

        view.scanButton()->click();

        QVERIFY(hiddenWhileAsking);
        QVERIFY(popover.isVisible());
        QTRY_COMPARE(links.links().size(), 1);
        QCOMPARE(links.links().first().label, QStringLiteral("Scanned"));
        QCOMPARE(links.links().first().url, QStringLiteral("https://example.com/portal"));
        QTRY_COMPARE(toasts.toastMessage(), QStringLiteral("URL scanned successfully!"));
    }

    void withoutAPortalNothingIsCaptured()
    {
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        if (bus->activatableServiceNames().value().contains(QString::fromLatin1(PortalScreenCapture::serviceName)))
            QSKIP("this bus would start a real portal");
        QVERIFY(m_portalBus->unregisterService(QString::fromLatin1(PortalScreenCapture::serviceName)));
        // Waits until the bus itself reports the name gone before capturing.
        QTRY_VERIFY(!bus->isServiceRegistered(QString::fromLatin1(PortalScreenCapture::serviceName)).value());
        const QImage before = opaque(QGuiApplication::clipboard()->image());
        PortalScreenCapture capture;

        QVERIFY(!capture.captureRegion());

        QCOMPARE(m_portal->requests, 0);
        QCOMPARE(opaque(QGuiApplication::clipboard()->image()), before);
        QVERIFY(m_portalBus->registerService(QString::fromLatin1(PortalScreenCapture::serviceName)));
    }

    void aPortalThatGoesAwayEndsTheCapture()
    {
        const QString service = QString::fromLatin1(PortalScreenCapture::serviceName);
        m_portal->answer = StandInPortal::Answer::never;
        // The portal replies to the call, then drops its service name without ever responding;
        // captureRegion must notice the owner leaving and give up rather than wait.
        m_portal->whileAsking = [&] { m_portalBus->unregisterService(service); };
        PortalScreenCapture capture;

        QVERIFY(!capture.captureRegion());

        QCOMPARE(m_portal->requests, 1);
        QVERIFY(m_portalBus->registerService(service));
    }

private:
    static QImage opaque(const QImage &image) { return image.convertToFormat(QImage::Format_RGB32); }

    // Holds the picture file for the whole run.
    QTemporaryDir m_files;
    QString m_picturePath;
    QImage m_picture;
    std::unique_ptr<QDBusConnection> m_portalBus;
    std::unique_ptr<StandInPortal> m_portal;
};

QTEST_MAIN(TestPortalScreenCapture)
#include "tst_portalscreencapture_dbus.moc"
