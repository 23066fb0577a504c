#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Starting Tovik when the user logs in, through an XDG autostart entry: a desktop file
// "tovik.desktop" in the user's autostart folder ($XDG_CONFIG_HOME/autostart).
class LoginItem
{
public:
    enum class Status {
        notRegistered,    // no entry that starts this program: none, or one naming another path, or
                          // something other than a regular file in its place
        enabled,          // a regular file whose Exec starts this program
        requiresApproval, // an entry the user switched off (Hidden=true or X-GNOME-Autostart-enabled=false)
        notFound,         // the program's own path is unknown, so no entry can name it
    };

    // The user's autostart folder and the running program.
    LoginItem();
    // Any folder and program path; for tests.
    LoginItem(QString autostartFolder, const QString &executablePath);
    // The program's path as the file system holds it, in bytes that need not be UTF-8.
    LoginItem(QString autostartFolder, QByteArray executableFileName);

    QString entryPath() const;
    Status status() const;
    // Writes the entry atomically, starting the program by its absolute path. Never writes
    // through a symbolic link or over anything but a regular file. The reason of a failure, or
    // none.
    std::optional<QString> registerApp() const;

    // The entry's text for a program path.
    static QByteArray entry(const QString &executablePath);
    // The path as one argument of a desktop entry's Exec key, quoted and escaped.
    static QString execArgument(const QString &executablePath);

private:
    // The program's path as text, when the file system's bytes are UTF-8.
    std::optional<QString> programText() const;
    bool namesThisProgram(const QString &exec) const;

    QString m_autostartFolder;
    QByteArray m_executableFileName;
};
