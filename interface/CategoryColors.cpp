/*
 * Turns category colour text into a QColor and holds the fixed recolouring palette. colorFromHex
 * trims the text and drops one leading "#". It reads the digits through scanHex and then splits
 * the value into byte channels according to the text's length. categoryColor falls back to the
 * system blue when that fails. The palette is built once, on the first call, and returned by
 * reference.
 */
#include "interface/CategoryColors.h"

#include "interface/SystemColors.h"

#include <cstdint>

namespace {

// Value of one hex digit in either case, e.g. 'c' and 'C' give 12; -1 marks any other character
// and ends a scan.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Leading blanks skipped, an optional 0x/0X, then the longest run of hex digits; whatever
// follows is ignored. Only six- or eight-character texts are used, so overflow cannot matter.
std::optional<std::uint64_t> scanHex(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    // The prefix is skipped only when a digit follows it, so "0x" alone or "0xg" reads as the
    // single digit 0.
    if (text.size() - i >= 3 && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')
        && hexDigitValue(text[i + 2]) >= 0)
        i += 2;
    const qsizetype start = i;
    std::uint64_t value = 0;
    for (; i < text.size() && hexDigitValue(text[i]) >= 0; ++i)
        value = (value << 4) | std::uint64_t(hexDigitValue(text[i]));
    // No digit at all, as in "" or "zz", reads as nothing.
    if (i == start)
        return std::nullopt;
    return value;
}

// Channels from 0 to 1, e.g. rgb(1, 0.5, 0.31) for Coral.
QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

}

std::optional<QColor> colorFromHex(const QString &text)
{
    QStringView hex = QStringView(text).trimmed();
    if (hex.startsWith(u'#'))
        hex = hex.mid(1);
    const std::optional<std::uint64_t> value = scanHex(hex);
    if (!value)
        return std::nullopt;
    // Takes one byte of the scanned value: for 0xFF7F50, shift 16 gives 0xFF, 8 gives 0x7F and 0
    // gives 0x50.
    const auto channel = [&](int shift) { return int((*value >> shift) & 0xFF); };
    // The length after the "#" picks the layout. For 8, alpha is the last byte, so "#FF7F5080" is
    // (255, 127, 80, 128). For 6, the colour is opaque, so "#FF7F50" is (255, 127, 80).
    switch (hex.size()) {
    case 8:
        return QColor(channel(24), channel(16), channel(8), channel(0));
    case 6:
        return QColor(channel(16), channel(8), channel(0));
    default:
        // Any other length, e.g. "#FFF", gives none.
        return std::nullopt;
    }
}

QColor categoryColor(const QString &hex)
{
    return colorFromHex(hex).value_or(SystemColors::blue());
}

const QList<PaletteColor> &predefinedColors()
{
    // A function-local static, built once on the first call even with several threads. The caller
    // gets a reference that stays valid for the rest of the program.
    static const QList<PaletteColor> colors = {
        {QStringLiteral("Bright Red"), rgb(1, 0.2, 0.2), QStringLiteral("#FF3333")},
        {QStringLiteral("Coral"), rgb(1, 0.5, 0.31), QStringLiteral("#FF7F50")},
        {QStringLiteral("Orange"), rgb(1, 0.6, 0), QStringLiteral("#FF9900")},
        {QStringLiteral("Amber"), rgb(1, 0.75, 0), QStringLiteral("#FFBF00")},
        {QStringLiteral("Yellow"), rgb(1, 0.9, 0), QStringLiteral("#FFE600")},
        {QStringLiteral("Lime"), rgb(0.75, 1, 0), QStringLiteral("#BFFF00")},
        {QStringLiteral("Spring Green"), rgb(0, 1, 0.5), QStringLiteral("#00FF80")},
        {QStringLiteral("Mint"), rgb(0, 0.95, 0.8), QStringLiteral("#00F2CC")},
        {QStringLiteral("Turquoise"), rgb(0, 1, 1), QStringLiteral("#00FFFF")},
        {QStringLiteral("Sky Blue"), rgb(0.53, 0.81, 0.98), QStringLiteral("#87CEFA")},
        {QStringLiteral("Dodger Blue"), rgb(0.12, 0.56, 1), QStringLiteral("#1E90FF")},
        {QStringLiteral("Electric Blue"), rgb(0.49, 0.98, 1), QStringLiteral("#7DFDFF")},
        {QStringLiteral("Blue"), rgb(0, 0.48, 1), QStringLiteral("#007AFF")},
        {QStringLiteral("Indigo"), rgb(0.35, 0.34, 0.84), QStringLiteral("#5856D6")},
        {QStringLiteral("Violet"), rgb(0.56, 0.27, 0.68), QStringLiteral("#8F44AD")},
        {QStringLiteral("Purple"), rgb(0.69, 0.32, 0.87), QStringLiteral("#AF52DE")},
        {QStringLiteral("Magenta"), rgb(1, 0, 1), QStringLiteral("#FF00FF")},
        {QStringLiteral("Hot Pink"), rgb(1, 0.25, 0.6), QStringLiteral("#FF4080")},
        {QStringLiteral("Light Pink"), rgb(1, 0.71, 0.76), QStringLiteral("#FFB6C1")},
        {QStringLiteral("White"), QColor(Qt::white), QStringLiteral("#FFFFFF")},
    };
    return colors;
}
