/*
 * Runs the whole scan on a real X server: a QR code in a window of its own at (60, 60), with the
 * popover shown as a Qt::Popup over it so the code is hidden. pressScanButton clicks the scan
 * button through an asynchronous xdotool process; the picker's overlaysShown signal then starts a
 * second xdotool process with the drag or cancel gesture. The picker, QR view model and code
 * window live for the whole run, while init builds fresh models and a fresh popover for each test
 * and cleanup tears them down. Toasts are collected in m_toastsShown through toastMessageChanged,
 * so each test checks every message shown, in order.
 */
#include "QrPicture.h"
#include "TestStore.h"
#include "interface/Environment.h"
#include "interface/PopoverView.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "platform/QRViewModel.h"
#include "shell/RegionPicker.h"
#include "shell/RegionPickerOverlay.h"

#include <QClipboard>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// The text encoded in the code window; staleText goes on the clipboard before each test.
const QString scannedText = QStringLiteral("https://example.com/scanned?from=x11");
const QString staleText = QStringLiteral("https://stale.example");

// xdotool speaks device pixels; the test places windows in Qt's logical ones.
QPoint device(const QPoint &logical)
{
    // Scales by the primary screen's ratio and rounds; at ratio 2, (75, 75) becomes (150, 150).
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    return QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
}

QStringList args(const QPoint &point)
{
    return {QString::number(point.x()), QString::number(point.y())};
}

QImage opaque(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The whole scan on a real X server: a QR code in a window of its own, under the popover; the
// scan button, the region picker and a rectangle dragged with xdotool around the code.
class TestRegionPickerX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both xdotool and the screen grabs rely on the xcb platform.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));

        m_picker = std::make_unique<RegionPicker>();
        // m_picker is declared before m_qr, so it is destroyed after the view model that holds its
        // pointer.
        m_qr = std::make_unique<QRViewModel>(m_picker.get());

        m_codeWindow = std::make_unique<QWidget>();
        m_codeWindow->setWindowTitle(QStringLiteral("QR code"));
        auto *layout = new QVBoxLayout(m_codeWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_code = new QLabel(m_codeWindow.get());
        m_code->setPixmap(QPixmap::fromImage(QrPicture::ofText(scannedText, 3)));
        layout->addWidget(m_code);
        m_codeWindow->move(60, 60);
        m_codeWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_codeWindow.get()));
        // Waits up to 10 s until a grab of the code's area decodes to exactly scannedText, so the
        // later check that the popover hides it means something.
        QTRY_COMPARE_WITH_TIMEOUT(codesOnScreen(codeRect()), QStringList{scannedText}, 10000);
    }

    void cleanupTestCase()
    {
        m_codeWindow.reset();
    }

    void init()
    {
        m_store = std::make_unique<TestStore>();
        m_links = std::make_unique<LinkViewModel>(m_store->queue());
        m_categories = std::make_unique<CategoryViewModel>(m_store->queue(), m_store->settings());
        m_toasts = std::make_unique<ToastCenter>();
        // Connected before anything is shown, so no toast of the test is missed.
        connect(m_toasts.get(), &ToastCenter::toastMessageChanged, m_toasts.get(),
                [this] { m_toastsShown << m_toasts->toastMessage(); });
        m_toastsShown.clear();

        // The popover, as the tray shows it: a popup laid over the code.
        m_popover = std::make_unique<QWidget>(nullptr, Qt::Popup);
        auto *layout = new QVBoxLayout(m_popover.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new PopoverView(Environment{m_links.get(), m_categories.get(), m_qr.get(), m_toasts.get()});
        layout->addWidget(m_view);
        m_popover->setFixedSize(500, 400);
        // Placed 40 px left of the code, clamped at 0, at the top; with the code at x 60 it lands
        // at x 20. The grab below checks that it really covers the code.
        m_popover->move(qMax(0, codeRect().left() - 40), 0);
        // The picker hides this window while the user picks and shows it again afterwards; both
        // tests check that it ends up visible.
        m_picker->setHostWindow(m_popover.get());
        m_popover->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_popover.get()));
        // Hidden beneath the popover, the code cannot be read off the screen.
        QTRY_VERIFY(codesOnScreen(codeRect()).isEmpty());

        QGuiApplication::clipboard()->setImage(QrPicture::ofText(staleText));
    }

    void cleanup()
    {
        // The tests' lambdas capture their locals by reference, so they must not fire once the
        // test has returned.
        disconnect(m_picker.get(), &RegionPicker::overlaysShown, this, nullptr);
        // Lets a running gesture finish so its pointer moves do not spill into the next test.
        if (m_gesture && m_gesture->state() != QProcess::NotRunning)
            m_gesture->waitForFinished(10000);
        m_gesture.reset();
        // The popover goes first, since the view inside it uses the models released after it.
        m_popover.reset();
        m_toasts.reset();
        m_categories.reset();
        m_links.reset();
        m_store.reset();
    }

    void aRectangleDraggedAroundTheCodeStoresItsLink()
    {
        // The code's rectangle grown by 15 px on each side; to is the corner just past it, so to -
        // from is its size in device pixels.
        const QRect around = codeRect().adjusted(-15, -15, 15, 15);
        const QPoint from = device(around.topLeft());
        const QPoint to = device(around.topLeft() + QPoint(around.width(), around.height()));
        QStringList drag = QStringList{"mousemove"} + args(from)
            + QStringList{"sleep", "0.1", "mousedown", "1", "sleep", "0.05"};
        // Four intermediate moves at 1/5 to 4/5 of the way; from (0, 0) to (100, 100) they pass
        // (20, 20), (40, 40), (60, 60) and (80, 80) before the final move and release.
        for (int step = 1; step <= 4; ++step)
            drag += QStringList{"mousemove"} + args(from + (to - from) * step / 5) + QStringList{"sleep", "0.03"};
        drag += QStringList{"mousemove"} + args(to) + QStringList{"sleep", "0.05", "mouseup", "1"};
        bool overlaysCoverTheScreens = false;
        // The gesture starts only once overlays exist, so the pointer never drags over the real
        // desktop.
        connect(m_picker.get(), &RegionPicker::overlaysShown, this, [&] {
            // Requires one overlay per screen, each covering its screen's whole geometry.
            overlaysCoverTheScreens = m_picker->overlays().size() == QGuiApplication::screens().size();
            for (RegionPickerOverlay *overlay : m_picker->overlays())
                overlaysCoverTheScreens = overlaysCoverTheScreens && overlay->geometry() == overlay->screen()->geometry();
            // The popover is out of the way while the user picks.
            overlaysCoverTheScreens = overlaysCoverTheScreens && !m_popover->isVisible();
            startGesture(drag);
        });

        // Returns at once; the click arrives while QTRY_COMPARE runs the event loop below.
        pressScanButton();

        QTRY_COMPARE_WITH_TIMEOUT(m_links->links().size(), 1, 20000);
        QVERIFY(overlaysCoverTheScreens);
        const LinkItem link = m_links->links().first();
        QCOMPARE(link.label, QStringLiteral("Scanned"));
        QCOMPARE(link.url, scannedText);
        QCOMPARE(link.category->label, QStringLiteral("Default"));
        QTRY_COMPARE(m_toastsShown, QStringList{"URL scanned successfully!"});
        // The picked part went on the clipboard in device pixels.
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(to.x() - from.x(), to.y() - from.y()));
        QVERIFY(m_popover->isVisible());
    }

    void cancellingStoresNothingAndKeepsTheClipboard_data()
    {
        QTest::addColumn<QStringList>("gesture");
        // The code's centre in device pixels, where the click rows press without dragging.
        const QPoint inside = device(codeRect().center());
        QTest::newRow("Escape") << QStringList{"key", "Escape"};
        QTest::newRow("a click without a drag")
            << QStringList{"mousemove"} + args(inside) + QStringList{"sleep", "0.1", "click", "1"};
        QTest::newRow("the right button")
            << QStringList{"mousemove"} + args(inside) + QStringList{"sleep", "0.1", "click", "3"};
    }

    void cancellingStoresNothingAndKeepsTheClipboard()
    {
        QFETCH(QStringList, gesture);
        const QImage before = opaque(QGuiApplication::clipboard()->image());
        QVERIFY(!before.isNull());
        connect(m_picker.get(), &RegionPicker::overlaysShown, this, [&] { startGesture(gesture); });

        pressScanButton();

        // Each cancellation must show exactly one failure toast, store no link, leave the
        // clipboard untouched, show the popover again and end capturing.
        QTRY_COMPARE_WITH_TIMEOUT(m_toastsShown, QStringList{"Failed to take screenshot"}, 20000);
        QVERIFY(m_links->links().isEmpty());
        QCOMPARE(opaque(QGuiApplication::clipboard()->image()), before);
        QVERIFY(m_popover->isVisible());
        QVERIFY(!m_qr->isCapturing());
    }

private:
    // The label's rectangle in global logical coordinates.
    QRect codeRect() const { return QRect(m_code->mapToGlobal(QPoint(0, 0)), m_code->size()); }

    QStringList codesOnScreen(const QRect &area) const
    {
        // Window id 0 grabs that area of the whole screen, whatever window is on top.
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                .toImage();
        // A throwaway view model decodes the grab; an unreadable image or no detected codes both
        // give an empty list.
        QRViewModel reader(m_picker.get());
        const std::optional<QImage> input = reader.ciImage(shot);
        if (!input)
            return {};
        const auto features = reader.detectQRCodes(*input);
        return features ? reader.messages(*features) : QStringList{};
    }

    // Clicks the popover's scan button as the user would; the scan runs inside that click.
    void pressScanButton()
    {
        QToolButton *button = m_view->scanButton();
        const QPoint centre = device(button->mapToGlobal(button->rect().center()));
        // Runs asynchronously with its output forwarded; it is not waited on, since the scan
        // itself happens inside this click.
        m_click = std::make_unique<QProcess>();
        m_click->setProcessChannelMode(QProcess::ForwardedChannels);
        m_click->start(QStringLiteral("xdotool"), QStringList{"mousemove"} + args(centre)
                                                      + QStringList{"sleep", "0.1", "click", "1"});
    }

    // The user's gesture on the overlays, run while the picker waits for it.
    void startGesture(const QStringList &steps)
    {
        // Replaces any earlier gesture process; cleanup waits for the one left at the end.
        m_gesture = std::make_unique<QProcess>();
        m_gesture->setProcessChannelMode(QProcess::ForwardedChannels);
        m_gesture->start(QStringLiteral("xdotool"), steps);
    }

    std::unique_ptr<QWidget> m_codeWindow;
    // Owned by m_codeWindow as its parent.
    QLabel *m_code = nullptr;
    std::unique_ptr<RegionPicker> m_picker;
    std::unique_ptr<QRViewModel> m_qr;
    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<LinkViewModel> m_links;
    std::unique_ptr<CategoryViewModel> m_categories;
    std::unique_ptr<ToastCenter> m_toasts;
    QStringList m_toastsShown;
    std::unique_ptr<QWidget> m_popover;
    // Reparented to m_popover by the layout, so it is deleted with the popover.
    PopoverView *m_view = nullptr;
    std::unique_ptr<QProcess> m_click;
    std::unique_ptr<QProcess> m_gesture;
};

QTEST_MAIN(TestRegionPickerX11)
#include "tst_regionpicker_x11.moc"
