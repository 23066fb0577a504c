// A program of its own to drag from, as the user would from a browser or a file manager.
// It covers the primary screen, full screen, in one flat colour. With --uri-list TEXT a
// left-button drag starts a drag carrying exactly those bytes as text/uri-list, offering copy
// and move with move preferred, and prints "result copy", "result move" or "result none" when
// it ends. Without it a drag starts nothing but paints the window in the selection colour
// until the button goes up, like selecting text. Prints "ready" once on screen, and "press",
// "release" and "double-click" for the left button's clicks.

#include "ExternalMimeData.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

const QColor baseColour(0x2E, 0x8B, 0x57);
const QColor selectionColour(0x3B, 0x5B, 0xDB);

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
        QPainter(this).fillRect(rect(), m_selecting ? selectionColour : baseColour);
        if (!m_ready) {
            m_ready = true;
            QTimer::singleShot(50, [] { say("ready"); });
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        say("press");
        m_pressedAt = event->position().toPoint();
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            say("double-click");
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        say("release");
        setSelecting(false);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragging || !(event->buttons() & Qt::LeftButton))
            return;
        if ((event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        if (m_uriList.isEmpty()) {
            setSelecting(true);
            return;
        }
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
    void setSelecting(bool selecting)
    {
        if (m_selecting == selecting)
            return;
        m_selecting = selecting;
        repaint();
    }

    QByteArray m_uriList;
    QPoint m_pressedAt;
    bool m_ready = false;
    bool m_dragging = false;
    bool m_selecting = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // A busy test machine may take long between the two clicks of a double click.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(5000);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--uri-list"));
    DragSource source(at > 0 && at + 1 < args.size() ? args.at(at + 1).toUtf8() : QByteArray());
    source.showFullScreen();
    return app.exec();
}
