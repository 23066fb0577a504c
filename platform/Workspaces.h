#pragma once

class QWindow;

// A top-level window on every workspace (virtual desktop) of an X11 desktop, and brought to
// the one the user is on. Does nothing where the application does not run on X11.
class Workspaces
{
public:
    // Asks for the window on all workspaces, sticky: before it is mapped through its own
    // properties, which the window manager reads when it takes the window in; once mapped
    // through requests to the window manager.
    static void joinAll(QWindow *window);

    // Asks the window manager to put the window on the workspace shown now and then on all of
    // them: a window manager that ignores "all workspaces" (or a user who sent the window to
    // one) still brings it to the current one.
    static void bringToCurrent(QWindow *window);
};
