#pragma once

#include <QPushButton>
#include <QString>

// The face of a picker: the title verbatim on the shared field look, with a chevron at its end.
// The keyboard reaches it with Tab, and then it is ringed; Return, Enter and Space open it.
class CustomPickerButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CustomPickerButton(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};
