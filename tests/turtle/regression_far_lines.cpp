// Lines found by the action fuzzer: from a turtle astronomically far away (1e300 pixels) to an
// end just beyond the 2^62 limit of near coordinates (MoveTo saturates at ±2^63). Seen from
// the far end, the clip box around the canvas and the near end are the same point within
// rounding, so the exit crossing was missed and the unclipped end (2^63) was converted to a
// 64-bit pixel: undefined behaviour, and in practice a line running off to the wrong side,
// leaving the canvas blank where the true line crosses it.
#include "UCTurtleK.h"

#include <gtest/gtest.h>

namespace {

TEST(RegressionFarLines, FromAstronomicallyFarToASaturatedMoveToEnd)
{
    // At heading 0 a Move changes x alone (sin 0 is exactly 0), so the turtle stays on row 350
    // and the true line is that row, across the whole canvas.
    struct Case {
        const char* name;
        double away;  // the Move with the pen up that takes the turtle far away
        double toX;   // then MoveTo (toX, 0) with the pen down
    };
    const Case cases[] = {
        {"far left to 2^63", -1e300, 1e300},
        {"far right to -2^63", 1e300, -1e300},
        {"far left to 1e19", -1e300, 1e19},
        {"far right to -5e18", 1e300, -5e18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(801, 701);
        TTurtle t(canvas);
        t.PenUp();
        t.Move(c.away);
        t.PenDown();
        t.MoveTo(c.toX, 0);
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                ASSERT_EQ(canvas.Pixel(x, y), y == 350 ? clBlack : clWhite) << "pixel " << x << ", " << y;
    }
}

}  // namespace
