#pragma once

#include <QWidget>

class CaptionLabel;
class QLineEdit;

// A captioned single-line field on a tinted rounded fill, ringed while it has the keyboard
// focus. A paste of plain text replaces the whole content, whichever way it arrives (keyboard,
// context menu, middle click).
class CustomTextField : public QWidget
{
    Q_OBJECT

public:
    explicit CustomTextField(const QString &label, QWidget *parent = nullptr);

    QString label() const;
    QString text() const;
    // Sets the content without emitting textEdited.
    void setText(const QString &text);
    QLineEdit *lineEdit() const { return m_edit; }

    // Replaces the content with the text of the given clipboard mode, if it holds any.
    void pasteReplacing(bool fromSelection = false);

signals:
    // The user changed the text: typing or a paste.
    void textEdited(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CaptionLabel *m_caption;
    QLineEdit *m_edit;
};
