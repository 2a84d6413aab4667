// CanvasTypes: the colour and point types the canvas and its drawing record share.
#pragma once

#include <QColor>

#include <cstdint>

// A 24-bit colour as 0xRRGGBB: red in the high byte, blue in the low one.
using RgbColour = std::uint32_t;

constexpr RgbColour clBlack = 0x000000;
constexpr RgbColour clWhite = 0xFFFFFF;
constexpr RgbColour clRed = 0xFF0000;
constexpr RgbColour clBlue = 0x0000FF;
constexpr RgbColour clAqua = 0x00FFFF;
constexpr RgbColour clYellow = 0xFFFF00;
constexpr RgbColour clLime = 0x00FF00;
constexpr RgbColour clTeal = 0x008080;
constexpr RgbColour clPurple = 0x800080;
constexpr RgbColour clCream = 0xFFFBF0;

// The one conversion of a RgbColour to Qt's colour types, opaque.
inline QRgb ToQRgb(RgbColour c)
{
    return 0xFF000000u | (c & 0xFFFFFFu);
}
inline QColor ToQColor(RgbColour c)
{
    return QColor::fromRgb(ToQRgb(c));
}

struct TPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
