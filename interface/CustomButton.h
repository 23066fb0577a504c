#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>
#include <limits>
#include <optional>

// A rounded button filled (prominent) or tinted (translucent) with a colour, showing a title,
// a symbol or both; a tinted button's title is lifted towards white in a dark palette. It takes
// no keyboard focus unless its host gives it a focus policy (the main window's buttons take Tab);
// then it shows the focus ring while it has the focus, and Return, Enter and Space click it. Its
// width grows with the space offered up to `width`; `height` is the least height, the content
// and its padding may need more.
class CustomButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class ButtonType { prominent, translucent };

    static constexpr double unbounded = std::numeric_limits<double>::infinity();

    CustomButton(ButtonType type, const std::optional<QString> &label, const std::optional<QString> &imageName,
                 double fontSize, double paddingVertical, double paddingHorizontal, double width, double height,
                 const QColor &color, std::function<void()> onTap, QWidget *parent = nullptr);

    QColor foregroundColor() const;
    QColor backgroundColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    QSize contentSize() const;

    ButtonType m_type;
    std::optional<QString> m_label;
    std::optional<QString> m_imageName;
    double m_fontSize;
    double m_paddingVertical;
    double m_paddingHorizontal;
    double m_height;
    QColor m_color;
};
