/*
 * Drives the popover screen through a PopoverFixture. The fixture builds the link, category, QR
 * and toast objects on a fresh TestStore and shares them with a PopoverView through one
 * Environment. Toasts are recorded as they change, so a test can tell one toast from two. Stored
 * links are read through a separate LinkViewModel, so the screen's own model cannot hide what was
 * written. The tests cover scanning into a stored link with a single toast, a store that refuses
 * the link, a second press during a capture, re-reading on each show, the header and button
 * geometry, a dark palette, and the new-link form with a toast above it.
 */
#include "QtWarnings.h"
#include "QrPicture.h"
#include "ScaledTestMain.h"
#include "StandInCapture.h"
#include "TestPalettes.h"
#include "TestStore.h"
#include "interface/CustomButton.h"
#include "interface/CustomTextField.h"
#include "interface/Environment.h"
#include "interface/LinkListModel.h"
#include "interface/LinkTableView.h"
#include "interface/NewLinkView.h"
#include "interface/PopoverView.h"
#include "interface/ToastCenter.h"
#include "interface/ToastView.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "platform/QRViewModel.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Puts the code for the text at (150, 60) on a 500 by 360 canvas, so a scan has to find a code
// inside a larger screenshot rather than read a bare code image.
QImage pictureOf(const QString &text)
{
    return QrPicture::onCanvas(QSize(500, 360), QrPicture::ofText(text), QPoint(150, 60));
}

// The shared objects on a fresh store, and one popover screen in a window of the popover's size.
class PopoverFixture
{
public:
    // Members are built in declaration order, so store, capture and the view models exist before
    // environment takes their addresses. The popover is made last, from the finished environment.
    PopoverFixture()
        : links(store.queue())
        , categories(store.queue(), store.settings())
        , qr(&capture)
        , environment{&links, &categories, &qr, &toasts}
        , popover(std::make_unique<PopoverView>(environment))
    {
        // Appends on every message change instead of keeping only the latest one, so a second
        // toast that replaces the first still shows up as two entries.
        QObject::connect(&toasts, &ToastCenter::toastMessageChanged, &toasts,
                         [this] { shownToasts.append(toasts.toastMessage()); });
        // A fixed 500 by 400 size gives the geometry checks a known width and height to measure
        // paddings against.
        popover->resize(500, 400);
    }

    bool show()
    {
        popover->show();
        popover->activateWindow();
        // Returns false when the window never becomes active, so each test can QVERIFY its show.
        // Activation is also what lets the form test check where keyboard focus lands.
        return QTest::qWaitForWindowActive(popover.get());
    }

    // The toasts shown so far, once the presenters' queued work has run.
    QStringList toastsShown()
    {
        QCoreApplication::processEvents();
        return shownToasts;
    }

    // What the store holds, read apart from the screen's view model.
    QList<LinkItem> storedLinks()
    {
        LinkViewModel reader(store.queue());
        reader.fetchLinks();
        return reader.links();
    }

    TestStore store;
    // Its lines are compared with the line printed when the store refuses a scanned link.
    CapturedOutput output;
    LinkViewModel links;
    CategoryViewModel categories;
    StandInCapture capture;
    QRViewModel qr;
    ToastCenter toasts;
    Environment environment;
    std::unique_ptr<PopoverView> popover;
    QStringList shownToasts;
};

} // namespace

class TestPopoverView : public QObject
{
    Q_OBJECT

private slots:
    // Empties the clipboard before every test function, so nothing a previous function left there
    // can be read by a scan.
    void init() { QGuiApplication::clipboard()->clear(); }

    void scanEndsWithOneToast_data()
    {
        QTest::addColumn<bool>("captured");
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QString>("clipboardText");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("stored");

        const QString failed = QStringLiteral("Failed to process QR code");
        const QString noCode = QStringLiteral("No QR code found in the screenshot");
        const QString invalid = QStringLiteral("Invalid URL in QR code");
        const QString scanned = QStringLiteral("URL scanned successfully!");

        // A failed capture gets its own message, distinct from the "Failed to process" one that
        // rows with an empty or text-only clipboard expect.
        QTest::newRow("capture cancelled") << false << QImage() << QString() << "Failed to take screenshot" << "";
        QTest::newRow("no picture on the clipboard") << true << QImage() << QString() << failed << "";
        QTest::newRow("text on the clipboard") << true << QImage() << "https://example.com" << failed << "";
        // A null code image gives a plain canvas, a picture that holds no code at all.
        QTest::newRow("picture without a code")
            << true << QrPicture::onCanvas(QSize(500, 360), QImage(), QPoint()) << QString() << noCode << "";
        QTest::newRow("only a code of binary data")
            << true << QrPicture::ofBytes(QByteArray("\x00\x01\x02\xff binary", 11)) << QString() << noCode << "";
        QTest::newRow("text the address reader refuses")
            << true << pictureOf(QStringLiteral("ht tp://example.com")) << QString() << invalid << "";
        QTest::newRow("web address")
            << true << pictureOf(QStringLiteral("https://example.com/path?q=1#top")) << QString() << scanned
            << "https://example.com/path?q=1#top";
        // The space becomes %20, and the non-ASCII letter becomes its UTF-8 bytes, each
        // percent-encoded.
        QTest::newRow("characters an address may not hold are encoded")
            << true << pictureOf(QStringLiteral("https://example.com/a b?q=ü")) << QString() << scanned
            << "https://example.com/a%20b?q=%C3%BC";
        QTest::newRow("scheme and host keep their case")
            << true << pictureOf(QStringLiteral("HTTPS://Example.COM/%41")) << QString() << scanned
            << "HTTPS://Example.COM/%41";
        QTest::newRow("a single word, unchecked") << true << pictureOf(QStringLiteral("hello")) << QString() << scanned
                                                  << "hello";

        // Two codes stacked on a 300 by 560 canvas, the first at y 20 and the second at y 300. The
        // one nearer the top is the link that gets stored.
        QImage two = QrPicture::onCanvas(QSize(300, 560), QrPicture::ofText(QStringLiteral("https://first.example")),
                                         QPoint(20, 20));
        // The temporary QPainter ends painting at the end of this statement, so the second code is
        // fully drawn before the row is added.
        QPainter(&two).drawImage(20, 300, QrPicture::ofText(QStringLiteral("https://second.example")));
        QTest::newRow("two codes: the first is stored") << true << two << QString() << scanned << "https://first.example";
    }

    void scanEndsWithOneToast()
    {
        QFETCH(bool, captured);
        QFETCH(QImage, picture);
        QFETCH(QString, clipboardText);
        QFETCH(QString, toast);
        QFETCH(QString, stored);
        PopoverFixture f;
        // A code left on the clipboard from before is never what a scan reads.
        QGuiApplication::clipboard()->setImage(pictureOf(QStringLiteral("https://stale.example")));
        // Rows with neither a picture nor text must empty the clipboard during the capture, or the
        // stale code placed just above would still be there to read.
        if (picture.isNull() && clipboardText.isNull())
            f.capture.onCapture = [] { QGuiApplication::clipboard()->clear(); };
        f.capture.result = captured;
        f.capture.picture = picture;
        f.capture.text = clipboardText;
        QVERIFY(f.show());

        f.popover->scanButton()->click();

        // A single click must cause exactly one capture.
        QCOMPARE(f.capture.calls, 1);
        // The link is stored after the button's action has returned.
        QVERIFY(f.storedLinks().isEmpty());
        // Waits for the queued work to run. Comparing against a one-item list also rejects an
        // extra toast.
        QTRY_COMPARE(f.toastsShown(), QStringList{toast});
        // The toast type follows from the expected URL: an empty one means an error, anything else
        // a success.
        QCOMPARE(f.toasts.toastType(), stored.isEmpty() ? ToastType::error : ToastType::success);
        const QList<LinkItem> links = f.storedLinks();
        if (stored.isEmpty()) {
            QVERIFY(links.isEmpty());
            return;
        }
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().label, QStringLiteral("Scanned"));
        QCOMPARE(links.first().url, stored);
        // No category is chosen on the popover, so the scanned link is filed under "Default".
        QCOMPARE(links.first().category->label, QStringLiteral("Default"));
        // The list shows it at once.
        QCOMPARE(f.popover->linkTable()->model()->rowCount(), 1);
        QCOMPARE(f.popover->linkTable()->model()->link(0).url, stored);
    }

    void aLinkThatIsNotStoredIsNoSuccess()
    {
        PopoverFixture f;
        // The trigger aborts every insert into the link table, so decoding succeeds but storing
        // fails. This exercises the error path after a good scan.
        f.store.queue()->write([](SQLite::Database &db) {
            db.exec("CREATE TRIGGER refuse BEFORE INSERT ON linkItem BEGIN SELECT RAISE(ABORT, 'refused'); END");
        });
        f.capture.picture = pictureOf(QStringLiteral("https://example.com"));
        QVERIFY(f.show());

        f.popover->scanQRCode();

        QTRY_COMPARE(f.toastsShown(), QStringList{"Cannot add link"});
        QCOMPARE(f.toasts.toastType(), ToastType::error);
        QVERIFY(f.storedLinks().isEmpty());
        // The text given to RAISE follows the printed prefix, and it is the only line printed.
        QCOMPARE(f.output.lines, QStringList{"Error adding link item: refused"});
    }

    void aSecondPressWhileTheCaptureRunsStartsNothing()
    {
        PopoverFixture f;
        f.capture.picture = pictureOf(QStringLiteral("https://example.com/once"));
        bool buttonEnabledDuring = true;
        // Runs while the capture is in progress. It records whether the button was enabled, then
        // tries both a click and a direct scanQRCode, and neither may start a second capture.
        f.capture.onCapture = [&] {
            buttonEnabledDuring = f.popover->scanButton()->isEnabled();
            f.popover->scanButton()->click();
            f.popover->scanQRCode();
        };
        QVERIFY(f.show());

        f.popover->scanQRCode();

        // Still one capture despite the two attempts made from inside it.
        QCOMPARE(f.capture.calls, 1);
        QVERIFY(!buttonEnabledDuring);
        // The button is enabled again once the capture has returned.
        QVERIFY(f.popover->scanButton()->isEnabled());
        QTRY_COMPARE(f.toastsShown(), QStringList{"URL scanned successfully!"});
        QCOMPARE(f.storedLinks().size(), 1);

        // Done, the next press scans again.
        f.popover->scanQRCode();
        // The guard is released, so a new press reaches the capture a second time.
        QCOMPARE(f.capture.calls, 2);
    }

    void eachShowReadsLinksThenCategories()
    {
        PopoverFixture f;
        QStringList reads;
        // Both signals append to one list, which records the order of the reads.
        QObject::connect(&f.links, &LinkViewModel::linksChanged, &f.links, [&] { reads << "links"; });
        QObject::connect(&f.categories, &CategoryViewModel::categoriesChanged, &f.categories,
                         [&] { reads << "categories"; });
        // Stored behind the screen's back, as the main window or a drop would.
        const auto storeBehindTheBack = [&](const QString &label) {
            f.store.queue()->write([&](SQLite::Database &db) {
                // Writes straight through the store's queue with no category, so the screen's view
                // models learn of the link only when they read again.
                LinkViewModel::insertLink(db, std::nullopt, label, QStringLiteral("https://example.com/") + label);
            });
        };
        storeBehindTheBack(QStringLiteral("one"));

        QVERIFY(f.show());
        // The first show reads links and then categories, each exactly once.
        QCOMPARE(reads, (QStringList{"links", "categories"}));
        QCOMPARE(f.popover->linkTable()->model()->rowCount(), 1);
        // The fresh store holds one category at this point.
        QCOMPARE(f.categories.categories().size(), 1);

        f.popover->hide();
        storeBehindTheBack(QStringLiteral("two"));
        storeBehindTheBack(QStringLiteral("three"));
        QVERIFY(f.show());
        // Each show adds one more links-then-categories pair, and hiding adds none. The two links
        // stored while hidden must therefore come from the second read.
        QCOMPARE(reads, (QStringList{"links", "categories", "links", "categories"}));
        // Every link, in the order the view model publishes them.
        const LinkListModel *model = f.popover->linkTable()->model();
        // The table must match the view model's list row by row, with nothing dropped or
        // reordered.
        QCOMPARE(model->rowCount(), f.links.links().size());
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(model->link(row).id, f.links.links().at(row).id);
    }

    void headerAndButtons()
    {
        PopoverFixture f;
        QVERIFY(f.show());
        QStringList texts;
        // Collects the text of every label on the popover, wherever it sits.
        for (const QLabel *label : f.popover->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(QStringLiteral("Tovik")));
        QVERIFY(texts.contains(QStringLiteral("Recent Links")));
        QToolButton *scan = f.popover->scanButton();
        // The popover's buttons stay out of the keyboard focus, the form's "Save link" too.
        QCOMPARE(scan->focusPolicy(), Qt::NoFocus);
        QCOMPARE(f.popover->addLinkButton()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(f.popover->findChild<NewLinkView *>()->saveButton()->focusPolicy(), Qt::NoFocus);
        QVERIFY(!scan->icon().isNull());
        // The title and the button sit at the leading edge, side by side.
        QVERIFY(scan->geometry().left() < f.popover->width() / 3);
        // "Add new link" fills the row between the paddings, at the bottom.
        const QRect add = f.popover->addLinkButton()->geometry();
        // right() and bottom() are inclusive. With a width of 500, right() is 483, which leaves
        // pixels 484 to 499 free: a 16-pixel padding, the same as on the left.
        QCOMPARE(add.left(), 16);
        QCOMPARE(add.right(), f.popover->width() - 17);
        QCOMPARE(add.bottom(), f.popover->height() - 17);
        // The bottom button is at least 44 pixels high.
        QVERIFY(add.height() >= 44);
    }

    void theSymbolAndTheHeadingFollowADarkPalette()
    {
        PopoverFixture f;
        QVERIFY(f.show());
        const QPalette dark = TestPalettes::dark();
        const QColor text = dark.color(QPalette::WindowText);
        f.popover->setPalette(dark);

        // Renders the 18-pixel icon and keeps its darkest fully opaque pixel, starting from white.
        // Half-transparent edge pixels are skipped because antialiasing blends them with the
        // background.
        const QImage symbol = f.popover->scanButton()->icon().pixmap(18).toImage();
        QColor darkest = Qt::white;
        for (int y = 0; y < symbol.height(); ++y) {
            for (int x = 0; x < symbol.width(); ++x) {
                const QColor pixel = symbol.pixelColor(x, y);
                if (pixel.alpha() == 255 && pixel.lightness() < darkest.lightness())
                    darkest = pixel;
            }
        }
        // Drawn in the light text colour, not in the black of the light palette.
        QCOMPARE(darkest.rgb(), text.rgb());
        // The heading must also take its text colour from the dark palette.
        for (const QLabel *label : f.popover->findChildren<QLabel *>()) {
            if (label->text() == QLatin1String("Recent Links"))
                QCOMPARE(label->palette().color(QPalette::WindowText).rgb(), text.rgb());
        }
    }

    void theFormCoversTheScreenAndTheToastShowsAboveIt()
    {
        PopoverFixture f;
        QVERIFY(f.show());
        // Created after show, so only warnings raised while the form opens, shows a toast and
        // closes are counted.
        QtWarnings warnings;
        NewLinkView *form = f.popover->newLinkView();
        QVERIFY(!form->isVisible());

        QTest::mouseClick(f.popover->addLinkButton(), Qt::LeftButton);
        QVERIFY(f.popover->showCreateLink());
        QVERIFY(form->isVisible());
        // The form covers the popover's whole rectangle.
        QCOMPARE(form->geometry(), f.popover->rect());
        // Nothing of the screen beneath shows through or takes a click.
        for (const QLabel *label : f.popover->findChildren<QLabel *>()) {
            if (label->text() == QLatin1String("Tovik") || label->text() == QLatin1String("Recent Links")) {
                // The widget that receives a click at the heading's centre must be the form or
                // something inside it.
                QWidget *top = f.popover->childAt(label->geometry().center());
                QVERIFY(top == form || form->isAncestorOf(top));
            }
        }
        // The form fades in, so this waits until its opacity reaches 1.
        QTRY_COMPARE(f.popover->formOpacity(), 1.0);
        // Typing goes into the form, not into the rows beneath it.
        QCOMPARE(QApplication::focusWidget(), form->labelField()->lineEdit());

        // Shows a toast while the form is open.
        f.toasts.showErrorToast(QStringLiteral("Cannot add link"));
        QTRY_VERIFY(f.toasts.showToast());
        const QList<ToastView *> toastViews = f.popover->findChildren<ToastView *>();
        QCOMPARE(toastViews.size(), 1);
        QWidget *toastLayer = toastViews.first()->parentWidget();
        // Collects only the widget children. Their order in children() is their stacking order, so
        // a higher index is drawn above a lower one.
        const QWidgetList siblings = [&] {
            QWidgetList list;
            for (QObject *child : f.popover->children()) {
                if (child->isWidgetType())
                    list << static_cast<QWidget *>(child);
            }
            return list;
        }();
        // The toast's layer must be stacked above the form, or the form would cover the toast.
        QVERIFY(siblings.indexOf(toastLayer) > siblings.indexOf(form));

        // The form's close button takes it away again, keeping what was typed.
        f.links.setSelectedLabel(QStringLiteral("typed"));
        QToolButton *close = form->findChild<QToolButton *>(QStringLiteral("closeButton"));
        QVERIFY(close);
        close->click();
        QVERIFY(!f.popover->showCreateLink());
        QTRY_VERIFY(!form->isVisible());
        // Closing the form leaves the draft label in the view model.
        QCOMPARE(f.links.selectedLabel(), QStringLiteral("typed"));
        QVERIFY2(warnings.messages.isEmpty(), qPrintable(warnings.messages.join(QLatin1Char('\n'))));
    }

    void aSaveInTheFormClosesIt()
    {
        PopoverFixture f;
        QVERIFY(f.show());
        // Reads the stored categories before adding "Work", so the view model holds both of them
        // when the form opens.
        f.categories.fetchCategories();
        f.categories.addCategory(QStringLiteral("Work"));
        QtWarnings warnings;
        QTest::mouseClick(f.popover->addLinkButton(), Qt::LeftButton);
        f.links.setSelectedLabel(QStringLiteral("Docs"));
        f.links.setSelectedURL(QStringLiteral("https://example.com/docs"));

        // Calls saveLink directly. The form must then close and the new link appear in the list
        // without another show.
        f.popover->newLinkView()->saveLink();

        QVERIFY(!f.popover->showCreateLink());
        QTRY_VERIFY(!f.popover->newLinkView()->isVisible());
        QCOMPARE(f.popover->linkTable()->model()->rowCount(), 1);
        QVERIFY2(warnings.messages.isEmpty(), qPrintable(warnings.messages.join(QLatin1Char('\n'))));
    }
};

TOVIK_TEST_MAIN_AT_SCALES(TestPopoverView)
#include "tst_popoverview.moc"
