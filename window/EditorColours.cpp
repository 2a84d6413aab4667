/*
 * Holds two fixed colour sets, picks one by the lightness of a palette's window colour, and
 * measures the contrast of two colours. Each set is a function-local static, built at its first
 * use, so the returned references stay valid and a caller can keep the address. Contrast plays no
 * part in the choice.
 */
#include "EditorColours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

double Channel(double value)
{
    // Turns an sRGB channel from 0 to 1 into linear light, with a straight piece near black: 0.5
    // gives about 0.214.
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    // The weights add up to 1, so black gives 0 and white 1.
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) + 0.0722 * Channel(rgb.blueF());
}

}  // namespace

const EditorColours& EditorColours::Light()
{
    static const EditorColours set{
        .background = QColor(0xff, 0xff, 0xff),
        .text = QColor(0x00, 0x00, 0x00),
        .keyword = QColor(0x1a, 0x3f, 0x9e),
        .statement = QColor(0x1b, 0x6e, 0x20),
        .function = QColor(0x7b, 0x1f, 0xa2),
        .number = QColor(0xa8, 0x4b, 0x00),
        .comment = QColor(0x6a, 0x6a, 0x6a),
        .quoted = QColor(0x8b, 0x1a, 0x1a),
        .procedure = QColor(0x00, 0x6d, 0x77),
        .caretLine = QColor(0xee, 0xf1, 0xf8),
        .executingLine = QColor(0xff, 0xee, 0x99),
        .executingArrow = QColor(0xa8, 0x64, 0x00),
        .partner = QColor(0xdd, 0xf0, 0xde),
        .errorUnderline = QColor(0xd0, 0x10, 0x10),
        .errorDot = QColor(0xc0, 0x1c, 0x28),
        .gutter = QColor(0xef, 0xef, 0xef),
        .gutterText = QColor(0x5e, 0x5e, 0x5e),
        .gutterCurrent = QColor(0x00, 0x00, 0x00),
    };
    return set;
}

const EditorColours& EditorColours::Dark()
{
    static const EditorColours set{
        .background = QColor(0x1e, 0x1e, 0x1e),
        .text = QColor(0xd4, 0xd4, 0xd4),
        .keyword = QColor(0x8a, 0xb4, 0xff),
        .statement = QColor(0x7b, 0xd8, 0x8f),
        .function = QColor(0xd7, 0xa6, 0xff),
        .number = QColor(0xf0, 0xa4, 0x5d),
        .comment = QColor(0xa8, 0xa8, 0xa8),
        .quoted = QColor(0xff, 0x9e, 0x9e),
        .procedure = QColor(0x4f, 0xd1, 0xc5),
        .caretLine = QColor(0x2b, 0x30, 0x40),
        .executingLine = QColor(0x4a, 0x3c, 0x00),
        .executingArrow = QColor(0xe5, 0xa5, 0x0a),
        .partner = QColor(0x1e, 0x3a, 0x24),
        .errorUnderline = QColor(0xff, 0x6b, 0x6b),
        .errorDot = QColor(0xff, 0x6b, 0x6b),
        .gutter = QColor(0x25, 0x25, 0x26),
        .gutterText = QColor(0x9a, 0x9a, 0x9a),
        .gutterCurrent = QColor(0xe8, 0xe8, 0xe8),
    };
    return set;
}

bool EditorColours::IsDark(const QPalette& palette)
{
    // Lightness runs from 0 to 255; a window of 0x1e1e1e has 30 and counts as dark, while exactly
    // 128 counts as light.
    return palette.color(QPalette::Window).lightness() < 128;
}

const EditorColours& EditorColours::For(const QPalette& palette)
{
    return IsDark(palette) ? Dark() : Light();
}

double EditorColours::Contrast(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // Lighter over darker, so the arguments' order doesn't matter. The 0.05 keeps the divisor
    // above zero: white and black give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
