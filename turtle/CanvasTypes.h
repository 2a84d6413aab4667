// CanvasTypes: the colour and point types the canvas and its drawing record share.
#pragma once

#include <QColor>

#include <cstdint>

// A 24-bit colour as 0xRRGGBB.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0xFF0000;
constexpr TColor clBlue = 0x0000FF;
constexpr TColor clAqua = 0x00FFFF;
constexpr TColor clYellow = 0xFFFF00;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clTeal = 0x008080;
constexpr TColor clPurple = 0x800080;
constexpr TColor clCream = 0xFFFBF0;

// The one conversion of a TColor to Qt's colour types, opaque.
inline QRgb ToQRgb(TColor c)
{
    return 0xFF000000u | (c & 0xFFFFFFu);
}
inline QColor ToQColor(TColor c)
{
    return QColor::fromRgb(ToQRgb(c));
}

struct TPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
