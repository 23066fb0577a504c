#pragma once

#include "library/LinkType.h"

#include <QString>
#include <QStringList>
#include <QWidget>

// The drag watch's sensor: nearly invisible, it learns what a drag from another program
// carries when the drag enters it, and posts "DragDidStartNotification" for a file or a web
// address. It never takes a drop itself.
class DragView : public QWidget
{
    Q_OBJECT

public:
    explicit DragView(QWidget *parent = nullptr);

    // file for a file URL, url when the whole text looks like a web address, else unknown.
    static LinkType linkType(const QString &url);

    // Posts "DragDidStartNotification" when the last of a drag's URLs is a file or a web
    // address, and says whether it did. Also used where a drag is read without the sensor.
    static bool noticeDraggedUrls(const QStringList &urls);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
};
