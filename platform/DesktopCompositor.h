#pragma once

// Whether translucent windows are blended with what lies beneath them. On plain X11 (no
// compositing manager, as under Xvfb) transparent pixels show black, so panels that rely on
// translucency must shape or paint themselves otherwise.
class DesktopCompositor
{
public:
    // Asks the X server each time: a compositing manager may start or stop at any moment.
    // Platforms other than X11 always composite.
    static bool isRunning();
};
