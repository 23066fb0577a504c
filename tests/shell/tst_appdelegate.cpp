// The application delegate: the order of the launch, the shared objects every screen gets,
// the login item, and the rules of the popover, the menu and the two windows.

#include "ProgramNotUtf8.h"
#include "TestFiles.h"
#include "RecordingOpener.h"
#include "StandInTrayWatch.h"
#include "TestPalettes.h"
#include "TestStore.h"
#include "WidgetGrab.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/DatabaseService.h"
#include "library/LinkViewModel.h"
#include "platform/UsageEvents.h"
#include "shell/AppDelegate.h"
#include "shell/DragPanel.h"
#include "interface/PopoverView.h"
#include "interface/SettingsView.h"
#include "interface/SystemColors.h"
#include "interface/TovikScreen.h"
#include "platform/Updater.h"
#include "shell/DropPanel.h"
#include "shell/PopoverHost.h"
#include "shell/SettingsWindow.h"
#include "shell/StatusItem.h"
#include "shell/StatusMenu.h"
#include "shell/TovikWindow.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLayout>
#include <QMenu>
#include <QToolButton>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// What the containers were given: every screen made, with its environment.
struct MadeScreens
{
    // One list per container; each build appends the environment it was given, so a list's size
    // counts how many screens that container built and its entries let a test compare the objects
    // each screen received.
    QList<Environment> popover, mainWindow, settings;
};

// Each of the three factories records into its own list of `made` and returns an empty QWidget
// owned by the container. The lambdas keep `made` by reference, so `made` must outlive the
// delegate that holds them; Fixture declares `made` before `delegate` and resets the delegate
// first.
ScreenFactories countingScreens(MadeScreens &made)
{
    // The inner lambda captures the list by reference and the minimum size by value, so the same
    // helper serves all three containers.
    auto factory = [](QList<Environment> &list, QSize minimum) {
        return [&list, minimum](const Environment &env, QWidget *parent) {
            list.append(env);
            auto *screen = new QWidget(parent);
            // A default QSize is (-1, -1) and invalid, so the popover and main-window screens keep
            // Qt's own minimum; only the settings screen gets 350 by 220, and its window is
            // expected to take exactly that size.
            if (minimum.isValid())
                screen->setMinimumSize(minimum);
            return screen;
        };
    };
    // The settings screen sets the width of its window.
    return {factory(made.popover, {}), factory(made.mainWindow, {}), factory(made.settings, QSize(350, 220))};
}

// Compares pointers, so two environments match only when they hold the very same four objects, not
// merely equal ones.
bool sameObjects(const Environment &a, const Environment &b)
{
    return a.linkViewModel == b.linkViewModel && a.categoryViewModel == b.categoryViewModel
           && a.qrViewModel == b.qrViewModel && a.toastCenter == b.toastCenter;
}

// The running test binary is a program that surely exists, so a login item written for it points
// at a real file.
QString programPath()
{
    return QCoreApplication::applicationFilePath();
}

// Records the launch steps, and the usage events between them, in one list.
class RecordingDelegate : public AppDelegate
{
public:
    using AppDelegate::AppDelegate;
    // The sink lives in m_sink and writes into `steps`; it is unset here, before the members are
    // destroyed, so UsageEvents keeps no pointer to a freed sink.
    ~RecordingDelegate() override { UsageEvents::setSink(nullptr); }

    // One entry per overridden call, in call order, with the sink's "event <name>" entries mixed
    // in where they happened.
    QStringList steps;

    // Records the call, then runs the real behaviour, so the launch still shows the window.
    void showTovikWindow() override
    {
        steps << QStringLiteral("showTovikWindow");
        AppDelegate::showTovikWindow();
    }
    // The suffix is added when the main window is absent or hidden at this point; the expected
    // list has the plain name, so the test requires the window to be showing before the login item
    // is registered.
    void registerLoginItem() override
    {
        steps << QStringLiteral("registerLoginItem")
                     + (tovikWindow() && tovikWindow()->isVisible() ? QString() : QStringLiteral(" without window"));
        AppDelegate::registerLoginItem();
    }

protected:
    // Writes usage events into the delegate's own step list, so an event shows up between the
    // steps it happened between.
    class StepSink : public UsageEvents::Sink
    {
    public:
        explicit StepSink(QStringList &steps)
            : m_steps(steps)
        {
        }
        void record(const QString &name) override { m_steps << QStringLiteral("event ") + name; }

    private:
        // A reference to the delegate's `steps`, valid only while the delegate lives.
        QStringList &m_steps;
    };

    // Does not call the base, so at launch only this sink receives usage events; the expected list
    // then shows "event application_did_open" right after this step.
    void configureUsageEvents() override
    {
        steps << QStringLiteral("configureUsageEvents");
        m_sink = std::make_unique<StepSink>(steps);
        UsageEvents::setSink(m_sink.get());
    }
    // Records the step before building the popover, so a later step can check the popover is
    // already there.
    void setupPopover() override
    {
        steps << QStringLiteral("setupPopover");
        AppDelegate::setupPopover();
    }
    // " without popover" is added if the popover is not built yet, so the expected list proves the
    // status item comes after it.
    void setupStatusItem() override
    {
        steps << QStringLiteral("setupStatusItem") + (popover() ? QString() : QStringLiteral(" without popover"));
        AppDelegate::setupStatusItem();
    }
    // " without item" marks a button set up before its status item exists.
    void setupStatusItemButton() override
    {
        steps << QStringLiteral("setupStatusItemButton") + (statusItem() ? QString() : QStringLiteral(" without item"));
        AppDelegate::setupStatusItemButton();
    }
    // Records the step, then builds the drag panel.
    void setupDragPanel() override
    {
        steps << QStringLiteral("setupDragPanel");
        AppDelegate::setupDragPanel();
    }
    // Records the step, then builds the drop panel.
    void setupDropPanel() override
    {
        steps << QStringLiteral("setupDropPanel");
        AppDelegate::setupDropPanel();
    }
    // " without panels" is added unless both panels are built, so the monitors are checked to come
    // after both.
    void setupMouseMonitors() override
    {
        steps << QStringLiteral("setupMouseMonitors")
                     + (dragPanel() && dropPanel() ? QString() : QStringLiteral(" without panels"));
        AppDelegate::setupMouseMonitors();
    }
    // Last step of the launch; a test uses it to show the launch went on to the end.
    void checkForUpdates() override
    {
        steps << QStringLiteral("checkForUpdates");
        AppDelegate::checkForUpdates();
    }

private:
    // Owns the sink; freed only after the destructor has unset it.
    std::unique_ptr<StepSink> m_sink;
};

// A delegate on temporary folders, its login item on a program that exists.
struct Fixture
{
    // Holds the data folder, the settings file and the autostart folder; all of it goes when the
    // fixture does.
    QTemporaryDir dir;
    // Filled only when the fixture falls back to countingScreens.
    MadeScreens made;
    // Made in the constructor, because its file path comes from `dir`.
    std::unique_ptr<QSettings> settings;
    // Collects the printed lines; tests clear it after construction to drop the store's own lines.
    CapturedOutput out;
    // Records every URL the delegate asks to open, in place of opening it.
    RecordingOpener opener;
    // Starts with a tray present; the constructor sets the state the test asked for.
    StandInTrayWatch tray{true};
    // Declared last, so it is built after, and destroyed before, everything it is handed.
    std::unique_ptr<RecordingDelegate> delegate;

    // Turns the path into the file system's bytes with QFile::encodeName and hands on to the
    // byte-based constructor.
    explicit Fixture(const QString &program = programPath(), ScreenFactories screens = {}, bool trayPresent = true)
        : Fixture(QFile::encodeName(program), std::move(screens), trayPresent)
    {
    }
    // The program's path in the file system's bytes.
    Fixture(const QByteArray &programFileName, ScreenFactories screens, bool trayPresent = true)
    {
        // Set before the delegate exists, so the delegate sees the chosen tray state from the
        // start.
        tray.setPresent(trayPresent);
        // An INI file inside the temporary folder, so the test neither reads nor changes the
        // user's settings.
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("tovik.conf")), QSettings::IniFormat);
        // When the given factories have no popover factory, as with the default {}, the counting
        // ones are used instead; only then does `made` fill up.
        AppDelegate::Setup setup{dir.filePath(QStringLiteral("data")),
                                 settings.get(),
                                 LoginItem(autostartFolder(), programFileName),
                                 BundleInfo(QVariantMap()),
                                 screens.popover ? std::move(screens) : countingScreens(made),
                                 &opener,
                                 &tray};
        // The setup is moved in, factories included.
        delegate = std::make_unique<RecordingDelegate>(std::move(setup));
    }
    // The delegate goes first, before the settings, opener and tray it points to.
    ~Fixture() { delegate.reset(); }

    // Under the temporary folder, so a test can put a file or a link where the folder should be.
    QString autostartFolder() const { return dir.filePath(QStringLiteral("config/autostart")); }
    // The entry the login item reads and writes.
    QString entryPath() const { return autostartFolder() + QStringLiteral("/tovik.desktop"); }
};

// The main window's size: 800 by 500, or as much of it as the screen holds inside the frame
// (the offscreen screen is 800 wide, and its windows have a frame).
QSize mainWindowSize(const QWidget *window)
{
    // The frame includes the window system's decoration; the inner geometry does not.
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // Room for the inner window is the available area less what the frame adds. Say the available
    // area is 800 by 600 and the frame adds 10 by 30: room is 790 by 570, and 800 by 500 bounded
    // to it gives 790 by 500.
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() - (frame.size() - inner.size());
    return QSize(800, 500).boundedTo(room);
}

// Centred, give or take half of the frame that the window system adds.
bool centred(const QWidget *window)
{
    // The frame's centre is compared with the centre of the available area, not the whole screen,
    // so panels that reserve space are left out.
    const QPoint offset = window->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    // Four pixels either way covers half of a frame that is up to eight pixels wider or taller on
    // one side.
    return qAbs(offset.x()) <= 4 && qAbs(offset.y()) <= 4;
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class TestAppDelegate : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test; waits, because closed windows are deleted on a later turn of the
    // event loop.
    void cleanup()
    {
        // Nothing outlives a test: the delegate's windows go with it.
        QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    // Checks the order of the launch steps through the recording overrides, and which windows are
    // built and shown.
    void launchRunsItsStepsInOrder()
    {
        Fixture fixture;
        // Before the launch nothing is built: the constructor alone makes no popover, status item
        // or main window.
        QCOMPARE(fixture.delegate->popover(), nullptr);
        QCOMPARE(fixture.delegate->statusItem(), nullptr);
        QCOMPARE(fixture.delegate->tovikWindow(), nullptr);
        fixture.delegate->applicationDidFinishLaunching();
        // Each name here carries no suffix, which also proves each step found what it needs
        // already built.
        const QStringList expected{
            "configureUsageEvents", "event application_did_open", "setupPopover",       "setupStatusItem",
            "setupStatusItemButton", "setupDragPanel",            "setupDropPanel",     "setupMouseMonitors",
            "showTovikWindow",       "registerLoginItem",         "checkForUpdates",
        };
        QCOMPARE(fixture.delegate->steps, expected);
        // The panels are made but not shown; the main window opens at every launch.
        QVERIFY(!fixture.delegate->dragPanel()->isVisible());
        QVERIFY(!fixture.delegate->dropPanel()->isVisible());
        QVERIFY(!fixture.delegate->popover()->isVisible());
        QVERIFY(fixture.delegate->tovikWindow()->isVisible());
        // One screen per container that was built; the settings window is not built at launch.
        QCOMPARE(fixture.made.popover.size(), 1);
        QCOMPARE(fixture.made.mainWindow.size(), 1);
        QCOMPARE(fixture.made.settings.size(), 0);
    }

    // Only the constructor runs here, with no settings and no opener, so the store must be opened
    // by the constructor itself.
    void theStoreIsOpenedFirst()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("data"));
        CapturedOutput out;
        AppDelegate delegate({data, nullptr, LoginItem(dir.path(), QString()), BundleInfo(QVariantMap()),
                              ScreenFactories::standard(), nullptr});
        // The database file appears in the data folder with no launch.
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/db.sqlite")));
        // Exactly these two printed lines, in this order.
        QCOMPARE(out.lines, (QStringList{"Registering migration", "Migrations completed successfully"}));
        // Both view models use the store's own queue, not queues of their own.
        QCOMPARE(delegate.linkViewModel()->dbQueue(), delegate.store()->dbQueue());
        QCOMPARE(delegate.categoryViewModel()->dbQueue(), delegate.store()->dbQueue());
    }

    // The data folder is the temporary folder itself, so the store finds the junk file where it
    // expects its database.
    void aStoreThatCannotBeOpenedStopsTheStartAndStaysAsItWas()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("db.sqlite"));
        // Fifty copies of a line of text: a file that exists and is not empty, yet is no database.
        TestFiles::write(path, QByteArray("not a database at all\n").repeated(50));
        const QByteArray before = TestFiles::read(path);
        CapturedOutput out;
        // The constructor must throw; the delegate never exists, so nothing else starts.
        QVERIFY_THROWS_EXCEPTION(DatabaseSetupError,
                                 AppDelegate({dir.path(), nullptr, LoginItem(dir.path(), QString()),
                                              BundleInfo(QVariantMap()), ScreenFactories::standard(), nullptr}));
        // The file is byte for byte what it was, so a failed open changes nothing on disk.
        QCOMPARE(TestFiles::read(path), before);
        // No window was built before the failure.
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    // Closing and showing the main window builds it a second time, so both builds can be checked
    // for shared objects.
    void everyScreenSharesTheSameObjects()
    {
        Fixture fixture;
        fixture.delegate->applicationDidFinishLaunching();
        fixture.delegate->tovikWindow()->close();
        fixture.delegate->showTovikWindow();
        fixture.delegate->openSettingsWindow();
        const Environment env = fixture.delegate->environment();
        // None of the four shared objects is null.
        QVERIFY(env.linkViewModel && env.categoryViewModel && env.qrViewModel && env.toastCenter);
        QCOMPARE(env.linkViewModel, fixture.delegate->linkViewModel());
        QCOMPARE(env.categoryViewModel, fixture.delegate->categoryViewModel());
        QCOMPARE(env.qrViewModel, fixture.delegate->qrViewModel());
        QCOMPARE(env.toastCenter, fixture.delegate->toastCenter());
        QVERIFY(sameObjects(fixture.made.popover.value(0), env));
        // Two main-window builds: the one at launch and the one after the close.
        QCOMPARE(fixture.made.mainWindow.size(), 2);
        for (const Environment &made : std::as_const(fixture.made.mainWindow))
            QVERIFY(sameObjects(made, env));
        // The settings screen gets no QR capture.
        Environment settings = env;
        // The settings screen is expected to receive the same objects with a null QR view model.
        settings.qrViewModel = nullptr;
        QVERIFY(sameObjects(fixture.made.settings.value(0), settings));
    }

    // kind is what is put at the entry path, existing its bytes, program which path the login item
    // names, lines the expected printed lines, failed whether a failure line follows them, and
    // registered whether the entry is written anew.
    void loginItemAtLaunch_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("registered");

        const QByteArray head = "[Desktop Entry]\nType=Application\nName=Tovik\n";
        // Its Exec line is made by LoginItem::execArgument for this very program, so the delegate
        // must take it as its own entry.
        const QByteArray own = head + "Exec=" + LoginItem::execArgument(programPath()).toUtf8() + "\n";
        // A complete entry whose Exec names some other program.
        const QByteArray elsewhere = head + "Exec=/elsewhere/tovik\n";
        const QStringList notRegistered{"Not registered"};
        const QStringList enabled{"Login item enabled"};
        // No entry: "Not registered" is printed and the entry is written.
        QTest::newRow("no entry: registered") << "none" << QByteArray() << "this" << notRegistered << false << true;
        // The program's own entry is left alone and reported as enabled.
        QTest::newRow("entry present") << "file" << own << "this" << enabled << false << false;
        QTest::newRow("entry of another path: rewritten")
            << "file" << elsewhere << "this" << notRegistered << false << true;
        // The head alone, with no Exec line, is rewritten like an entry for another program.
        QTest::newRow("entry without Exec: rewritten") << "file" << head << "this" << notRegistered << false << true;
        // An entry switched off prints nothing and is kept as it is, even though it names another
        // program.
        QTest::newRow("switched off with Hidden") << "file" << elsewhere + "Hidden=true\n" << "this" << QStringList()
                                                  << false << false;
        // The desktop-specific autostart switch set to false counts as switched off too.
        QTest::newRow("switched off in GNOME")
            << "file" << elsewhere + "X-GNOME-Autostart-enabled=false\n" << "this" << QStringList() << false << false;
        // Only a true value switches it off.
        QTest::newRow("Hidden=false is on") << "file" << own + "Hidden=false\n" << "this" << enabled << false << false;
        // Keys are read from the entry's own group only.
        QTest::newRow("Hidden in another group is not the entry's")
            << "file" << own + "[Desktop Action Other]\nHidden=true\n" << "this" << enabled << false << false;
        // Anything other than a plain file in the entry's place is a failure and is left
        // untouched.
        QTest::newRow("a folder in its place") << "folder" << QByteArray() << "this" << notRegistered << true << false;
        QTest::newRow("a link in its place") << "link" << own << "this" << notRegistered << true << false;
        QTest::newRow("a link to nothing in its place")
            << "dangling link" << QByteArray() << "this" << notRegistered << true << false;
        // A program path that is not valid UTF-8 fails, whatever is at the entry path.
        QTest::newRow("program path not UTF-8") << "none" << QByteArray() << "not UTF-8" << notRegistered << true << false;
        QTest::newRow("program path not UTF-8, entry of another path")
            << "file" << elsewhere << "not UTF-8" << notRegistered << true << false;
        // An empty program file name: nothing is printed and nothing is written.
        QTest::newRow("program path unknown") << "none" << QByteArray() << "unknown" << QStringList() << false << false;
    }

    void loginItemAtLaunch()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, existing);
        QFETCH(QString, program);
        QFETCH(QStringList, lines);
        QFETCH(bool, failed);
        QFETCH(bool, registered);

        QTemporaryDir programs;
        // Names a program in its own temporary folder whose file name bytes are not valid UTF-8.
        const ProgramNotUtf8 notUtf8(programs.path());
        // "this" is the test binary, "not UTF-8" the odd file name, and anything else an empty
        // name.
        const QByteArray programFileName = program == QLatin1String("this")        ? QFile::encodeName(programPath())
                                           : program == QLatin1String("not UTF-8") ? notUtf8.fileName()
                                                                                   : QByteArray();
        // Only the "unknown" row may give an empty name.
        QCOMPARE(programFileName.isEmpty(), program == QLatin1String("unknown"));
        // No factories given, so the counting ones are used.
        Fixture fixture(programFileName, {});
        QVERIFY(TestFiles::place(fixture.entryPath(), kind, existing));
        // The link kinds point here: for "link" the existing bytes are read back from it, and for
        // the others it must still not exist afterwards.
        const QString target = fixture.dir.filePath(QStringLiteral("config/target"));
        // Drops the lines printed while the store opened in the constructor.
        fixture.out.lines.clear();
        fixture.delegate->registerLoginItem();
        const QString failure = QStringLiteral("Failed to register app for login: ");
        // The failure line comes last and has a reason after the prefix; it is removed so the
        // lines before it can be compared exactly.
        if (failed) {
            QCOMPARE(fixture.out.lines.size(), lines.size() + 1);
            QVERIFY2(fixture.out.lines.constLast().startsWith(failure), qPrintable(fixture.out.lines.constLast()));
            QVERIFY(fixture.out.lines.constLast().size() > failure.size());
            fixture.out.lines.removeLast();
        }
        QCOMPARE(fixture.out.lines, lines);
        const QFileInfo entry(fixture.entryPath());
        // A written entry is a plain file, not a link, with exactly LoginItem::entry's bytes for
        // this program.
        if (registered) {
            QVERIFY(!entry.isSymLink());
            QCOMPARE(TestFiles::read(fixture.entryPath()), LoginItem::entry(programPath()));
            // The next launch finds it and leaves it alone.
            fixture.out.lines.clear();
            // Registering again finds its own entry and only reports it.
            fixture.delegate->registerLoginItem();
            QCOMPARE(fixture.out.lines, QStringList{"Login item enabled"});
        } else {
            // What was there stays as it was: an entry the user switched off, and anything
            // written through a link or in place of a folder.
            QCOMPARE(entry.isSymLink(), kind.endsWith(QLatin1String("link")));
            QCOMPARE(entry.isDir(), kind == QLatin1String("folder"));
            // A link is read through to its target, which must still hold the original bytes.
            QCOMPARE(TestFiles::read(kind == QLatin1String("link") ? target : fixture.entryPath()), existing);
            // For the dangling link the target must not exist, so nothing was written through it.
            QVERIFY(!QFileInfo::exists(target) || kind == QLatin1String("link"));
        }
    }

    // A file where the autostart folder should be makes registering fail during a real launch.
    void aFailedLoginRegistrationIsPrintedAndLaunchGoesOn()
    {
        Fixture fixture;
        // A file where the autostart folder should be.
        TestFiles::write(fixture.autostartFolder(), "in the way");
        fixture.out.lines.clear();
        fixture.delegate->applicationDidFinishLaunching();
        const QStringList printed = fixture.out.lines;
        // "Not registered" and the failure line, nothing more.
        QCOMPARE(printed.size(), 2);
        QCOMPARE(printed.at(0), QStringLiteral("Not registered"));
        QVERIFY2(printed.at(1).startsWith(QStringLiteral("Failed to register app for login: "))
                     && printed.at(1).size() > int(qstrlen("Failed to register app for login: ")),
                 qPrintable(printed.at(1)));
        // The failure does not stop the launch: the last step still runs.
        QCOMPARE(fixture.delegate->steps.constLast(), QStringLiteral("checkForUpdates"));
    }

    // Checks the main window's title, size, position, buttons, focus rule and resizing after
    // launch.
    void theMainWindowOpensCentredWithoutTakingTheFocus()
    {
        Fixture fixture;
        fixture.delegate->applicationDidFinishLaunching();
        TovikWindow *window = fixture.delegate->tovikWindow();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Tovik"));
        // 800 by 500, or less when the screen is smaller; see mainWindowSize.
        QCOMPARE(window->size(), mainWindowSize(window));
        QVERIFY(centred(window));
        // Close and maximize only: with CustomizeWindowHint, buttons not hinted are not shown.
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        // Shown without activation, so the launch does not take the focus from another program.
        QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
        // Resizable.
        QVERIFY(window->minimumSize() != window->maximumSize());
        window->resize(900, 600);
        QCOMPARE(window->size(), QSize(900, 600));
    }

    // While the window is open a second request reuses it; once closed it is built again from
    // scratch.
    void theMainWindowIsRaisedWhileOpenAndBuiltAnewOnceClosed()
    {
        Fixture fixture;
        fixture.delegate->applicationDidFinishLaunching();
        QPointer<TovikWindow> first = fixture.delegate->tovikWindow();
        // A guarded pointer to the screen, to see that it is deleted along with the window.
        QPointer<QWidget> firstScreen = first->screen();
        // Moved and resized so the second build can be shown not to keep them.
        first->move(10, 20);
        first->resize(900, 600);
        fixture.delegate->showTovikWindow();
        // The same window, and no new screen was built.
        QCOMPARE(fixture.delegate->tovikWindow(), first.data());
        QCOMPARE(fixture.made.mainWindow.size(), 1);

        // The delegate forgets the window at once, while deletion of the window and its screen
        // comes later.
        QVERIFY(first->close());
        QCOMPARE(fixture.delegate->tovikWindow(), nullptr);
        QTRY_VERIFY(first.isNull());
        QVERIFY(firstScreen.isNull());

        // A fresh build: a second screen, the default size and centred again, so the 900 by 600
        // and the move are not kept.
        fixture.delegate->showTovikWindow();
        TovikWindow *second = fixture.delegate->tovikWindow();
        QVERIFY(second && second->isVisible());
        QCOMPARE(fixture.made.mainWindow.size(), 2);
        QCOMPARE(second->size(), mainWindowSize(second));
        QVERIFY(centred(second));
    }

    // Asks for the window before the closed one has been deleted.
    void aRequestRightAfterTheCloseBuildsANewWindow()
    {
        Fixture fixture;
        fixture.delegate->applicationDidFinishLaunching();
        QPointer<TovikWindow> first = fixture.delegate->tovikWindow();
        QVERIFY(first->close());
        // The closed window is deleted on a later turn of the loop; it is not brought back.
        fixture.delegate->showTovikWindow();
        QVERIFY(fixture.delegate->tovikWindow() != first.data());
        QTRY_VERIFY(first.isNull());
        QVERIFY(fixture.delegate->tovikWindow()->isVisible());
    }

    // Unlike the main window, the settings window is hidden on close and kept, screen and position
    // included.
    void oneSettingsWindowKeptWhereTheUserLeftIt()
    {
        Fixture fixture;
        fixture.delegate->applicationDidFinishLaunching();
        QCOMPARE(fixture.delegate->settingsWindow(), nullptr);
        fixture.delegate->settingsItemClicked();
        SettingsWindow *window = fixture.delegate->settingsWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Settings"));
        // 350 by 220, the minimum the counting factory gave its screen; equal minimum and maximum
        // make it fixed.
        QCOMPARE(window->size(), QSize(350, 220));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(centred(window));
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Unlike the main window, the settings window takes the focus.
        QTRY_COMPARE(QApplication::activeWindow(), window);

        // A second open returns the same window and builds no second screen.
        fixture.delegate->openSettingsWindow();
        QCOMPARE(fixture.delegate->settingsWindow(), window);
        QCOMPARE(fixture.made.settings.size(), 1);

        QPointer<QWidget> screen = window->screen();
        window->move(40, 60);
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        // Flushes pending deferred deletions, so a window or screen marked for deletion would be
        // gone by the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!screen.isNull());
        fixture.delegate->openSettingsWindow();
        QCOMPARE(fixture.delegate->settingsWindow(), window);
        QVERIFY(window->isVisible());
        // Reopened where the user left it, not centred again.
        QCOMPARE(window->pos(), QPoint(40, 60));
        QCOMPARE(window->screen(), screen.data());
        QCOMPARE(fixture.made.settings.size(), 1);
    }

    // The popover is built at launch with a fixed 500 by 400 size and a frameless pop-up type;
    // toggling only shows and hides it.
    void thePopoverIsBuiltOnceAndToggles()
    {
        Fixture fixture;
        fixture.delegate->applicationDidFinishLaunching();
        PopoverHost *popover = fixture.delegate->popover();
        QCOMPARE(popover->size(), QSize(500, 400));
        QCOMPARE(popover->minimumSize(), popover->maximumSize());
        QCOMPARE(popover->windowType(), Qt::Popup);
        QVERIFY(popover->windowFlags().testFlag(Qt::FramelessWindowHint));

        fixture.delegate->togglePopover();
        QVERIFY(popover->isVisible());
        fixture.delegate->togglePopover();
        QVERIFY(!popover->isVisible());
        fixture.delegate->togglePopover();
        QVERIFY(popover->isVisible());
        // Still the same popover and one screen built, so toggling never rebuilds.
        QCOMPARE(fixture.delegate->popover(), popover);
        QCOMPARE(fixture.made.popover.size(), 1);
        // Closed before the fixture ends.
        popover->close();
    }

    // Nothing else (no frame, no shadow without a compositor) sets the pop-up apart from a
    // window of the same colour behind it.
    void thePopoverHasAnEdgeInLightAndDark_data()
    {
        // One row per palette; both must show the edge.
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << TestPalettes::light();
        QTest::newRow("dark") << TestPalettes::dark();
    }

    void thePopoverHasAnEdgeInLightAndDark()
    {
        QFETCH(QPalette, palette);
        Fixture fixture;
        fixture.delegate->applicationDidFinishLaunching();
        PopoverHost *popover = fixture.delegate->popover();
        popover->setPalette(palette);
        // Activated so the screen's geometry is final before it is compared.
        popover->layout()->activate();
        // The screen is inset by one pixel on each side: for 500 by 400 it covers (1, 1) to 498 by
        // 398, leaving a one-pixel edge all round.
        QCOMPARE(popover->screen()->geometry(), QRect(QPoint(), popover->size()).adjusted(1, 1, -1, -1));
        const QImage image = WidgetGrab::shown(popover);
        const QColor window = palette.color(QPalette::Window);
        // The middle of each edge, half a pixel in from the border: top, left, right and bottom of
        // the 500 by 400 pop-up.
        for (const QPointF &edge : {QPointF(250, 0.5), QPointF(0.5, 200), QPointF(499.5, 200), QPointF(250, 399.5)})
            QVERIFY2(SystemColors::contrastRatio(WidgetGrab::at(image, edge), window) > 1.2, qPrintable(QString::number(edge.x())));
    }

    // A press outside closes the popover, and an icon click that is part of the same gesture must
    // not reopen it.
    void aPressOutsideClosesThePopoverWithoutReopeningItFromTheIcon()
    {
        Fixture fixture;
        fixture.delegate->applicationDidFinishLaunching();
        PopoverHost *popover = fixture.delegate->popover();
        // An icon at the top of the screen, far from where the popover opens.
        const QRect icon(1000, 0, 22, 22);
        popover->showBelow(icon);
        QVERIFY(popover->isVisible());
        // The press on the icon reaches the pop-up first, outside it, and closes it.
        const QPoint onIcon = popover->mapFromGlobal(icon.center());
        QTest::mousePress(popover, Qt::LeftButton, Qt::NoModifier, onIcon);
        QVERIFY(!popover->isVisible());
        popover->showBelow(icon);
        // The click on the icon that follows the closing press is ignored.
        QVERIFY(!popover->isVisible());
        // The next click on the icon opens it again.
        popover->showBelow(icon);
        QVERIFY(popover->isVisible());

        // Any other press or key after the closing press is another gesture, however soon it
        // comes: closing the popover, working the menu and clicking the icon at once opens it.
        QTest::mousePress(popover, Qt::LeftButton, Qt::NoModifier, onIcon);
        QVERIFY(!popover->isVisible());
        // A separate widget, to deliver an unrelated press or key.
        QWidget elsewhere;
        // A press in another widget ends the gesture, so the next show is not ignored.
        QTest::mousePress(&elsewhere, Qt::RightButton);
        popover->showBelow(icon);
        QVERIFY(popover->isVisible());
        QTest::mousePress(popover, Qt::LeftButton, Qt::NoModifier, onIcon);
        // A key does the same.
        QTest::keyClick(&elsewhere, Qt::Key_Escape);
        popover->showBelow(icon);
        QVERIFY(popover->isVisible());

        // A press elsewhere closes it too, and a click on the icon then opens it.
        QTest::mousePress(popover, Qt::LeftButton, Qt::NoModifier, popover->mapFromGlobal(QPoint(5, 700)));
        QVERIFY(!popover->isVisible());
        popover->showBelow(icon);
        QVERIFY(popover->isVisible());
        popover->close();
    }

    // The expected numbers follow from a 500 by 400 content: x is the icon's QRect::center() less
    // 250, clamped into the available area; y is just below the icon's bottom, or 400 above its
    // top near the bottom.
    void popoverPlacement_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");

        const QRect screen(0, 0, 1280, 800);
        // Centre x is (600 + 621) / 2 = 610, and 610 - 250 = 360; the icon's bottom() is 25, so
        // the top is 26.
        QTest::newRow("below an icon in a top panel")
            << QRect(600, 4, 22, 22) << QPoint() << QRect(0, 0, 1280, 800) << QPoint(360, 26);
        // The available area starts at 30, so the popover starts there rather than at 26.
        QTest::newRow("below the panel's reserved strip")
            << QRect(600, 4, 22, 22) << QPoint() << QRect(0, 30, 1280, 770) << QPoint(360, 30);
        // The icon's top is 774, so the popover ends there: 774 - 400 = 374.
        QTest::newRow("above an icon in a bottom panel")
            << QRect(600, 774, 22, 22) << QPoint() << screen << QPoint(360, 374);
        // The available area ends at 770, so 770 - 400 = 370.
        QTest::newRow("above the bottom panel's reserved strip")
            << QRect(600, 774, 22, 22) << QPoint() << QRect(0, 0, 1280, 770) << QPoint(360, 370);
        // Centre 1260 - 250 = 1010 would overflow; clamped to 1280 - 500 = 780.
        QTest::newRow("kept inside at the right edge")
            << QRect(1250, 4, 22, 22) << QPoint() << screen << QPoint(780, 26);
        // Centre 12 - 250 is negative; clamped to 0.
        QTest::newRow("kept inside at the left edge") << QRect(2, 4, 22, 22) << QPoint() << screen << QPoint(0, 26);
        // With no icon geometry the pointer is used: x is 640 - 250 = 390, y one pixel below the
        // pointer.
        QTest::newRow("at the pointer without geometry")
            << QRect() << QPoint(640, 10) << screen << QPoint(390, 11);
        // Near the bottom it goes above: 790 - 400 = 390.
        QTest::newRow("above the pointer near the bottom")
            << QRect() << QPoint(640, 790) << screen << QPoint(390, 390);
        // Clamped into the second screen's area: 2510 - 250 = 2260 lies between 1280 and 2700.
        QTest::newRow("second screen to the right")
            << QRect(2500, 4, 22, 22) << QPoint() << QRect(1280, 0, 1920, 1080) << QPoint(2260, 26);
        // Too small for 500 by 400: the popover keeps the area's top left.
        QTest::newRow("screen smaller than the popover keeps its top left")
            << QRect(100, 4, 22, 22) << QPoint() << QRect(0, 0, 400, 300) << QPoint(0, 0);
    }

    void popoverPlacement()
    {
        QFETCH(QRect, icon);
        QFETCH(QPoint, pointer);
        QFETCH(QRect, available);
        QFETCH(QPoint, expected);
        // placement is static, so the rules are checked with no popover built.
        QCOMPARE(PopoverHost::placement(icon, pointer, PopoverHost::contentSize, available), expected);
    }

    // The right-click menu has five entries; its actions lead to the main window and the settings
    // window.
    void theMenuHasItsFiveEntriesAndLeadsToTheWindows()
    {
        Fixture fixture;
        fixture.delegate->applicationDidFinishLaunching();
        fixture.delegate->tovikWindow()->close();

        // The menu opens as the application's active pop-up, where the test finds it.
        fixture.delegate->showCustomMenu();
        auto *menu = qobject_cast<StatusMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        QStringList titles;
        for (QAction *action : actions)
            titles << (action->isSeparator() ? QStringLiteral("---") : action->text());
        QCOMPARE(titles, (QStringList{"Tovik Window", "---", "Settings", "---", "Quit"}));
        // Quit alone has Ctrl+Q, shown in the menu as well.
        QCOMPARE(actions.at(4)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QVERIFY(actions.at(4)->isShortcutVisibleInContextMenu());
        QVERIFY(actions.at(0)->shortcut().isEmpty() && actions.at(2)->shortcut().isEmpty());

        QPointer<StatusMenu> first = menu;
        // Triggering an action does not close the menu, so the test closes it; the closed menu is
        // then deleted.
        actions.at(0)->trigger();
        menu->close();
        QTRY_VERIFY(first.isNull());
        QVERIFY(fixture.delegate->tovikWindow() && fixture.delegate->tovikWindow()->isVisible());

        // Each right click builds a new menu.
        fixture.delegate->showCustomMenu();
        menu = qobject_cast<StatusMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->actions().at(2)->trigger();
        menu->close();
        QVERIFY(fixture.delegate->settingsWindow() && fixture.delegate->settingsWindow()->isVisible());

        // After the menu closed, a left click toggles the popover again.
        fixture.delegate->togglePopover();
        QVERIFY(fixture.delegate->popover()->isVisible());
        fixture.delegate->popover()->close();
    }

    void everyLeftPressTogglesThePopover_data()
    {
        // Activation reasons emitted in order, with the expected state of the popover and the menu
        // after them.
        QTest::addColumn<QList<int>>("reasons");
        QTest::addColumn<bool>("popoverShown");
        QTest::addColumn<bool>("menuShown");
        QTest::newRow("click") << QList<int>{QSystemTrayIcon::Trigger} << true << false;
        // A quick second click comes as a double click: it closes the popover again.
        QTest::newRow("double click")
            << QList<int>{QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick} << false << false;
        // A right click opens the menu and leaves the popover hidden.
        QTest::newRow("right click") << QList<int>{QSystemTrayIcon::Context} << false << true;
        // A middle click does nothing.
        QTest::newRow("middle click") << QList<int>{QSystemTrayIcon::MiddleClick} << false << false;
    }

    void everyLeftPressTogglesThePopover()
    {
        QFETCH(QList<int>, reasons);
        QFETCH(bool, popoverShown);
        QFETCH(bool, menuShown);
        Fixture fixture;
        fixture.delegate->applicationDidFinishLaunching();
        // Emitted directly, so no real tray click is needed.
        for (const int reason : std::as_const(reasons))
            emit fixture.delegate->statusItem()->activated(QSystemTrayIcon::ActivationReason(reason));
        QCOMPARE(fixture.delegate->popover()->isVisible(), popoverShown);
        QCOMPARE(qobject_cast<StatusMenu *>(QApplication::activePopupWidget()) != nullptr, menuShown);
        // Closes whatever pop-up is left, popover or menu.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    // A menu of its own, outside any delegate: its fifth action only emits quitRequested, once.
    void quitIsAskedOfTheApplication()
    {
        StatusMenu menu;
        QSignalSpy quit(&menu, &StatusMenu::quitRequested);
        menu.actions().at(4)->trigger();
        QCOMPARE(quit.size(), 1);
    }

    // With the standard factories every container holds its real screen, and the sizes still hold.
    void tovikScreensFillTheContainers()
    {
        Fixture fixture(programPath(), ScreenFactories::standard());
        fixture.delegate->applicationDidFinishLaunching();
        fixture.delegate->openSettingsWindow();
        QVERIFY(qobject_cast<PopoverView *>(fixture.delegate->popover()->screen()));
        QVERIFY(qobject_cast<TovikScreen *>(fixture.delegate->tovikWindow()->screen()));
        QVERIFY(qobject_cast<SettingsView *>(fixture.delegate->settingsWindow()->screen()));
        QCOMPARE(fixture.delegate->popover()->size(), QSize(500, 400));
        QCOMPARE(fixture.delegate->tovikWindow()->size(), mainWindowSize(fixture.delegate->tovikWindow()));
        // The settings window takes its width from SettingsView::viewWidth and stays fixed.
        QCOMPARE(fixture.delegate->settingsWindow()->width(), SettingsView::viewWidth);
        QCOMPARE(fixture.delegate->settingsWindow()->minimumSize(), fixture.delegate->settingsWindow()->maximumSize());
    }

    // A click on the update message opens the page; a click on the icon that also comes as a
    // message click opens nothing and shows the popover instead.
    void aNewerBuildIsShownAndItsPageOpenedOnAClick_data()
    {
        QTest::addColumn<bool>("onTheIcon");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<bool>("popoverShown");
        QTest::newRow("click on the message") << false << QStringList{"https://tovik.example/1.4"} << false;
        // An XEmbed tray reports a press on the icon as a click on the message as well, and at
        // once as the icon's click.
        QTest::newRow("click on the icon while the message shows") << true << QStringList() << true;
    }

    void aNewerBuildIsShownAndItsPageOpenedOnAClick()
    {
        QFETCH(bool, onTheIcon);
        QFETCH(QStringList, opened);
        QFETCH(bool, popoverShown);
        Fixture fixture;
        fixture.delegate->applicationDidFinishLaunching();
        // Announces a newer version with the page to open.
        emit fixture.delegate->updater()->updateAvailable(QStringLiteral("1.4.0"),
                                                          QUrl(QStringLiteral("https://tovik.example/1.4")));
        StatusItem *item = fixture.delegate->statusItem();
        emit item->messageClicked();
        if (onTheIcon)
            emit item->activated(QSystemTrayIcon::Trigger);
        // Delivers the calls posted to the item, so both clicks have been seen before anything is
        // decided.
        QCoreApplication::sendPostedEvents(item, QEvent::MetaCall);
        // The page is opened only for a click on the message alone.
        QCOMPARE(fixture.opener.opened, opened);
        QCOMPARE(fixture.delegate->popover()->isVisible(), popoverShown);
        fixture.delegate->popover()->close();
    }

    // With no tray there is no status item and the main window shows a button; the icon comes and
    // stays with the tray, and the button goes when it does.
    void theTrayIconComesWithTheFirstTrayAndTheWindowOffersItsMenuWithout()
    {
        Fixture fixture(programPath(), {}, false);
        fixture.delegate->applicationDidFinishLaunching();
        QVERIFY(!fixture.delegate->statusItem());
        TovikWindow *window = fixture.delegate->tovikWindow();
        QVERIFY(window->traylessButton()->isVisible());
        // In the lower right corner, below the screen.
        const QRect button(window->traylessButton()->mapTo(window, QPoint(0, 0)), window->traylessButton()->size());
        // Within eight pixels of the window's lower right corner; the message gives the button's
        // corner.
        QVERIFY2(window->height() - button.bottom() <= 8 && window->width() - button.right() <= 8,
                 qPrintable(QStringLiteral("%1,%2").arg(button.right()).arg(button.bottom())));
        // Does not overlap the screen's geometry.
        QVERIFY(!button.intersects(window->screen()->geometry()));

        // A tray comes up later: the icon is made then, with its menu, and the button goes.
        fixture.tray.setPresent(true);
        StatusItem *item = fixture.delegate->statusItem();
        QVERIFY(item);
        QVERIFY(item->isVisible());
        QCOMPARE(item->contextMenu(), item->menu());
        QVERIFY(!window->traylessButton()->isVisible());

        // The tray goes away: the button is back, and the icon waits for the next tray.
        fixture.tray.setPresent(false);
        QVERIFY(window->traylessButton()->isVisible());
        // The tray going away keeps the icon object, ready for the next tray.
        QCOMPARE(fixture.delegate->statusItem(), item);
        fixture.tray.setPresent(true);
        // The tray coming back reuses that icon.
        QCOMPARE(fixture.delegate->statusItem(), item);
        QVERIFY(!window->traylessButton()->isVisible());

        // A main window built while a tray shows has no button.
        window->close();
        fixture.delegate->showTovikWindow();
        QVERIFY(!fixture.delegate->tovikWindow()->traylessButton()->isVisible());
    }

    // Without a tray the button's menu replaces the icon: the popover, Settings and Quit.
    void withoutATrayTheMainWindowLeadsToThePopoverSettingsAndQuit()
    {
        Fixture fixture(programPath(), {}, false);
        fixture.delegate->applicationDidFinishLaunching();
        QSignalSpy quit(fixture.delegate.get(), &AppDelegate::quitRequested);
        TovikWindow *window = fixture.delegate->tovikWindow();
        QMenu *menu = window->traylessButton()->menu();
        QVERIFY(menu);
        QStringList titles;
        for (QAction *action : menu->actions())
            titles << (action->isSeparator() ? QStringLiteral("---") : action->text());
        QCOMPARE(titles, (QStringList{"Recent Links", "---", "Settings", "---", "Quit"}));
        QCOMPARE(menu->actions().at(4)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

        // The popover's screen, with its scan and its "Add new link", next to the button.
        menu->actions().at(0)->trigger();
        PopoverHost *popover = fixture.delegate->popover();
        QVERIFY(popover->isVisible());
        const QRect button(window->traylessButton()->mapToGlobal(QPoint(0, 0)), window->traylessButton()->size());
        // Above, below or anywhere else off the button.
        QVERIFY2(popover->geometry().bottom() < button.top() || popover->geometry().top() > button.bottom()
                     || !popover->geometry().intersects(button),
                 "the popover covers the button");
        popover->close();

        menu->actions().at(2)->trigger();
        QVERIFY(fixture.delegate->settingsWindow() && fixture.delegate->settingsWindow()->isVisible());
        menu->actions().at(4)->trigger();
        // Waits, since the request may reach the delegate on a later turn of the loop.
        QTRY_COMPARE(quit.size(), 1);
    }

    // The status item's menu is rebuilt each time it is about to show: old actions are deleted and
    // new ones work.
    void thePublishedMenuIsMadeAfreshEachTimeItOpens()
    {
        Fixture fixture;
        fixture.delegate->applicationDidFinishLaunching();
        QSignalSpy quit(fixture.delegate.get(), &AppDelegate::quitRequested);
        StatusItem *item = fixture.delegate->statusItem();
        auto *menu = qobject_cast<StatusMenu *>(item->contextMenu());
        QVERIFY(menu);
        // Guarded pointers, to see each old action deleted.
        const QList<QPointer<QAction>> before(menu->actions().cbegin(), menu->actions().cend());

        // Emitted by hand, as the tray would before showing the menu.
        emit menu->aboutToShow();
        QStringList titles;
        for (QAction *action : menu->actions())
            titles << (action->isSeparator() ? QStringLiteral("---") : action->text());
        QCOMPARE(titles, (QStringList{"Tovik Window", "---", "Settings", "---", "Quit"}));
        for (const QPointer<QAction> &old : before)
            QVERIFY(old.isNull());

        // Closed so the first action has to build the window again.
        fixture.delegate->tovikWindow()->close();
        menu->actions().at(0)->trigger();
        QVERIFY(fixture.delegate->tovikWindow() && fixture.delegate->tovikWindow()->isVisible());
        menu->actions().at(2)->trigger();
        QVERIFY(fixture.delegate->settingsWindow() && fixture.delegate->settingsWindow()->isVisible());
        menu->actions().at(4)->trigger();
        QTRY_COMPARE(quit.size(), 1);
    }

    // One row per window; Ctrl+Q must work from each.
    void ctrlQQuitsFromEveryWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << QStringLiteral("main");
        QTest::newRow("settings window") << QStringLiteral("settings");
        QTest::newRow("popover") << QStringLiteral("popover");
    }

    // Real screens, so the shortcut is handled by what the user would have focused.
    void ctrlQQuitsFromEveryWindow()
    {
        QFETCH(QString, window);
        Fixture fixture(programPath(), ScreenFactories::standard());
        fixture.delegate->applicationDidFinishLaunching();
        QSignalSpy quit(fixture.delegate.get(), &AppDelegate::quitRequested);
        QWidget *target = fixture.delegate->tovikWindow();
        if (window == QLatin1String("settings")) {
            fixture.delegate->openSettingsWindow();
            target = fixture.delegate->settingsWindow();
        } else if (window == QLatin1String("popover")) {
            fixture.delegate->togglePopover();
            target = fixture.delegate->popover();
        }
        // Activated by hand, since the main window shows without activating; the wait makes the
        // key go to it.
        target->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(target));
        // Ctrl+Q must reach the delegate as one quit request.
        QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
        QTRY_COMPARE(quit.size(), 1);
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    // The icon is a mask in grey only, with enough pixels drawn to be seen and enough left clear
    // to show a shape.
    void theTrayIconIsTheMonochromeSymbol()
    {
        Fixture fixture;
        fixture.delegate->applicationDidFinishLaunching();
        StatusItem *item = fixture.delegate->statusItem();
        QCOMPARE(item->toolTip(), QStringLiteral("Tovik"));
        QVERIFY(item->icon().isMask());
        const QImage image = item->icon().pixmap(22).toImage();
        QVERIFY(!image.isNull());
        // Some pixels drawn, most left clear; no colour but grey.
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 0)
                    continue;
                ++drawn;
                // Red, green and blue differ by less than 3, so the pixel is grey.
                QVERIFY(qAbs(pixel.red() - pixel.green()) < 3 && qAbs(pixel.green() - pixel.blue()) < 3);
            }
        }
        // At 22 px the count must lie between 20 and 22 * 22 * 3 / 4 = 363.
        QVERIFY2(drawn > 20 && drawn < image.width() * image.height() * 3 / 4, qPrintable(QString::number(drawn)));
    }

    void theTrayIconReadsOnLightAndDarkPanels_data()
    {
        // Four icon sizes on a light and a dark panel: eight rows.
        QTest::addColumn<int>("size");
        QTest::addColumn<QColor>("panel");
        for (const int size : {16, 22, 24, 32}) {
            for (const char *panel : {"#f0f0f0", "#2b2b2b"})
                QTest::addRow("%d px on %s", size, panel) << size << QColor(QString::fromLatin1(panel));
        }
    }

    // The icon is painted onto the panel colour, then its mostly opaque pixels are counted where
    // they stand out from the panel.
    void theTrayIconReadsOnLightAndDarkPanels()
    {
        QFETCH(int, size);
        QFETCH(QColor, panel);
        // The icon on the panel, as the tray draws it.
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(panel);
        {
            // Scoped so painting ends before the image is read.
            QPainter painter(&image);
            painter.drawPixmap(0, 0, StatusItem::symbolIcon().pixmap(size));
        }
        // The pixels of the symbol that stand out from the panel at 3:1 or more, its strokes or
        // their edge: they must trace the two links and the plus, whose strokes together run
        // several times the icon's side, not a few corners of a faint rim.
        const QImage mask = StatusItem::symbolIcon().pixmap(size).toImage();
        int legible = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Pixels below half opacity belong to the rim or the background.
                if (mask.pixelColor(x, y).alpha() < 128)
                    continue;
                // WCAG contrast of 3:1 against the panel.
                if (SystemColors::contrastRatio(image.pixelColor(x, y), panel) >= 3.0)
                    ++legible;
            }
        }
        // At 22 px at least 22 * 7 / 2 = 77 pixels must reach 3:1.
        QVERIFY2(legible >= size * 7 / 2,
                 qPrintable(QStringLiteral("%1 pixels at 3:1").arg(legible)));
    }
};

// Builds the application object and runs every test slot, with cleanup after each.
QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
