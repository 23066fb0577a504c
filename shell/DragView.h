#pragma once

#include "library/LinkType.h"

#include <QPixmap>
#include <QString>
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

    // Without a compositor a translucent window shows as a black box: the view then paints
    // what the screen shows beneath it now. Call while the panel is hidden.
    void captureBackdrop();

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    QPixmap m_backdrop;
};
