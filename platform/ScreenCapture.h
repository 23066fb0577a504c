#pragma once

// Lets the user pick a region of the screen and leaves a picture of it on the clipboard.
// The application hands one to QRViewModel; tests hand in stand-ins.
class ScreenCapture
{
public:
    virtual ~ScreenCapture() = default;

    // Returns once the user has picked a region or given up; the event loop keeps turning
    // meanwhile, as under a modal dialog. True only when this call put its own picture of the
    // region on the clipboard; false when the user cancelled or no capture is possible here,
    // with the clipboard left as it was.
    virtual bool captureRegion() = 0;
};
