/*
 * Checks how a ToastOverlay parented to a host widget shows the toasts of a shared ToastCenter.
 * The overlay slides the capsule in and out, places it 16 pixels above the host's bottom edge and
 * centred, lets clicks beside the capsule reach the host's widgets, stays above content added
 * later, wraps or elides text in a narrow host, and keeps contrast across palette switches. Each
 * test builds its own center, a host through makeHost and showHost, and an overlay owned by that
 * host. Toasts are raised through the center, and the overlay is read for its progress, capsule
 * rect and view. Time and animation advance only through ManualClock and ManualAnimationDriver, so
 * every step is deterministic.
 */
#include "ManualAnimationDriver.h"
#include "ManualClock.h"
#include "ScaledTestMain.h"
#include "TestPalettes.h"
#include "WidgetGrab.h"
#include "interface/ToastCenter.h"
#include "interface/ToastOverlay.h"
#include "interface/ToastView.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

class TestToastOverlay : public QObject
{
    Q_OBJECT

private:
    // The unique_ptr owns the host, and overlays and buttons created with new as its children are
    // deleted with it when the test returns.
    static std::unique_ptr<QWidget> makeHost(const QSize &size = QSize(400, 300))
    {
        auto host = std::make_unique<QWidget>();
        host->resize(size);
        return host;
    }

    static bool showHost(QWidget *host)
    {
        host->show();
        // Returns false if the window is not exposed in time, so the QVERIFY around each call
        // stops a test before it grabs or clicks an unshown window.
        return QTest::qWaitForWindowExposed(host);
    }

    // Shows a toast and lets it slide into place.
    static bool presentAndSettle(ToastCenter &center, ToastOverlay *overlay, const QString &message)
    {
        // The driver is local, so animations advance only while this helper runs. The 2 s of
        // driven time is expected to finish the slide, which the progress check confirms.
        ManualAnimationDriver animations;
        center.showErrorToast(message);
        animations.advanceBy(2s);
        return overlay->progress() == 1.0;
    }

    // The rejected rows of a CSV import, one line each, as the settings screen shows them.
    static QString rejectedRows(int count)
    {
        QStringList lines;
        for (int row = 1; row <= count; ++row)
            lines.append(QStringLiteral("Row %1: the date \"%1/13/2024\" does not match dd/MM/yyyy").arg(row + 1));
        return lines.join(u'\n');
    }

private slots:
    void everyHostShowsTheToastSlidingIntoPlace()
    {
        // The center takes its hide schedule from this clock, so the auto-hide below fires only
        // when the clock is advanced to 3000 ms.
        ManualClock clock;
        ToastCenter center(clock.schedule());
        auto first = makeHost();
        auto second = makeHost();
        // The second host has a different size, so placement is checked against each host's own
        // width and height.
        second->resize(500, 200);
        auto *firstOverlay = new ToastOverlay(&center, first.get());
        auto *secondOverlay = new ToastOverlay(&center, second.get());
        QVERIFY(showHost(first.get()));
        QVERIFY(showHost(second.get()));
        // No toast has been raised yet, so the view is hidden.
        QVERIFY(!firstOverlay->toastView()->isVisible());

        ManualAnimationDriver animations;
        center.showErrorToast(QStringLiteral("Cannot add link"));
        // 48 ms is early in the slide: progress must have started but be under half.
        animations.advanceBy(48ms);
        // The animation starts from below the host's bottom edge, nearly transparent.
        QVERIFY(firstOverlay->progress() > 0.0);
        QVERIFY(firstOverlay->progress() < 0.5);
        // At rest the view's top plus shadowMargin equals the capsule's top, so a larger value
        // means the view still sits below its settled place.
        QVERIFY(firstOverlay->toastView()->y() + ToastView::shadowMargin > firstOverlay->toastRect().y());

        animations.advanceBy(2s);
        for (ToastOverlay *overlay : {firstOverlay, secondOverlay}) {
            QCOMPARE(overlay->progress(), 1.0);
            ToastView *view = overlay->toastView();
            QVERIFY(view->isVisible());
            QCOMPARE(view->message(), QStringLiteral("Cannot add link"));
            QCOMPARE(view->type(), ToastType::error);
            const QRect capsule = overlay->toastRect();
            const QWidget *host = overlay->parentWidget();
            // QRect::bottom() is top + height - 1, hence the + 1. For the 300-high host the
            // capsule ends at y 284, 16 pixels above the edge.
            QCOMPARE(capsule.bottom() + 1, host->height() - 16);
            // Centred to within one pixel, which allows for rounding when the widths differ in
            // parity.
            QVERIFY(std::abs(capsule.center().x() - host->width() / 2) <= 1);
            // The view extends beyond the capsule by shadowMargin on every side, leaving room to
            // draw the shadow.
            QCOMPARE(view->geometry().adjusted(ToastView::shadowMargin, ToastView::shadowMargin,
                                               -ToastView::shadowMargin, -ToastView::shadowMargin),
                     capsule);
        }

        // The call's hide slides it out in every host.
        clock.advanceTo(2999ms);
        // At 2999 ms the hide must not have fired, so driving the animations for 2 s leaves the
        // toast fully shown.
        animations.advanceBy(2s);
        QCOMPARE(firstOverlay->progress(), 1.0);
        clock.advanceTo(3000ms);
        animations.advanceBy(48ms);
        // Once the hide fires at 3000 ms, 48 ms of animation leaves the slide-out partway.
        QVERIFY(firstOverlay->progress() < 1.0);
        QVERIFY(firstOverlay->progress() > 0.0);
        animations.advanceBy(2s);
        QCOMPARE(firstOverlay->progress(), 0.0);
        QCOMPARE(secondOverlay->progress(), 0.0);
        // After the slide-out ends, both views are hidden again.
        QVERIFY(!firstOverlay->toastView()->isVisible());
        QVERIFY(!secondOverlay->toastView()->isVisible());
    }

    void hostOpenedWhileShownDrawsTheToastAtOnce()
    {
        // The toast is raised before any host or overlay exists. Processing events lets the center
        // settle, so the overlay must adopt a toast that is already showing.
        ToastCenter center;
        center.showSuccessToast(QStringLiteral("Copied!"));
        QCoreApplication::processEvents();
        auto host = makeHost();
        auto *overlay = new ToastOverlay(&center, host.get());
        QVERIFY(showHost(host.get()));
        // No animation driver runs here, so the toast must be drawn fully in place as soon as the
        // host shows.
        QCOMPARE(overlay->progress(), 1.0);
        QVERIFY(overlay->toastView()->isVisible());
        QCOMPARE(overlay->toastView()->message(), QStringLiteral("Copied!"));
    }

    void clicksReachTheHostOutsideTheCapsuleOnly()
    {
        ToastCenter center;
        auto host = makeHost();
        auto *top = new QPushButton(QStringLiteral("top"), host.get());
        top->setGeometry(10, 10, 100, 40);
        auto *underToast = new QPushButton(QStringLiteral("bottom"), host.get());
        // This button covers the bottom 100 pixels, the band where the capsule sits in a 300-high
        // host.
        underToast->setGeometry(0, 200, 400, 100);
        auto *overlay = new ToastOverlay(&center, host.get());
        QVERIFY(showHost(host.get()));
        QSignalSpy topClicks(top, &QPushButton::clicked);
        QSignalSpy bottomClicks(underToast, &QPushButton::clicked);

        QVERIFY(presentAndSettle(center, overlay, QStringLiteral("Label successfully updated")));

        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, top->geometry().center());
        QCOMPARE(topClicks.count(), 1);
        // A point of the bottom button left of the centred capsule still reaches the button, so
        // the overlay does not swallow clicks over its whole area.
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, QPoint(30, 210));
        QCOMPARE(bottomClicks.count(), 1);

        // A click on the capsule itself does not reach the button underneath, and it leaves the
        // toast showing at full progress.
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, overlay->toastRect().center());
        QCOMPARE(bottomClicks.count(), 1);
        QVERIFY(center.showToast());
        QCOMPARE(overlay->progress(), 1.0);
    }

    void contentAddedLaterStaysUnderTheToast()
    {
        ToastCenter center;
        auto host = makeHost();
        auto *overlay = new ToastOverlay(&center, host.get());
        // A child created later stacks above earlier siblings by default, so the overlay has to
        // keep itself above this red form for the capsule to cover it.
        auto *form = new QWidget(host.get());
        form->setAutoFillBackground(true);
        QPalette palette = form->palette();
        palette.setColor(QPalette::Window, Qt::red);
        form->setPalette(palette);
        form->setGeometry(host->rect());
        QVERIFY(showHost(host.get()));

        QVERIFY(presentAndSettle(center, overlay, QStringLiteral("Copied!")));
        const QRect capsule = overlay->toastRect();
        const QImage image = host->grab().toImage();
        // Six pixels in from the left edge is capsule fill. In the default palette that fill
        // equals the window colour, so finding the window colour rather than red shows the capsule
        // is drawn over the form.
        const QColor insideCapsule = WidgetGrab::at(image, QPoint(capsule.left() + 6, capsule.center().y()));
        QCOMPARE(insideCapsule, host->palette().color(QPalette::Window));
        // Away from the capsule the red form shows through, so the overlay paints only the
        // capsule's area.
        QCOMPARE(WidgetGrab::at(image, QPoint(5, 5)), QColor(Qt::red));
    }

    // The settings screen is 350 wide and shows every rejected row of an import in one toast: the
    // capsule stays inside the host, its text wraps, and what does not fit in the host's height
    // ends in an ellipsis.
    void toastFitsANarrowHost_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("whole");

        // Six short lines fit whole. Each wraps once at the 350 width, giving more shown lines
        // than the message has.
        QTest::newRow("several rejected rows") << rejectedRows(6) << true;
        // A single word of over 300 characters has no break points, so it must be wrapped in the
        // middle of the word.
        QTest::newRow("one long address") << QStringLiteral("Cannot open https://example.com/") + QString(300, u'a')
                                          << true;
        // Two hundred rows cannot fit a 400-high host, so the text is cut off and ends in an
        // ellipsis.
        QTest::newRow("more rows than fit") << rejectedRows(200) << false;
    }

    void toastFitsANarrowHost()
    {
        QFETCH(QString, message);
        QFETCH(bool, whole);

        ToastCenter center;
        auto host = makeHost(QSize(350, 400));
        auto *overlay = new ToastOverlay(&center, host.get());
        QVERIFY(showHost(host.get()));
        QVERIFY(presentAndSettle(center, overlay, message));

        const QRect capsule = overlay->toastRect();
        // The capsule keeps a 16-pixel margin on both sides (right() below 334). Its width is
        // printed on failure.
        QVERIFY2(capsule.left() >= 16 && capsule.right() < 350 - 16, qPrintable(QString::number(capsule.width())));
        // Even the tallest capsule keeps 16 pixels above it.
        QVERIFY(capsule.top() >= 16);
        QCOMPARE(capsule.bottom() + 1, 400 - 16);
        const QStringList lines = overlay->toastView()->shownLines();
        QVERIFY(lines.size() > 1);
        if (whole) {
            // Every character is shown, in order, over more lines than the message has.
            QCOMPARE(lines.join(QString()), QString(message).remove(u'\n'));
            QVERIFY(lines.size() > message.count(u'\n') + 1);
        } else {
            // U+2026 is the horizontal ellipsis character.
            QVERIFY(lines.last().endsWith(QChar(0x2026)));
            // The cut text still begins with the message's first row.
            QVERIFY(message.startsWith(lines.first()));
        }

        // Nothing of the text is drawn beside the capsule: there the host shows, with at most
        // the capsule's faint shadow.
        const QImage image = host->grab().toImage();
        const int windowLightness = host->palette().color(QPalette::Window).lightness();
        // The two strips lie beside the capsule across its height. Each skips the one column next
        // to the capsule's edge: the left strip ends at left() - 2, and the right strip starts at
        // right() + 2.
        for (const QRect &beside : {QRect(0, capsule.top(), capsule.left() - 1, capsule.height()),
                                    QRect(capsule.right() + 2, capsule.top(), 350 - capsule.right() - 2, capsule.height())}) {
            const auto [lightest, darkest] = WidgetGrab::lightnessRange(image, beside);
            // Only the darkest pixel matters: text drawn beside the capsule would fall far more
            // than 30 below the window's lightness, whereas a faint shadow does not.
            QVERIFY2(windowLightness - darkest < 30, qPrintable(QString::number(darkest)));
        }
    }

    // The capsule stands out from the host in light and dark palettes alike, also after a switch
    // between the two while it shows: its edge always, and in the dark its fill too, which is
    // lifted above the window so that the text does not float over what is beneath.
    void capsuleStandsOutAcrossPaletteSwitches()
    {
        ToastCenter center;
        // The palette set through this object is the one the loop below switches while the toast
        // stays shown.
        TestPalettes::ApplicationPalette palette(TestPalettes::light());
        auto host = makeHost(QSize(350, 300));
        auto *overlay = new ToastOverlay(&center, host.get());
        QVERIFY(showHost(host.get()));
        QVERIFY(presentAndSettle(center, overlay, QStringLiteral("Label successfully updated")));

        // Light, dark, then light again, so a switch back to light is checked too.
        for (const bool dark : {false, true, false}) {
            palette.switchTo(dark ? TestPalettes::dark() : TestPalettes::light());
            const QRect capsule = overlay->toastRect();
            const QImage image = host->grab().toImage();
            // This corner pixel is far from the capsule and shows the host's window colour.
            const int window = WidgetGrab::at(image, QPoint(4, 4)).lightness();
            // The capsule's left column is its edge, while the fill is sampled six pixels further
            // in.
            const int edge = WidgetGrab::at(image, QPoint(capsule.left(), capsule.center().y())).lightness();
            const int fill = WidgetGrab::at(image, QPoint(capsule.left() + 6, capsule.center().y())).lightness();
            // The edge must differ from the window by at least 25 lightness in either direction,
            // in both palettes.
            QVERIFY2(std::abs(edge - window) >= 25, qPrintable(QStringLiteral("edge %1 on %2").arg(edge).arg(window)));
            if (dark)
                QVERIFY2(fill - window >= 16, qPrintable(QStringLiteral("fill %1 on %2").arg(fill).arg(window)));
            else
                QCOMPARE(fill, window);
            // The text keeps the palette's text colour: dark on light, light on dark.
            const auto [lightest, darkest] = WidgetGrab::lightnessRange(
                image, QRect(capsule.left() + 44, capsule.top() + 12, capsule.width() - 60, capsule.height() - 24));
            // The sampled area lies 44 pixels in from the left edge, 16 from the right and 12 from
            // the top and bottom, inside the capsule.
            if (dark)
                QVERIFY2(lightest > 200, qPrintable(QString::number(lightest)));
            else
                QVERIFY2(darkest < 60, qPrintable(QString::number(darkest)));
        }
    }
};

TOVIK_TEST_MAIN_AT_SCALES(TestToastOverlay)
#include "tst_toastoverlay.moc"
