#pragma once

#include <QLabel>

// The caption above a form control: its text verbatim, small and medium, in the secondary
// text colour.
class CaptionLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CaptionLabel(const QString &text, QWidget *parent = nullptr);
};
