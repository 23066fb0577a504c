#pragma once

#include <QEasingCurve>

// A damped spring (response in seconds, damping fraction below 1) as an easing curve over a
// duration. The curve overshoots 1 a little: users clamp opacity to 0..1.
class Spring
{
public:
    Spring(double response, double dampingFraction);

    int durationMs() const;
    QEasingCurve easingCurve() const;

private:
    double m_response;
    double m_dampingFraction;
};
