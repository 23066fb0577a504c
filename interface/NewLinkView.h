#pragma once

#include "interface/Environment.h"

#include <QEasingCurve>
#include <QWidget>

class CustomButton;
class CustomPicker;
class CustomTextField;
class QToolButton;

// The form for a new link. Its fields are the shared view models' selectedLabel, selectedURL
// and selectedCategory, so every open form shows the same input. The host owns whether the
// form is shown; the form asks it to close through closeRequested.
class NewLinkView : public QWidget
{
    Q_OBJECT

public:
    explicit NewLinkView(const Environment &environment, QWidget *parent = nullptr);

    // Checks the input, stores the link, clears the input and asks to close; or shows
    // "Cannot add link" and leaves everything as it was.
    void saveLink();

    CustomTextField *labelField() const { return m_labelField; }
    CustomTextField *urlField() const { return m_urlField; }
    CustomPicker *categoryPicker() const { return m_categoryPicker; }
    CustomButton *saveButton() const { return m_saveButton; }
    QToolButton *closeButton() const { return m_closeButton; }

signals:
    // The host should hide the form, animating with the given curve and duration: the
    // framework's ease-in-out for the close button, the spring after a save.
    void closeRequested(const QEasingCurve &easing, int durationMs);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showLabel();
    void showURL();
    void showCategories();
    void showSelectedCategory();
    void pickCategory(const QVariant &id);

    Environment m_environment;
    // First, so that Tab takes the form in reading order: the close button, the fields, "Save link".
    QToolButton *m_closeButton;
    CustomTextField *m_labelField;
    CustomTextField *m_urlField;
    CustomPicker *m_categoryPicker;
    CustomButton *m_saveButton;
};
