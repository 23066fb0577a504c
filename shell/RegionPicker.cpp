#include "shell/RegionPicker.h"

#include "shell/RegionPickerOverlay.h"

#include <QClipboard>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// Time for the windows beneath a hidden window to paint themselves again before the screens
// are grabbed: the other programs repaint on their own schedule, and without a compositor the
// screen shows the hidden window's last picture until they have.
constexpr int repaintAllowanceMs = 150;

}

RegionPicker::RegionPicker(QObject *parent)
    : QObject(parent)
{
}

RegionPicker::~RegionPicker() = default;

void RegionPicker::setHostWindow(QWidget *window)
{
    m_host = window;
}

bool RegionPicker::captureRegion()
{
    if (m_running)
        return false;
    m_running = true;

    const QPointer<QWidget> host = m_host;
    const bool hostWasVisible = host && host->isVisible();
    if (hostWasVisible) {
        host->hide();
        waitForWindowsBeneath();
    }

    QImage picked;
    const bool captured = pickOnOverlays(picked);
    if (captured)
        QGuiApplication::clipboard()->setImage(picked);

    if (hostWasVisible && host)
        host->show();
    m_running = false;
    return captured;
}

void RegionPicker::waitForWindowsBeneath()
{
    QEventLoop loop;
    QTimer::singleShot(repaintAllowanceMs, &loop, &QEventLoop::quit);
    loop.exec();
}

bool RegionPicker::pickOnOverlays(QImage &picked)
{
    std::vector<std::unique_ptr<RegionPickerOverlay>> overlays;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QPixmap grab = screen->grabWindow(0);
        if (grab.isNull())
            continue;
        overlays.push_back(std::make_unique<RegionPickerOverlay>(screen, grab.toImage()));
    }
    if (overlays.empty())
        return false;

    // Keys go to the overlay under the pointer; the others only need the mouse.
    RegionPickerOverlay *keyboardOwner = overlays.front().get();
    if (QScreen *underPointer = QGuiApplication::screenAt(QCursor::pos())) {
        for (const auto &overlay : overlays) {
            if (overlay->screen() == underPointer)
                keyboardOwner = overlay.get();
        }
    }

    QEventLoop loop;
    bool captured = false;
    qsizetype waitingToShow = qsizetype(overlays.size());
    for (const auto &overlay : overlays) {
        m_overlays.append(overlay.get());
        connect(overlay.get(), &RegionPickerOverlay::picked, &loop, [&](const QImage &region) {
            picked = region;
            captured = true;
            loop.quit();
        });
        connect(overlay.get(), &RegionPickerOverlay::cancelled, &loop, &QEventLoop::quit);
        // The keyboard can only be taken once the window is on screen.
        connect(overlay.get(), &RegionPickerOverlay::shown, this, [&, owner = overlay.get()] {
            if (owner == keyboardOwner) {
                owner->activateWindow();
                owner->grabKeyboard();
            }
            if (--waitingToShow == 0)
                emit overlaysShown();
        });
    }
    for (const auto &overlay : overlays)
        overlay->show();

    loop.exec();

    keyboardOwner->releaseKeyboard();
    m_overlays.clear();
    for (const auto &overlay : overlays)
        overlay->hide();
    return captured;
}
