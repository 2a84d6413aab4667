// FastMath: the x86-64 fast paths of Move's arithmetic, each beside a plain, portable version
// of the same function that gives the same result bit for bit.
//
// Move computes the new position in long double on the x87 unit and stores it as doubles.
// Reading such a double back into an SSE register right after the x87 unit stored it stalls the
// processor for about as long as a whole Move takes: a pen-up Move costs about 17 ns with that
// read-back and about 7 ns without. The fast paths keep the read-back off Move's usual path:
//  - StoreDouble stores the position straight from the x87 register (fstp rounds to double
//    exactly as the conversion does), so that the next Move's x87 loads are forwarded from
//    those stores and the compiler does not route the value through an SSE register;
//    StoreDoubleTwice stores it into the drawing record as well, which would otherwise have
//    to read it back;
//  - TruncateEstimate finds the end's pixel from an estimate in doubles whenever that is
//    certain, so the stored position is read back only near a pixel border;
//  - LoadExtended loads a double into the x87 unit from memory, never through SSE;
//  - TruncateNear truncates and tells "near" (NearLimit.h) with one SSE conversion, so that
//    several coordinates are range-checked by one test of their OR-ed results.
// bench/bench_lines.cpp shows the cost: MoveTurn against LineTo over the same segments is the
// turtle's own cost per Move, and MoveTurnPenUp runs the same commands without lines.
//
// The plain versions use only standard C++. The engine calls engine_math::, which is the fast
// set on x86-64 with GCC or Clang and the plain set elsewhere or when the build sets
// QUELMO_PORTABLE_MATH (the CMake option of the same name).
#pragma once

#include "NearLimit.h"

#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__GNUC__) && defined(__x86_64__) && defined(__SSE2__)
#define QUELMO_HAVE_FAST_MATH 1
#include <emmintrin.h>
#else
#define QUELMO_HAVE_FAST_MATH 0
#endif

// The top bit of the result is clear exactly when |t| < kNearLimit: adding 2^62 maps that range
// onto 0 … 2^63-1 and everything else (INT64_MIN included, the truncation of NaN and of
// out-of-range values) onto 2^63 and above.
inline std::uint64_t FarBit(std::int64_t t)
{
    return static_cast<std::uint64_t>(t) + static_cast<std::uint64_t>(kNearLimit);
}

// Whether any of the FarBit results OR-ed into bits was far.
inline bool AnyFar(std::uint64_t bits)
{
    return (bits >> 63) != 0;
}

namespace plain_math {

// Truncation toward zero as SSE's conversion does it: INT64_MIN for NaN and out of range.
inline std::int64_t TruncateOrMin(double v)
{
    if (v >= -0x1p63 && v < 0x1p63)
        return static_cast<std::int64_t>(v);
    return std::numeric_limits<std::int64_t>::min();
}

// target = v rounded to double.
inline void StoreDouble(double& target, long double v)
{
    target = static_cast<double>(v);
}

// target and copy = v rounded to double.
inline void StoreDoubleTwice(double& target, double& copy, long double v)
{
    target = copy = static_cast<double>(v);
}

// source as a long double.
inline long double LoadExtended(const double& source)
{
    return source;
}

// The truncation of o + c·d as Move computes it (in long double from c's extended value, then
// rounded to double), found from doubles alone. The doubles' result lies within 2^-50·(|d|+|o|)
// of Move's (|c| <= 1; each of the few roundings is at most 2^-53 of the magnitudes involved).
// When both ends of a margin four times that wide truncate alike, so does every value between
// them, Move's included: out is exact and the result true. Otherwise out is unset. A NaN or
// huge estimate truncates to INT64_MIN at both ends, which FarBit then marks as far.
inline bool TruncateEstimate(double c, double d, double o, std::int64_t& out)
{
    const double e = c * d + o;
    const double margin = (std::fabs(d) + std::fabs(o)) * 0x1p-48 + 0x1p-60;
    const std::int64_t lo = TruncateOrMin(e - margin);
    const std::int64_t hi = TruncateOrMin(e + margin);
    out = lo;
    return lo == hi;
}

// Truncation toward zero into out, and FarBit of it: its top bit is clear exactly when v is
// near. OR-ing the results of several coordinates and testing that bit once replaces a
// comparison and a branch per coordinate on the path of every Move.
inline std::uint64_t TruncateNear(double v, std::int64_t& out)
{
    out = TruncateOrMin(v);
    return FarBit(out);
}

}  // namespace plain_math

#if QUELMO_HAVE_FAST_MATH
namespace fast_math {

inline std::int64_t TruncateOrMin(double v)
{
    return _mm_cvttsd_si64(_mm_set_sd(v));
}

inline void StoreDouble(double& target, long double v)
{
    asm("fstpl %0" : "=m"(target) : "t"(v) : "st");
}

inline void StoreDoubleTwice(double& target, double& copy, long double v)
{
    asm("fstl %0\n\tfstpl %1" : "=m"(copy), "=m"(target) : "t"(v) : "st");
}

// Loaded by the x87 unit straight from memory: a double the x87 unit stored there is forwarded
// from that store, and the compiler cannot route the value through an SSE register (which a
// later use of the same double there would otherwise invite).
inline long double LoadExtended(const double& source)
{
    long double v;
    asm("fldl %1" : "=t"(v) : "m"(source));
    return v;
}

inline bool TruncateEstimate(double c, double d, double o, std::int64_t& out)
{
    const double e = c * d + o;
    const double margin = (std::fabs(d) + std::fabs(o)) * 0x1p-48 + 0x1p-60;
    const std::int64_t lo = TruncateOrMin(e - margin);
    const std::int64_t hi = TruncateOrMin(e + margin);
    out = lo;
    return lo == hi;
}

inline std::uint64_t TruncateNear(double v, std::int64_t& out)
{
    out = TruncateOrMin(v);
    return FarBit(out);
}

}  // namespace fast_math
#endif

#if QUELMO_HAVE_FAST_MATH && !defined(QUELMO_PORTABLE_MATH)
namespace engine_math = fast_math;
#else
namespace engine_math = plain_math;
#endif
