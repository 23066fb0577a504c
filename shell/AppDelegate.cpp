/*
 * Creates the application's shared objects and windows and wires them together. The constructor
 * builds the database store first, then the view models, screen capture, toasts, updater and drag
 * model. applicationDidFinishLaunching(), which runs once, sets up usage events, the popover, the
 * tray icon, the drag and drop panels and the mouse monitors, and shows the main window. It then
 * registers the login item and starts an update check. Setup may supply an opener and a tray
 * watch; otherwise desktop ones are used. Menus, shortcuts and windows call back into quit,
 * settings and main-window handlers here.
 */
#include "shell/AppDelegate.h"

#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/DatabaseService.h"
#include "library/LinkViewModel.h"
#include "platform/Console.h"
#include "platform/DataFolder.h"
#include "platform/DesktopTrayWatch.h"
#include "platform/QRViewModel.h"
#include "platform/Updater.h"
#include "platform/UsageEvents.h"
#include "shell/DesktopScreenCapture.h"
#include "shell/DragDropViewModel.h"
#include "shell/DragPanel.h"
#include "shell/DragWatch.h"
#include "shell/DropPanel.h"
#include "shell/PopoverHost.h"
#include "shell/SettingsWindow.h"
#include "shell/StatusItem.h"
#include "shell/StatusMenu.h"
#include "shell/TovikWindow.h"

#include <QApplication>
#include <QCursor>
#include <QShortcut>

AppDelegate::Setup AppDelegate::Setup::standard()
{
    return {DataFolder::path(), nullptr, LoginItem(), BundleInfo(), ScreenFactories::standard(), nullptr, nullptr};
}

// These initialisers read m_setup and m_desktopTrayWatch, so those members must be declared before
// m_opener and m_trayWatch.
AppDelegate::AppDelegate(Setup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_opener(m_setup.opener ? m_setup.opener : &m_desktopOpener)
    , m_desktopTrayWatch(m_setup.trayWatch ? nullptr : std::make_unique<DesktopTrayWatch>())
    , m_trayWatch(m_setup.trayWatch ? m_setup.trayWatch : m_desktopTrayWatch.get())
{
    // The store comes first: opening it creates the tables and runs the migrations.
    m_store = std::make_unique<DatabaseService>(m_setup.dataFolder);
    m_linkViewModel = std::make_unique<LinkViewModel>(m_store->dbQueue(), m_opener, &m_fileDialogs);
    m_categoryViewModel = std::make_unique<CategoryViewModel>(m_store->dbQueue(), m_setup.settings);
    m_screenCapture = std::make_unique<DesktopScreenCapture>();
    m_qrViewModel = std::make_unique<QRViewModel>(m_screenCapture.get());
    m_toastCenter = std::make_unique<ToastCenter>();
    m_updater = std::make_unique<Updater>(m_setup.bundleInfo);
    // Connected before any check starts, so no result is missed.
    connect(m_updater.get(), &Updater::updateAvailable, this, &AppDelegate::showUpdateMessage);
    m_dragViewModel = std::make_unique<DragDropViewModel>();
}

AppDelegate::~AppDelegate()
{
    // Windows, panels and the tray go before the shared objects they show.
    delete m_tovikWindow.data();
    m_settingsWindow.reset();
    m_dragWatch.reset();
    m_dropPanel.reset();
    m_dragPanel.reset();
    m_popover.reset();
    m_statusItem.reset();
}

TovikWindow *AppDelegate::tovikWindow() const
{
    return m_tovikWindow;
}

Environment AppDelegate::environment() const
{
    // The settings environment below is the same without the QR view model.
    return {m_linkViewModel.get(), m_categoryViewModel.get(), m_qrViewModel.get(), m_toastCenter.get()};
}

Environment AppDelegate::settingsEnvironment() const
{
    return {m_linkViewModel.get(), m_categoryViewModel.get(), nullptr, m_toastCenter.get()};
}

void AppDelegate::applicationDidFinishLaunching()
{
    Q_ASSERT(!m_launched);
    m_launched = true;
    // Configured before the first log(), so the opening event reaches the file.
    configureUsageEvents();
    UsageEvents::log(QStringLiteral("application_did_open"));
    setupPopover();
    setupStatusItem();
    // Returns early when no tray icon was made; trayPresenceChanged() runs it again later.
    setupStatusItemButton();
    setupDragPanel();
    setupDropPanel();
    setupMouseMonitors();
    showTovikWindow();
    registerLoginItem();
    checkForUpdates();
}

void AppDelegate::configureUsageEvents()
{
    UsageEvents::configure(m_setup.dataFolder);
}

void AppDelegate::setupPopover()
{
    m_popover = std::make_unique<PopoverHost>(m_setup.screens.popover, environment());
    addQuitShortcut(m_popover.get());
    // A right click on the icon while the popover is open closes the popover and, like any
    // right click on the icon, opens the menu.
    connect(m_popover.get(), &PopoverHost::closedByPress, this,
            [this](const QPoint &at, Qt::MouseButton button) {
                // The call is queued and runs after the current press is handled;
                // showMenuUnlessShown() then skips a menu that the icon's own right click already
                // opened.
                if (button == Qt::RightButton && m_statusItem && m_statusItem->geometry().contains(at))
                    QMetaObject::invokeMethod(this, &AppDelegate::showMenuUnlessShown, Qt::QueuedConnection);
            });
    // The scan starts in the popover, which steps aside while the user picks a region.
    m_screenCapture->setHostWindow(m_popover.get());
}

void AppDelegate::setupStatusItem()
{
    // Without a tray the icon is made when one comes up: see trayPresenceChanged.
    connect(m_trayWatch, &TrayWatch::presentChanged, this, &AppDelegate::trayPresenceChanged, Qt::UniqueConnection);
    // UniqueConnection keeps repeated calls from trayPresenceChanged() from adding a second
    // connection.
    if (m_trayWatch->present() && !m_statusItem)
        m_statusItem = std::make_unique<StatusItem>();
}

void AppDelegate::setupStatusItemButton()
{
    if (!m_statusItem)
        return;
    connect(m_statusItem.get(), &StatusItem::leftClicked, this, [this] { handleStatusButtonClick(false); });
    connect(m_statusItem.get(), &StatusItem::rightClicked, this, [this] { handleStatusButtonClick(true); });
    connect(m_statusItem.get(), &StatusItem::messageBalloonClicked, this, [this] {
        // m_updateLink is set by showUpdateMessage(); before any update is found it is invalid,
        // and the click does nothing.
        if (m_updateLink.isValid())
            m_opener->openUrl(QString::fromUtf8(m_updateLink.toEncoded()));
    });
    connectMenu(m_statusItem->menu());
    m_statusItem->setupButton();
}

void AppDelegate::trayPresenceChanged(bool present)
{
    if (m_tovikWindow)
        m_tovikWindow->setTrayPresent(present);
    // Only the first appearance of a tray creates the icon; a tray that goes away leaves it in
    // place.
    if (present && !m_statusItem) {
        setupStatusItem();
        setupStatusItemButton();
    }
}

void AppDelegate::setupDragPanel()
{
    m_dragPanel = std::make_unique<DragPanel>();
}

void AppDelegate::setupDropPanel()
{
    m_dropPanel = std::make_unique<DropPanel>(m_dragViewModel.get(), m_linkViewModel.get());
}

void AppDelegate::setupMouseMonitors()
{
    // Needs both panels, so it runs after setupDragPanel() and setupDropPanel().
    m_dragWatch = std::make_unique<DragWatch>(m_dragPanel.get(), m_dropPanel.get());
    // Without X11 there are no global mouse events: the drop zone then never comes up by itself.
    m_dragWatch->setupMouseMonitors();
}

void AppDelegate::registerLoginItem()
{
    switch (m_setup.loginItem.status()) {
    case LoginItem::Status::notRegistered:
        Console::printLine(QStringLiteral("Not registered"));
        // An empty optional means registration succeeded; otherwise it holds the failure text.
        if (const std::optional<QString> failure = m_setup.loginItem.registerApp())
            Console::printLine(QStringLiteral("Failed to register app for login: ") + *failure);
        break;
    case LoginItem::Status::enabled:
        Console::printLine(QStringLiteral("Login item enabled"));
        break;
    // Neither status prints anything or tries to register.
    case LoginItem::Status::requiresApproval:
    case LoginItem::Status::notFound:
        break;
    }
}

void AppDelegate::checkForUpdates()
{
    m_updater->checkForUpdates();
}

void AppDelegate::handleStatusButtonClick(bool rightButton)
{
    if (rightButton)
        showCustomMenu();
    else
        togglePopover();
}

void AppDelegate::showCustomMenu()
{
    if (!m_statusItem)
        return;
    // A new menu for each click, deleted when it closes.
    auto *menu = new StatusMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connectMenu(menu);
    menu->popup(QCursor::pos());
}

void AppDelegate::showMenuUnlessShown()
{
    if (!qobject_cast<StatusMenu *>(QApplication::activePopupWidget()))
        showCustomMenu();
}

void AppDelegate::connectMenu(StatusMenu *menu)
{
    connect(menu, &StatusMenu::tovikWindowRequested, this, &AppDelegate::showTovikWindow);
    connect(menu, &StatusMenu::settingsRequested, this, &AppDelegate::settingsItemClicked);
    connect(menu, &StatusMenu::quitRequested, this, &AppDelegate::quit);
}

void AppDelegate::addQuitShortcut(QWidget *window)
{
    // Parented to the window, so it acts while that window has focus and goes away with it.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window);
    connect(shortcut, &QShortcut::activated, this, &AppDelegate::quit);
}

void AppDelegate::quit()
{
    // Queued: quitRequested is emitted after the menu or shortcut handler that called quit() has
    // returned.
    QMetaObject::invokeMethod(this, &AppDelegate::quitRequested, Qt::QueuedConnection);
}

void AppDelegate::togglePopover()
{
    if (!m_statusItem || !m_popover)
        return;
    if (m_popover->isVisible())
        m_popover->close();
    else
        m_popover->showBelow(m_statusItem->geometry());
}

void AppDelegate::showTovikWindow()
{
    // There is one main window at a time; asking again brings it to the front.
    if (m_tovikWindow) {
        m_tovikWindow->orderFront();
        return;
    }
    auto *window = new TovikWindow(m_setup.screens.mainWindow, environment());
    window->setTrayPresent(m_trayWatch->present());
    addQuitShortcut(window);
    connect(window, &TovikWindow::popoverRequested, this, [this](const QRect &anchor) {
        if (m_popover)
            m_popover->showBelow(anchor);
    });
    connect(window, &TovikWindow::settingsRequested, this, &AppDelegate::settingsItemClicked);
    connect(window, &TovikWindow::quitRequested, this, &AppDelegate::quit);
    window->center();
    m_tovikWindow = window;
    connect(window, &TovikWindow::closing, this, [this, window] {
        // Clears the pointer only if it still names this window, so a newer window stays tracked.
        if (m_tovikWindow == window)
            m_tovikWindow = nullptr;
    });
    window->orderFront();
}

void AppDelegate::settingsItemClicked()
{
    openSettingsWindow();
}

void AppDelegate::openSettingsWindow()
{
    // The settings window is made once and kept for later requests.
    if (!m_settingsWindow) {
        m_settingsWindow = std::make_unique<SettingsWindow>(m_setup.screens.settings, settingsEnvironment());
        addQuitShortcut(m_settingsWindow.get());
    }
    m_settingsWindow->orderFrontAndActivate();
}

void AppDelegate::showUpdateMessage(const QString &version, const QUrl &link)
{
    // The link is kept even when no balloon is shown.
    m_updateLink = link;
    if (m_statusItem && m_statusItem->isVisible())
        m_statusItem->showMessage(QStringLiteral("Tovik %1 is available").arg(version),
                                  QStringLiteral("Click here to see what is new and download it."));
}
