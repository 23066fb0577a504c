#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <algorithm>

// The palettes that widget tests draw with: the style's own light one, and a dark one like
// the dark themes of the desktops.
namespace TestPalettes {

inline QPalette light()
{
    return QApplication::style()->standardPalette();
}

inline QPalette dark()
{
    const QColor window(53, 53, 53);
    const QColor text(240, 240, 240);
    const QColor disabledText(127, 127, 127);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(42, 42, 42));
    palette.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(240, 240, 240, 128));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Light, QColor(80, 80, 80));
    palette.setColor(QPalette::Midlight, QColor(66, 66, 66));
    palette.setColor(QPalette::Mid, QColor(44, 44, 44));
    palette.setColor(QPalette::Dark, QColor(35, 35, 35));
    palette.setColor(QPalette::Shadow, QColor(20, 20, 20));
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

// The rows "light" and "dark" of a test's data, in a column "palette".
inline void addRows()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << light();
    QTest::newRow("dark") << dark();
}

// Sets the application's palette while it lives, as a desktop does when the user switches
// between light and dark; puts the previous one back after. Each switch returns once every
// window shows the new palette (the application hands it on in the next turn of the loop).
class ApplicationPalette
{
public:
    explicit ApplicationPalette(const QPalette &palette)
        : m_previous(QApplication::palette())
    {
        switchTo(palette);
    }
    ~ApplicationPalette() { switchTo(m_previous); }
    ApplicationPalette(const ApplicationPalette &) = delete;
    ApplicationPalette &operator=(const ApplicationPalette &) = delete;

    static void switchTo(const QPalette &palette)
    {
        QApplication::setPalette(palette);
        const QColor window = QApplication::palette().color(QPalette::Window);
        const bool reached = QTest::qWaitFor([&window] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            return std::all_of(windows.begin(), windows.end(), [&window](const QWidget *widget) {
                return widget->testAttribute(Qt::WA_SetPalette) || widget->palette().color(QPalette::Window) == window;
            });
        });
        if (!reached)
            qWarning("a window did not take the application's new palette");
    }

private:
    QPalette m_previous;
};

}
