#pragma once

#include <QString>

#include <optional>

// One QR code found in a picture: its content when that is text, none when it is binary data.
struct QRCodeFeature
{
    std::optional<QString> messageString;
};
