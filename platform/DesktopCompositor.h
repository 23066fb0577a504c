#pragma once

// Whether translucent windows are blended with what lies beneath them. On plain X11 (no
// compositing manager, as under Xvfb) transparent pixels show black, so windows that rely on
// translucency must shape themselves or stay hidden there.
class DesktopCompositor
{
public:
    // Asks the X server each time (one round trip): a compositing manager may start or stop
    // at any moment. Platforms other than X11 always composite.
    static bool isRunning();
};
