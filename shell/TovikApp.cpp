#include "shell/TovikApp.h"

#include "library/DatabaseService.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

#include <QDir>
#include <QMessageBox>
#include <QSessionManager>

#include <cstdio>

TovikApp::TovikApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Trays show the application name as the icon's title. The settings and data folders are
    // named "tovik" by their own code, whatever this name.
    setApplicationName(QStringLiteral("Tovik"));
    setOrganizationName(QStringLiteral("tovik"));
    // No display name: on X11 Qt would append it to every window title ("Settings — Tovik"),
    // and the windows name themselves.
    setDesktopFileName(QStringLiteral("tovik"));
    setQuitOnLastWindowClosed(false);
    // The autostart entry starts Tovik at login; a session that restarted it as well would
    // only start a second copy that hands over to the first.
    connect(this, &QGuiApplication::saveStateRequest, this,
            [](QSessionManager &manager) { manager.setRestartHint(QSessionManager::RestartNever); });
}

TovikApp::~TovikApp() = default;

int TovikApp::run(AppDelegate::Setup setup)
{
    SingleInstance instance;
    switch (instance.start()) {
    case SingleInstance::Role::handedOver:
        return 0;
    case SingleInstance::Role::failed:
        // Tovik still starts: a missing runtime folder must not keep the user from the links.
        std::fprintf(stderr, "Tovik: cannot make sure only one copy runs: %s\n", qPrintable(instance.errorString()));
        break;
    case SingleInstance::Role::running:
        break;
    }

    const QString folder = setup.dataFolder;
    try {
        m_appDelegate = std::make_unique<AppDelegate>(std::move(setup));
    } catch (const std::exception &error) {
        reportStoreFailure(folder, QString::fromUtf8(error.what()));
        return 1;
    }
    connect(&instance, &SingleInstance::showRequested, m_appDelegate.get(), &AppDelegate::showTovikWindow);
    connect(m_appDelegate.get(), &AppDelegate::quitRequested, this, &QCoreApplication::quit);
    TerminationSignals termination;
    connect(&termination, &TerminationSignals::terminationRequested, this, &QCoreApplication::quit);
    QMetaObject::invokeMethod(m_appDelegate.get(), &AppDelegate::applicationDidFinishLaunching, Qt::QueuedConnection);
    const int status = exec();
    m_appDelegate.reset();
    return status;
}

void TovikApp::reportStoreFailure(const QString &folder, const QString &reason)
{
    const QString path = QDir(folder).filePath(QStringLiteral("db.sqlite"));
    // A program in the tray has nobody reading its standard error: say it on screen too.
    std::fprintf(stderr, "Tovik: cannot open the library %s: %s\n", qPrintable(path), qPrintable(reason));
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tovik"), QStringLiteral("Tovik cannot open your links."),
                    QMessageBox::Ok);
    box.setInformativeText(QStringLiteral("%1\n\n%2").arg(reason, QDir::toNativeSeparators(path)));
    box.exec();
}
