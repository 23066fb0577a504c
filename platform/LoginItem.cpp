#include "platform/LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString entryName = QStringLiteral("tovik.desktop");

// The keys of the [Desktop Entry] group with which a user or a settings tool switches an
// autostart entry off without deleting it.
bool switchedOff(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inEntryGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntryGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntryGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return true;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return true;
    }
    return false;
}

} // namespace

LoginItem::LoginItem()
    : LoginItem(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart"),
                QCoreApplication::applicationFilePath())
{
}

LoginItem::LoginItem(QString autostartFolder, QString executablePath)
    : m_autostartFolder(std::move(autostartFolder))
    , m_executablePath(std::move(executablePath))
{
}

QString LoginItem::entryPath() const
{
    return QDir(m_autostartFolder).filePath(entryName);
}

LoginItem::Status LoginItem::status() const
{
    const QFileInfo program(m_executablePath);
    if (m_executablePath.isEmpty() || !program.isAbsolute() || !program.isFile() || !program.isExecutable())
        return Status::notFound;
    const QString path = entryPath();
    if (!QFileInfo::exists(path))
        return Status::notRegistered;
    return switchedOff(path) ? Status::requiresApproval : Status::enabled;
}

std::optional<QString> LoginItem::registerApp() const
{
    if (!QDir().mkpath(m_autostartFolder))
        return QStringLiteral("the folder %1 cannot be created").arg(m_autostartFolder);
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(entry(m_executablePath));
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

QByteArray LoginItem::entry(const QString &executablePath)
{
    QByteArray text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=Tovik\n";
    text += "Comment=Your saved links, one click away in the tray\n";
    text += "Exec=" + execArgument(executablePath).toUtf8() + '\n';
    text += "Icon=tovik\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

QString LoginItem::execArgument(const QString &executablePath)
{
    // Inside double quotes the Exec key reserves ", `, $ and \ (escaped by a backslash) and %
    // (doubled); the value as a whole is then escaped as a desktop entry string.
    QString quoted;
    for (const QChar c : executablePath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    QString escaped;
    for (const QChar c : std::as_const(quoted)) {
        switch (c.unicode()) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
