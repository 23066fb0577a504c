#pragma once

#include "shell/AppDelegate.h"

#include <QApplication>

#include <memory>

// The application object. It opens no window of its own: it makes sure Tovik runs once per
// user, installs the application delegate and runs the event loop until "Quit". Closing the
// windows leaves it running in the tray.
class TovikApp : public QApplication
{
    Q_OBJECT

public:
    TovikApp(int &argc, char **argv);
    ~TovikApp() override;

    // Hands over to a running instance (0), or builds the delegate on setup and runs until
    // "Quit". A store that cannot be opened is shown to the user and ends the run with 1.
    int run(AppDelegate::Setup setup);

    AppDelegate *appDelegate() const { return m_appDelegate.get(); }

private:
    void reportStoreFailure(const QString &folder, const QString &reason);

    std::unique_ptr<AppDelegate> m_appDelegate;
};
