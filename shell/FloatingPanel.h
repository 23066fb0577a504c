#pragma once

#include <QSize>
#include <QWidget>

// A borderless window of fixed size that floats above other windows and never takes the
// focus nor activates the application when shown. On X11 it bypasses the window manager, which
// would otherwise keep a focused full-screen window above it. Translucent where a compositor
// blends it.
class FloatingPanel : public QWidget
{
    Q_OBJECT

public:
    explicit FloatingPanel(const QSize &size);
};
