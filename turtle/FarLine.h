// FarLine: clipping a line with a far end (beyond NearLimit, or not finite) to a box around the
// canvas, so that the canvas gets 64-bit end points that keep the visible part of the true line.
#pragma once

#include <cstdint>
#include <optional>

// The canvas grown by kFarMargin on every side: far enough that the truncated crossings steer
// the visible part of a line by well under a pixel, near enough for 64-bit pixels.
inline constexpr long double kFarMargin = 0x1p40L;

struct FarClipBox {
    long double left, top, right, bottom;
};

// The box for a canvas of width × height pixels.
FarClipBox FarClipBoxFor(std::int32_t width, std::int32_t height);

struct PixelSegment {
    std::int64_t x0, y0, x1, y1;
    bool operator==(const PixelSegment&) const = default;
};

// The part of the line from (ax, ay) to (bx, by) inside box, its ends truncated toward zero;
// nothing when the line misses the box or an end is not finite (no defined direction).
std::optional<PixelSegment> ClipFarLine(long double ax, long double ay, long double bx, long double by,
                                        const FarClipBox& box);
