// The QR scan from the end of the drag to the stored link, over a 1280x800 region holding one
// code, and the decoder's share of it. Needs an X server (Xvfb will do):
//     bash tests/x11/run-on-xvfb.sh env QT_QPA_PLATFORM=xcb build/bench/bench_qrscan
//
// A window the size of the screen shows a picture with one code. The popover's scan runs the real
// region picker; once its overlays are up the drag is fed to the overlay as Qt mouse events, and
// the clock runs from the release to the list's re-read after the link was stored: cutting the
// region, putting it on the clipboard, reading it back, converting, decoding, parsing the
// address, the insert and the re-read. The decoder alone runs on the same picture.
#include "BenchmarkMain.h"
#include "QrPicture.h"
#include "TestStore.h"
#include "interface/PopoverView.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "platform/QRViewModel.h"
#include "shell/RegionPicker.h"
#include "shell/RegionPickerOverlay.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const QString codeText = QStringLiteral("https://example.com/articles/2024/qr-scan?source=tovik");

// The shared objects, the picker and a screen showing one code.
class Scene
{
public:
    static Scene &instance() { return *holder(); }
    // Widgets must go before the application object does.
    static void release() { holder().reset(); }

    Scene()
        : links(store.queue())
        , categories(store.queue(), store.settings())
        , qr(&picker)
        , view(Environment{&links, &categories, &qr, &toasts})
    {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        desktop.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        desktop.setPixmap(QPixmap::fromImage(QrPicture::onCanvas(screen, QrPicture::ofText(codeText, 4), QPoint(700, 300))));
        desktop.setGeometry(QRect(QPoint(0, 0), screen));
        desktop.show();
        // Until the code is on the screen.
        const bool shown = QTest::qWaitFor([this] {
            grab = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            const auto features = qr.detectQRCodes(*qr.ciImage(grab));
            return features && !features->isEmpty();
        });
        if (!shown)
            qFatal("the code does not show on the screen");
    }

    TestStore store;
    CapturedOutput printed;
    RecordedEvents events;
    LinkViewModel links;
    CategoryViewModel categories;
    ToastCenter toasts;
    RegionPicker picker;
    QRViewModel qr;
    PopoverView view;
    QLabel desktop;
    QImage grab;

private:
    static std::unique_ptr<Scene> &holder()
    {
        static std::unique_ptr<Scene> scene = std::make_unique<Scene>();
        return scene;
    }
};

void BM_dragEndToStoredLink(benchmark::State &state)
{
    Scene &scene = Scene::instance();
    QElapsedTimer clock;
    QObject context;
    QObject::connect(&scene.picker, &RegionPicker::overlaysShown, &context, [&] {
        RegionPickerOverlay *overlay = scene.picker.overlays().constFirst();
        const QPoint end(overlay->width(), overlay->height());
        // From just outside the top-left corner (QTest takes the point (0, 0) for "the centre").
        QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(-1, -1));
        QTest::mouseMove(overlay, end / 2);
        QTest::mouseMove(overlay, end);
        clock.start();
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, end);
    });
    for (auto _ : state) {
        const qsizetype before = scene.links.links().size();
        scene.view.scanQRCode();
        // A scan that stores nothing ends with an error toast.
        while (scene.links.links().size() == before
               && !(scene.toasts.showToast() && scene.toasts.toastType() == ToastType::error))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (scene.links.links().size() == before || scene.links.links().constLast().url != codeText
            || QGuiApplication::clipboard()->image().size() != QSize(1280, 800)) {
            state.SkipWithError(qPrintable(QStringLiteral("no link stored: ") + scene.toasts.toastMessage()));
            break;
        }
        scene.links.removeLink(scene.links.links().constLast().id);
    }
}
BENCHMARK(BM_dragEndToStoredLink)->UseManualTime()->Unit(benchmark::kMillisecond);

// The decoder's share. (Bringing a screen picture into the decoder's form costs nothing: it
// already is 32-bit RGB.)
void BM_decodeRegion(benchmark::State &state)
{
    Scene &scene = Scene::instance();
    const QImage input = *scene.qr.ciImage(scene.grab);
    for (auto _ : state) {
        const auto features = scene.qr.detectQRCodes(input);
        if (!features || features->size() != 1)
            state.SkipWithError("the code was not found");
        benchmark::DoNotOptimize(features);
    }
    state.counters["width"] = input.width();
    state.counters["height"] = input.height();
}
BENCHMARK(BM_decodeRegion)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "bench_qrscan needs an X server: run it with QT_QPA_PLATFORM=xcb on Xvfb\n");
        return 1;
    }
    const int status = runBenchmarks(argc, argv, [] { Scene::instance(); });
    Scene::release();
    return status;
}
