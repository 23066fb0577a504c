// A program of its own to drag from, as the user would from a browser or a file manager.
// It covers the primary screen in one flat colour. With --uri-list TEXT a left-button drag
// starts a drag carrying exactly those bytes as text/uri-list, offering copy and move with
// move preferred, and prints "result copy", "result move" or "result none" when it ends.
// Without it a drag starts nothing, like selecting text. Prints "ready" once on screen.

#include "ExternalMimeData.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class DragSource : public QWidget
{
public:
    explicit DragSource(const QByteArray &uriList)
        : QWidget(nullptr, Qt::FramelessWindowHint)
        , m_uriList(uriList)
    {
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(0x2E, 0x8B, 0x57));
        if (!m_ready) {
            m_ready = true;
            QTimer::singleShot(50, [] { say("ready"); });
        }
    }
    void mousePressEvent(QMouseEvent *event) override { m_pressedAt = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_uriList.isEmpty() || m_dragging || !(event->buttons() & Qt::LeftButton))
            return;
        if ((event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        auto *drag = new QDrag(this);
        drag->setMimeData(new ExternalMimeData(m_uriList));
        switch (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction)) {
        case Qt::CopyAction:
            say("result copy");
            break;
        case Qt::MoveAction:
            say("result move");
            break;
        default:
            say("result none");
            break;
        }
        m_dragging = false;
    }

private:
    QByteArray m_uriList;
    QPoint m_pressedAt;
    bool m_ready = false;
    bool m_dragging = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--uri-list"));
    DragSource source(at > 0 && at + 1 < args.size() ? args.at(at + 1).toUtf8() : QByteArray());
    source.show();
    return app.exec();
}
