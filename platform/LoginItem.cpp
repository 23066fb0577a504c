#include "platform/LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

const QString entryName = QStringLiteral("tovik.desktop");

// A desktop entry string with its escapes (\s, \n, \t, \r, \\) undone.
QString unescaped(const QString &value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            text += c;
            continue;
        }
        switch (value.at(++i).unicode()) {
        case 's':
            text += QLatin1Char(' ');
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        default:
            text += value.at(i);
        }
    }
    return text;
}

// The keys of the entry's [Desktop Entry] group, their values unescaped. Only a regular file is
// read: opening a pipe would wait for a writer.
QHash<QString, QString> entryKeys(const QString &path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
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
        keys.insert(line.left(equals).trimmed(), unescaped(line.mid(equals + 1).trimmed()));
    }
    return keys;
}

// The keys with which a user or a settings tool switches an autostart entry off without
// deleting it.
bool switchedOff(const QHash<QString, QString> &keys)
{
    return keys.value(QStringLiteral("Hidden")) == QLatin1String("true")
           || keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false");
}

// The program an Exec value starts: its first argument, with the quoting undone.
QString execProgram(const QString &exec)
{
    QString program;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted && c == QLatin1Char('\\') && i + 1 < exec.size()) {
            program += exec.at(++i);
        } else if (c == QLatin1Char('%') && i + 1 < exec.size() && exec.at(i + 1) == QLatin1Char('%')) {
            program += exec.at(++i);
        } else if (!quoted && c.isSpace()) {
            if (!program.isEmpty())
                break;
        } else {
            program += c;
        }
    }
    return program;
}

// The path of the running program in the file system's own bytes, which Qt's decoded text
// does not keep when they are not UTF-8.
QByteArray runningProgram()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length > 0 && length < ssize_t(sizeof buffer))
        return QByteArray(buffer, length);
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}

} // namespace

LoginItem::LoginItem()
    : LoginItem(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart"),
                runningProgram())
{
}

LoginItem::LoginItem(QString autostartFolder, const QString &executablePath)
    : LoginItem(std::move(autostartFolder), QFile::encodeName(executablePath))
{
}

LoginItem::LoginItem(QString autostartFolder, QByteArray executableFileName)
    : m_autostartFolder(std::move(autostartFolder))
    , m_executableFileName(std::move(executableFileName))
{
}

QString LoginItem::entryPath() const
{
    return QDir(m_autostartFolder).filePath(entryName);
}

LoginItem::Status LoginItem::status() const
{
    struct stat program;
    if (!m_executableFileName.startsWith('/') || ::stat(m_executableFileName.constData(), &program) != 0
        || !S_ISREG(program.st_mode) || ::access(m_executableFileName.constData(), X_OK) != 0)
        return Status::notFound;
    const QString path = entryPath();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Status::notRegistered;
    const QHash<QString, QString> keys = entryKeys(path);
    if (switchedOff(keys))
        return Status::requiresApproval;
    if (info.isFile() && !info.isSymLink() && namesThisProgram(keys.value(QStringLiteral("Exec"))))
        return Status::enabled;
    return Status::notRegistered;
}

std::optional<QString> LoginItem::registerApp() const
{
    const QString path = entryPath();
    const QFileInfo info(path);
    if (info.isSymLink())
        return QStringLiteral("%1 is a symbolic link").arg(path);
    if (info.exists() && !info.isFile())
        return QStringLiteral("%1 is not a regular file").arg(path);
    const std::optional<QString> program = programText();
    if (!program)
        return QStringLiteral("the path of the program, %1, is not UTF-8 text, which an autostart entry cannot hold")
            .arg(QFile::decodeName(m_executableFileName));
    if (!QDir().mkpath(m_autostartFolder))
        return QStringLiteral("the folder %1 cannot be created").arg(m_autostartFolder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(entry(*program));
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> LoginItem::programText() const
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(m_executableFileName);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool LoginItem::namesThisProgram(const QString &exec) const
{
    const std::optional<QString> program = programText();
    QString named = execProgram(exec);
    if (!program || named.isEmpty())
        return false;
    // A bare name is looked up as the session would, on the PATH.
    if (!named.contains(QLatin1Char('/')))
        named = QStandardPaths::findExecutable(named);
    if (named == *program)
        return true;
    // The same file by another path: a link such as /usr/bin/tovik to where it is installed.
    const QString canonical = QFileInfo(named).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(*program).canonicalFilePath();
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
