/*
 * Entry point: calls SessionPlatform::apply before creating the app, sets its window icon, then
 * returns what run gives for the standard setup.
 */
#include "platform/SessionPlatform.h"
#include "shell/TovikApp.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    SessionPlatform::apply();
    TovikApp app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/tovik.svg")));
    return app.run(AppDelegate::Setup::standard());
}
