/*
 * Returns the tovik folder under the user's generic data location, creating it first if missing.
 */
#include "platform/DataFolder.h"

#include <QDir>
#include <QStandardPaths>

QString DataFolder::path()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/tovik");
    QDir().mkpath(folder);
    return folder;
}
