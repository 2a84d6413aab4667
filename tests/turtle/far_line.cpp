// ClipFarLine: the part of a line with far ends that lies in the box around the canvas.
#include "FarLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>

// How GoogleTest shows a segment in a failure message.
void PrintTo(const PixelSegment& s, std::ostream* os)
{
    *os << "(" << s.x0 << ", " << s.y0 << ") - (" << s.x1 << ", " << s.y1 << ")";
}

namespace {

constexpr std::int64_t kM = std::int64_t{1} << 40;  // kFarMargin in pixels
constexpr long double kLongInf = std::numeric_limits<long double>::infinity();

TEST(FarLine, ClipsToTheBoxAroundTheCanvas)
{
    const FarClipBox box = FarClipBoxFor(801, 701);  // -2^40 … 801 + 2^40 by -2^40 … 701 + 2^40
    struct Case {
        const char* name;
        long double ax, ay, bx, by;
        std::optional<PixelSegment> expected;
    };
    const Case cases[] = {
        {"far left to far right along row 350", -1e300L, 350, 1e300L, 350, PixelSegment{-kM, 350, 801 + kM, 350}},
        // From astronomically far the box and an end just beyond it are the same point within
        // rounding: the end is clipped on the boundary it lies beyond all the same.
        {"far left to a MoveTo saturated at 2^63", -1e300L, 350, 0x1p63L, 350, PixelSegment{-kM, 350, 801 + kM, 350}},
        {"far right to a MoveTo saturated at -2^63", 1e300L, 350, -0x1p63L, 350, PixelSegment{801 + kM, 350, -kM, 350}},
        {"far right to -5e18", 1e300L, 350, -5e18L, 350, PixelSegment{801 + kM, 350, -kM, 350}},
        {"centre to far right", 400, 350, 1e300L, 350, PixelSegment{400, 350, 801 + kM, 350}},
        {"far above to the centre", 400, -1e300L, 400, 350, PixelSegment{400, -kM, 400, 350}},
        // Slope exactly 1/2: the right boundary is met at 350 + (401 + 2^40) / 2.
        {"centre to far right and down, slope 1/2", 400, 350, 2e300L, 1e300L,
         PixelSegment{400, 350, 801 + kM, 550 + kM / 2}},
        // Slope a hair below 1: the bottom is met a hair left of 400 + 351 + 2^40.
        {"centre to the corner saturated at 2^63", 400, 350, 0x1p63L, 0x1p63L,
         PixelSegment{400, 350, 750 + kM, 701 + kM}},
        // The same lines drawn the other way: the crossing is computed from the end near it,
        // which is now the second one.
        {"far right and down to the centre, slope 1/2", 2e300L, 1e300L, 400, 350,
         PixelSegment{801 + kM, 550 + kM / 2, 400, 350}},
        {"the corner saturated at 2^63 to the centre", 0x1p63L, 0x1p63L, 400, 350,
         PixelSegment{750 + kM, 701 + kM, 400, 350}},
        {"far left and up to the centre, slope 1/2", -2e300L, -1e300L, 400, 350,
         PixelSegment{-kM, 150 - kM / 2, 400, 350}},
        {"ends inside the box stay", 10, 20, -30, 40, PixelSegment{10, 20, -30, 40}},
        {"a row beyond the box", -1e300L, -0x1p41L, 1e300L, -0x1p41L, std::nullopt},
        {"a line passing far from the box", -1e300L, 0, 0, -1e300L, std::nullopt},
        {"an end at infinity", 400, 350, kLongInf, 350, std::nullopt},
        {"an end not a number", std::numeric_limits<long double>::quiet_NaN(), 350, 400, 350, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipFarLine(c.ax, c.ay, c.bx, c.by, box), c.expected) << c.name;
}

}  // namespace
