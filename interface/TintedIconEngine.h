#pragma once

#include <QColor>
#include <QIconEngine>
#include <QString>

// Draws one of our symbols in a tint at whatever size is asked for, so icons stay sharp on
// every scale.
class TintedIconEngine : public QIconEngine
{
public:
    TintedIconEngine(const QString &symbolName, const QColor &tint);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    QColor tintFor(QIcon::Mode mode) const;

    QString m_symbolName;
    QColor m_tint;
};
