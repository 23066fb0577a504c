#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <functional>

// Keeps what a widget derives from its palette once (a tinted icon, a caption's secondary
// colour) in step with later palettes, such as a switch between light and dark while the
// application runs. Widgets that paint themselves need none of this: they read palette() when
// they paint.
class PaletteFollower : public QObject
{
    Q_OBJECT

public:
    // Calls apply at once and again after every change of the palette that the widget inherits
    // (its parent's, or the application's for a window). apply is given that palette, not the
    // widget's own, so it may set roles of the widget's own palette without feeding on itself.
    // The follower lives as long as the widget.
    static void follow(QWidget *widget, std::function<void(const QPalette &inherited)> apply);

    // The widget's text takes the secondary text colour of the palette it inherits, and keeps
    // following it.
    static void useSecondaryText(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PaletteFollower(QWidget *widget, std::function<void(const QPalette &)> apply);
    void watchParent();
    void applyIfChanged();

    QWidget *m_widget;
    QPointer<QWidget> m_parent;
    std::function<void(const QPalette &)> m_apply;
    QPalette m_applied;
    bool m_hasApplied = false;
    bool m_applying = false;
};
