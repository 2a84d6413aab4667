// What several turtle test files share: a canvas with a turtle on it, and the number limits
// the edge cases use.
#pragma once

#include "Canvas.h"
#include "UCTurtleK.h"

#include <cstdint>
#include <limits>

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();

// A canvas of the drawing area's size (unless told otherwise) with a turtle on it.
struct Board {
    explicit Board(int w = 801, int h = 701) : canvas(w, h), t(canvas) {}
    Canvas canvas;
    TTurtle t;
};
