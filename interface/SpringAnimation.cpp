/*
 * Drives a variant animation timed and eased by a Spring, and forwards each change of the progress
 * to the onProgress callback. animateTo restarts from the current progress, and jumpTo stops the
 * animation and sets the value at once. Both, as well as every animation frame and the final
 * settle, go through setProgress.
 */
#include "interface/SpringAnimation.h"

#include <QVariantAnimation>

SpringAnimation::SpringAnimation(const Spring &spring, std::function<void(qreal)> onProgress, QObject *parent)
    : QObject(parent)
    , m_animation(new QVariantAnimation(this))
    , m_onProgress(std::move(onProgress))
{
    m_animation->setDuration(spring.durationMs());
    m_animation->setEasingCurve(spring.easingCurve());
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toReal()); });
    // The spring's curve ends a hair short of its target: settle exactly.
    connect(m_animation, &QVariantAnimation::finished, this,
            [this] { setProgress(m_animation->endValue().toReal()); });
}

void SpringAnimation::animateTo(qreal target)
{
    // Stopping first lets a new target take over mid-run without a jump.
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    m_animation->start();
}

void SpringAnimation::jumpTo(qreal value)
{
    m_animation->stop();
    setProgress(value);
}

void SpringAnimation::setProgress(qreal progress)
{
    // Adding 1 before qFuzzyCompare makes values near 0 comparable. A repeated value, such as an
    // end already reached on the last frame, calls nothing.
    if (qFuzzyCompare(m_progress + 1.0, progress + 1.0))
        return;
    m_progress = progress;
    m_onProgress(progress);
}
