#pragma once

#include "platform/ScreenCapture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <functional>

// Stands in for the user's screen capture: runs onCapture while it "waits for the user", then,
// when it succeeds, puts its picture (or else its text, if any) on the clipboard.
class StandInCapture : public ScreenCapture
{
public:
    bool captureRegion() override
    {
        ++calls;
        if (onCapture)
            onCapture();
        if (result) {
            if (!picture.isNull())
                QGuiApplication::clipboard()->setImage(picture);
            else if (!text.isNull())
                QGuiApplication::clipboard()->setText(text);
        }
        return result;
    }

    int calls = 0;
    bool result = true;
    QImage picture;
    QString text;
    std::function<void()> onCapture;
};
