#pragma once

#include <QEasingCurve>

// The desktop's usual animation for changes that are not springs: ease-in-out, a cubic Bézier
// over 0.35 s.
class DefaultAnimation
{
public:
    static constexpr int durationMs = 350;
    static QEasingCurve easeInOut();
};
