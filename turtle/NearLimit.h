// NearLimit: how far from the canvas a coordinate may lie and still go to it as it is.
//
// Canvas pixels whose magnitude stays below kNearLimit (2^62) are handed to the canvas as 64-bit
// integers, which it clips exactly; their differences and a radius of 32 bits added to them
// cannot overflow. Anything at or beyond the limit, and anything not finite, is far: lines are
// clipped in long double first (FarLine.h), points are clamped to the limit.
#pragma once

#include <cmath>
#include <cstdint>

inline constexpr int kNearLimitBits = 62;
inline constexpr std::int64_t kNearLimit = std::int64_t{1} << kNearLimitBits;

// |v| < kNearLimit; false for NaN.
inline bool IsNear(double v)
{
    return std::fabs(v) < static_cast<double>(kNearLimit);
}

inline bool IsNear(long double v)
{
    return std::fabs(v) < static_cast<long double>(kNearLimit);
}

// Truncation toward zero, clamped to ±kNearLimit; NaN counts as 0. Far points are parked there.
inline std::int64_t ClampedTrunc(long double v)
{
    if (IsNear(v))
        return static_cast<std::int64_t>(v);
    if (v > 0)
        return kNearLimit;
    if (v < 0)
        return -kNearLimit;
    return 0;
}
