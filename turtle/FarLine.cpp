// FarLine: Liang–Barsky clipping in long double, robust for ends astronomically far away.
#include "FarLine.h"

#include <algorithm>
#include <cmath>
#include <utility>

FarClipBox FarClipBoxFor(std::int32_t width, std::int32_t height)
{
    return {-kFarMargin, -kFarMargin, width + kFarMargin, height + kFarMargin};
}

// Each crossing point is computed from the segment end nearer to it, so its error is relative
// to that distance and not to the (possibly astronomical) length of the segment.
std::optional<PixelSegment> ClipFarLine(long double ax, long double ay, long double bx, long double by,
                                        const FarClipBox& box)
{
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by))
        return std::nullopt;
    const long double lo[2] = {box.left, box.top};
    const long double hi[2] = {box.right, box.bottom};
    const long double a[2] = {ax, ay};
    const long double b[2] = {bx, by};
    const long double d[2] = {bx - ax, by - ay};

    long double t0 = 0, t1 = 1;
    int enterAxis = -1, exitAxis = -1;
    long double enterAt = 0, exitAt = 0;
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (a[axis] < lo[axis] || a[axis] > hi[axis])
                return std::nullopt;
            continue;
        }
        // Parameters where the line crosses the low and the high boundary of this axis.
        long double tLo = (lo[axis] - a[axis]) / d[axis];
        long double tHi = (hi[axis] - a[axis]) / d[axis];
        long double vEnter = lo[axis], vExit = hi[axis];
        if (d[axis] < 0) {
            std::swap(tLo, tHi);
            std::swap(vEnter, vExit);
        }
        if (tLo > t0) {
            t0 = tLo;
            enterAxis = axis;
            enterAt = vEnter;
        }
        if (tHi < t1) {
            t1 = tHi;
            exitAxis = axis;
            exitAt = vExit;
        }
    }
    if (t0 > t1)
        return std::nullopt;

    // Seen from an end astronomically far away (1e300), the box and an end just beyond it (a
    // MoveTo saturated at 2^63) lie within rounding of each other: the exit parameter rounds to
    // 1 and no exit is found. An end outside the box is clipped all the same, on the boundary
    // it lies beyond; beyond two, on the one the line passes within the box's other range.
    // (Entries need no such care: a parameter near 0 does not round away.)
    if (exitAxis < 0) {
        for (int axis = 0; axis < 2; ++axis) {
            if (b[axis] >= lo[axis] && b[axis] <= hi[axis])
                continue;
            const long double v = b[axis] < lo[axis] ? lo[axis] : hi[axis];
            const int other = 1 - axis;
            const long double w = b[other] + (v - b[axis]) * (d[other] / d[axis]);
            if (exitAxis < 0 || (w >= lo[other] && w <= hi[other])) {
                exitAxis = axis;
                exitAt = v;
            }
        }
    }

    // The point where the line meets the boundary value v on `axis`.
    const auto crossing = [&](int axis, long double v, long double out[2]) {
        const int other = 1 - axis;
        const long double slope = d[other] / d[axis];
        out[axis] = v;
        if (std::fabs(v - a[axis]) <= std::fabs(v - b[axis]))
            out[other] = a[other] + (v - a[axis]) * slope;
        else
            out[other] = b[other] + (v - b[axis]) * slope;
        out[other] = std::clamp(out[other], lo[other], hi[other]);
    };
    long double p[2] = {ax, ay};
    long double q[2] = {bx, by};
    if (enterAxis >= 0)
        crossing(enterAxis, enterAt, p);
    if (exitAxis >= 0)
        crossing(exitAxis, exitAt, q);
    return PixelSegment{static_cast<std::int64_t>(p[0]), static_cast<std::int64_t>(p[1]),
                        static_cast<std::int64_t>(q[0]), static_cast<std::int64_t>(q[1])};
}
