#include "interface/Spring.h"

#include <QtGlobal>

#include <cmath>
#include <numbers>

namespace {

// The animation ends when the oscillation's envelope has decayed to this fraction of the
// distance travelled: well under a pixel for any move the screens make.
constexpr double settleFraction = 0.001;

// Over normalised time u in 0..1, where u = 1 is the settling time, the spring's position
// depends on the damping alone: the natural frequency times the duration is
// ln(1 / settleFraction) / damping whatever the response.
template<int DampingPermille>
qreal springProgress(qreal u)
{
    constexpr double damping = DampingPermille / 1000.0;
    const double omegaT = std::log(1.0 / settleFraction) / damping * u;
    const double dampedOmegaT = omegaT * std::sqrt(1.0 - damping * damping);
    const double envelope = std::exp(-damping * omegaT);
    return 1.0
           - envelope
                 * (std::cos(dampedOmegaT) + damping / std::sqrt(1.0 - damping * damping) * std::sin(dampedOmegaT));
}

// QEasingCurve takes a plain function, so each damping in use has its own curve.
QEasingCurve::EasingFunction curveFor(double dampingFraction)
{
    const int permille = int(std::lround(dampingFraction * 1000.0));
    switch (permille) {
    case 700:
        return &springProgress<700>;
    default:
        Q_ASSERT_X(false, "Spring", "no curve for this damping fraction");
        return &springProgress<700>;
    }
}

}

Spring::Spring(double response, double dampingFraction)
    : m_response(response)
    , m_dampingFraction(dampingFraction)
{
    Q_ASSERT(response > 0.0);
    Q_ASSERT(dampingFraction > 0.0 && dampingFraction < 1.0);
}

int Spring::durationMs() const
{
    const double omega = 2.0 * std::numbers::pi / m_response;
    return int(std::lround(std::log(1.0 / settleFraction) / (m_dampingFraction * omega) * 1000.0));
}

QEasingCurve Spring::easingCurve() const
{
    QEasingCurve curve;
    curve.setCustomType(curveFor(m_dampingFraction));
    return curve;
}
