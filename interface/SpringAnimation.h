#pragma once

#include "interface/Spring.h"

#include <QObject>

#include <functional>

class QVariantAnimation;

// A progress value (0 hidden .. 1 shown) that moves to its targets on a spring, always from
// where it stands, so a quick change of mind does not jump. Reports every change.
class SpringAnimation : public QObject
{
    Q_OBJECT

public:
    SpringAnimation(const Spring &spring, std::function<void(qreal)> onProgress, QObject *parent);

    qreal progress() const { return m_progress; }
    void animateTo(qreal target);
    // Stops any movement and stands at value at once.
    void jumpTo(qreal value);

private:
    void setProgress(qreal progress);

    QVariantAnimation *m_animation;
    std::function<void(qreal)> m_onProgress;
    qreal m_progress = 0.0;
};
