#pragma once

#include "interface/CsvFileDialogs.h"
#include "interface/Environment.h"
#include "platform/BundleInfo.h"
#include "platform/LinkOpener.h"
#include "platform/LoginItem.h"
#include "shell/ScreenFactories.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class CategoryViewModel;
class DatabaseService;
class DesktopScreenCapture;
class DragDropViewModel;
class DragPanel;
class DragWatch;
class DropPanel;
class LinkViewModel;
class PopoverHost;
class QRViewModel;
class QSettings;
class SettingsWindow;
class StatusItem;
class StatusMenu;
class ToastCenter;
class TrayWatch;
class TovikWindow;
class Updater;

// The root of the running application. Its constructor opens the store and makes the shared
// objects, once; the launch then builds the popover, the tray icon, the drag watch's panels
// and monitors and the main window, registers the login item and checks for updates. Every
// window, panel and menu comes from here, and every screen gets the shared objects made here.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    // What the delegate is built on.
    struct Setup
    {
        // Where db.sqlite and the usage log live.
        QString dataFolder;
        // Where the remembered category is kept (not owned); nullptr: Tovik's own settings.
        QSettings *settings = nullptr;
        LoginItem loginItem;
        BundleInfo bundleInfo;
        ScreenFactories screens;
        // Opens links and the update's page (not owned); nullptr: the desktop's.
        LinkOpener *opener = nullptr;
        // Tells when the desktop has a tray (not owned); nullptr: the desktop's own.
        TrayWatch *trayWatch = nullptr;

        // The user's folders, this build and Tovik's screens.
        static Setup standard();
    };

    // Opens the store first; throws DatabaseSetupError when it cannot be opened.
    explicit AppDelegate(Setup setup, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Runs the launch steps, once.
    void applicationDidFinishLaunching();

    // A left click on the tray icon.
    void togglePopover();
    // A right click on the tray icon that the tray left to us: a new menu under the pointer.
    void showCustomMenu();
    // Shows the main window, building a new one when none is open.
    virtual void showTovikWindow();
    void settingsItemClicked();
    void openSettingsWindow();

    // "Quit", from a menu or Ctrl+Q: signals quitRequested once the menu or key is done with.
    void quit();

    StatusItem *statusItem() const { return m_statusItem.get(); }
    PopoverHost *popover() const { return m_popover.get(); }
    DragPanel *dragPanel() const { return m_dragPanel.get(); }
    DropPanel *dropPanel() const { return m_dropPanel.get(); }
    TovikWindow *tovikWindow() const;
    SettingsWindow *settingsWindow() const { return m_settingsWindow.get(); }
    DragWatch *dragWatch() const { return m_dragWatch.get(); }
    LinkViewModel *linkViewModel() const { return m_linkViewModel.get(); }
    CategoryViewModel *categoryViewModel() const { return m_categoryViewModel.get(); }
    QRViewModel *qrViewModel() const { return m_qrViewModel.get(); }
    ToastCenter *toastCenter() const { return m_toastCenter.get(); }
    Updater *updater() const { return m_updater.get(); }
    TrayWatch *trayWatch() const { return m_trayWatch; }
    DragDropViewModel *dragViewModel() const { return m_dragViewModel.get(); }
    DatabaseService *store() const { return m_store.get(); }

    // What the popover and the main window are given, and what the settings window is given.
    Environment environment() const;
    Environment settingsEnvironment() const;

signals:
    // The user asked Tovik to end; the application ends its event loop.
    void quitRequested();

protected:
    // The launch steps, in their order.
    virtual void configureUsageEvents();
    virtual void setupPopover();
    // Makes the tray icon once the desktop has a tray: at once when it has one, or when one
    // comes up later (the tray icon cannot move to a kind of tray that came after it was made).
    virtual void setupStatusItem();
    virtual void setupStatusItemButton();
    virtual void setupDragPanel();
    virtual void setupDropPanel();
    virtual void setupMouseMonitors();
    virtual void registerLoginItem();
    virtual void checkForUpdates();

private:
    void handleStatusButtonClick(bool rightButton);
    void showUpdateMessage(const QString &version, const QUrl &link);
    void trayPresenceChanged(bool present);
    void connectMenu(StatusMenu *menu);
    void showMenuUnlessShown();
    // Ctrl+Q quits from this window of ours.
    void addQuitShortcut(QWidget *window);

    Setup m_setup;
    std::unique_ptr<DatabaseService> m_store;
    DesktopLinkOpener m_desktopOpener;
    LinkOpener *m_opener;
    CsvFileDialogs m_fileDialogs;
    std::unique_ptr<TrayWatch> m_desktopTrayWatch;
    TrayWatch *m_trayWatch;
    std::unique_ptr<DesktopScreenCapture> m_screenCapture;
    bool m_launched = false;
    QUrl m_updateLink;

    // Set once during launch.
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<PopoverHost> m_popover;
    std::unique_ptr<DragPanel> m_dragPanel;
    std::unique_ptr<DropPanel> m_dropPanel;
    // The main window while it is open; it deletes itself when closed.
    QPointer<TovikWindow> m_tovikWindow;
    // Kept once built.
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    // The global mouse monitors and what they do.
    std::unique_ptr<DragWatch> m_dragWatch;
    // Made by the constructor and never replaced.
    std::unique_ptr<LinkViewModel> m_linkViewModel;
    std::unique_ptr<CategoryViewModel> m_categoryViewModel;
    std::unique_ptr<QRViewModel> m_qrViewModel;
    std::unique_ptr<ToastCenter> m_toastCenter;
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<DragDropViewModel> m_dragViewModel;
};
