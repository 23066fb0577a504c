#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Our monochrome line icons, named after the system symbols they stand for
// ("checkmark.circle.fill", "trash", ...), tinted at run time. An unknown or empty name
// draws nothing.
class Icons
{
public:
    static QIcon icon(const QString &symbolName, const QColor &tint);
    static QPixmap pixmap(const QString &symbolName, const QColor &tint, int pixelSize, qreal devicePixelRatio = 1.0);
    static bool exists(const QString &symbolName);
};
