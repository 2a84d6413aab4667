// WholeCoordinate: the turtle's position as a whole canvas coordinate, the way the start-point
// fields and a circle's centre take it.
#pragma once

#include <cmath>
#include <cstdint>

// round(v): nearest whole number, ties to even, as a 32-bit canvas coordinate. Far outside the
// 32-bit range only the low 32 bits are kept (fmod is exact): the value wraps; a position that
// is not finite counts as 0.
inline std::int32_t RoundToInt32Wrapping(double v)
{
    const double r = std::nearbyint(v);
    if (!std::isfinite(r))
        return 0;
    double low = std::fmod(r, 4294967296.0);
    if (low < 0)
        low += 4294967296.0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}
