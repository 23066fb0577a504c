#pragma once

#include <QString>
#include <QWidget>

class QTextLayout;

// Plain text wrapped at word boundaries to the widget's width and cut to at most a number of
// lines, the last one ending in an ellipsis when text is left over. Drawn verbatim, in the
// palette's text colour or in the secondary text colour, both taken when painting so that a
// palette change shows at once.
class LineLimitedLabel : public QWidget
{
    Q_OBJECT

public:
    enum class Style { primary, secondary };

    LineLimitedLabel(const QString &text, int maximumLines, Style style, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // The lines drawn when the text (inside the contents margins) is this wide.
    QStringList shownLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_text;
    int m_maximumLines;
    Style m_style;
    // The height that the lines take at the width last given; 0 before any.
    int m_heightAtWidth = 0;
};
