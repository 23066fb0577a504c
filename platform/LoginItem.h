#pragma once

#include <QString>

#include <optional>

// Starting Tovik when the user logs in, through an XDG autostart entry: a desktop file
// "tovik.desktop" in the user's autostart folder ($XDG_CONFIG_HOME/autostart).
class LoginItem
{
public:
    enum class Status {
        notRegistered,    // no entry
        enabled,          // an entry that the session starts
        requiresApproval, // an entry the user switched off (Hidden=true or X-GNOME-Autostart-enabled=false)
        notFound,         // the program's own path is unknown, so no entry can name it
    };

    // The user's autostart folder and the running program.
    LoginItem();
    // Any folder and program path; for tests.
    LoginItem(QString autostartFolder, QString executablePath);

    QString entryPath() const;
    Status status() const;
    // Writes the entry atomically, starting the program by its absolute path. The reason of a
    // failure, or none.
    std::optional<QString> registerApp() const;

    // The entry's text for a program path.
    static QByteArray entry(const QString &executablePath);
    // The path as one argument of a desktop entry's Exec key, quoted and escaped.
    static QString execArgument(const QString &executablePath);

private:
    QString m_autostartFolder;
    QString m_executablePath;
};
