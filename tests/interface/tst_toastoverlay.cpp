#include "interface/ToastCenter.h"
#include "interface/ToastOverlay.h"
#include "interface/ToastView.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestToastOverlay : public QObject
{
    Q_OBJECT

private:
    static std::unique_ptr<QWidget> makeHost()
    {
        auto host = std::make_unique<QWidget>();
        host->resize(400, 300);
        return host;
    }

    static bool showHost(QWidget *host)
    {
        host->show();
        return QTest::qWaitForWindowExposed(host);
    }

private slots:
    void everyHostShowsTheToastSlidingIntoPlace()
    {
        ToastCenter center;
        auto first = makeHost();
        auto second = makeHost();
        second->resize(500, 200);
        auto *firstOverlay = new ToastOverlay(&center, first.get());
        auto *secondOverlay = new ToastOverlay(&center, second.get());
        QVERIFY(showHost(first.get()));
        QVERIFY(showHost(second.get()));
        QVERIFY(!firstOverlay->toastView()->isVisible());

        center.showErrorToast(QStringLiteral("Cannot add link"));
        QCoreApplication::processEvents();
        // The animation starts from below the host's bottom edge, fully transparent.
        QVERIFY(firstOverlay->progress() < 0.5);
        QVERIFY(firstOverlay->toastView()->y() + ToastView::shadowMargin > firstOverlay->toastRect().y());

        for (ToastOverlay *overlay : {firstOverlay, secondOverlay}) {
            QTRY_COMPARE(overlay->progress(), 1.0);
            ToastView *view = overlay->toastView();
            QVERIFY(view->isVisible());
            QCOMPARE(view->message(), QStringLiteral("Cannot add link"));
            QCOMPARE(view->type(), ToastType::error);
            const QRect capsule = overlay->toastRect();
            const QWidget *host = overlay->parentWidget();
            QCOMPARE(capsule.bottom() + 1, host->height() - 16);
            QVERIFY(std::abs(capsule.center().x() - host->width() / 2) <= 1);
            QCOMPARE(view->geometry().adjusted(ToastView::shadowMargin, ToastView::shadowMargin,
                                               -ToastView::shadowMargin, -ToastView::shadowMargin),
                     capsule);
        }

        // The first call's hide slides it out in every host.
        QTRY_COMPARE_WITH_TIMEOUT(firstOverlay->progress(), 0.0, 5000);
        QTRY_COMPARE(secondOverlay->progress(), 0.0);
        QVERIFY(!firstOverlay->toastView()->isVisible());
        QVERIFY(!secondOverlay->toastView()->isVisible());
    }

    void hostOpenedWhileShownDrawsTheToastAtOnce()
    {
        ToastCenter center;
        center.showSuccessToast(QStringLiteral("Copied!"));
        QCoreApplication::processEvents();
        auto host = makeHost();
        auto *overlay = new ToastOverlay(&center, host.get());
        QVERIFY(showHost(host.get()));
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
        underToast->setGeometry(0, 200, 400, 100);
        auto *overlay = new ToastOverlay(&center, host.get());
        QVERIFY(showHost(host.get()));
        QSignalSpy topClicks(top, &QPushButton::clicked);
        QSignalSpy bottomClicks(underToast, &QPushButton::clicked);

        center.showSuccessToast(QStringLiteral("Label successfully updated"));
        QCoreApplication::processEvents();
        QTRY_COMPARE(overlay->progress(), 1.0);

        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, top->geometry().center());
        QCOMPARE(topClicks.count(), 1);
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, QPoint(30, 210));
        QCOMPARE(bottomClicks.count(), 1);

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
        auto *form = new QWidget(host.get());
        form->setAutoFillBackground(true);
        QPalette palette = form->palette();
        palette.setColor(QPalette::Window, Qt::red);
        form->setPalette(palette);
        form->setGeometry(host->rect());
        QVERIFY(showHost(host.get()));

        center.showSuccessToast(QStringLiteral("Copied!"));
        QCoreApplication::processEvents();
        QTRY_COMPARE(overlay->progress(), 1.0);
        const QRect capsule = overlay->toastRect();
        const QImage image = host->grab().toImage();
        const QColor insideCapsule = image.pixelColor(capsule.left() + 6, capsule.center().y());
        QCOMPARE(insideCapsule, host->palette().color(QPalette::Window));
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::red));
    }
};

QTEST_MAIN(TestToastOverlay)
#include "tst_toastoverlay.moc"
