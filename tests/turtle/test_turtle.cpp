// TTurtle without looking at pixels: construction, coordinate conversions, angle helpers,
// heading normalisation, Move arithmetic, HeadingTowards, huge and non-finite input, and the
// host (polling and stop requests).
#include "TurtleBoard.h"
#include "TurtleCommands.h"
#include "UCTurtleK.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

namespace {

// ---- construction and coordinates ------------------------------------------------------------

TEST(TurtleState, FreshTurtleSitsAtTheOriginOfItsCanvas)
{
    // Expected origin for a canvas of w by h pixels: half of each side, rounded down. Both 801 and
    // 800 give 400, 3 gives 1, and a single pixel gives 0.
    struct Case {
        int w, h, ox, oy;
    };
    for (const Case c : {Case{801, 701, 400, 350}, Case{800, 700, 400, 350}, Case{1, 1, 0, 0}, Case{3, 2, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Board b(c.w, c.h);
        EXPECT_EQ(b.t.OriginX(), c.ox);
        EXPECT_EQ(b.t.OriginY(), c.oy);
        EXPECT_EQ(b.t.Width(), c.w);
        EXPECT_EQ(b.t.Height(), c.h);
        // The position is kept in canvas coordinates, so a fresh turtle reports its origin here
        // and not 0.
        EXPECT_EQ(b.t.GetX(), c.ox);
        EXPECT_EQ(b.t.GetY(), c.oy);
        EXPECT_EQ(b.t.GetHeading(), 0.0);
        EXPECT_FALSE(b.t.IsVisible());
        EXPECT_TRUE(b.t.IsPenDown());
        EXPECT_EQ(b.t.GetDelay(), 0);
        EXPECT_EQ(b.t.GetPenColor(), clBlack);
        EXPECT_EQ(b.t.GetBackColor(), clWhite);
    }
}

TEST(TurtleState, SettersChangeOnlyTheirField)
{
    Board b;
    b.t.PenUp();
    EXPECT_FALSE(b.t.IsPenDown());
    b.t.PenDown();
    EXPECT_TRUE(b.t.IsPenDown());
    b.t.SetDelay(-5);  // accepted as it is
    EXPECT_EQ(b.t.GetDelay(), -5);
    EXPECT_EQ(b.t.GetX(), 400);
    EXPECT_EQ(b.t.GetY(), 350);
    // The turtle is asked for the mode and the canvas is read, which shows that the setting really
    // reaches the pen and is taken back again.
    b.t.SetXorMode(true);
    EXPECT_EQ(b.canvas.PenMode(), TPenMode::NotXor);
    b.t.SetXorMode(false);
    EXPECT_EQ(b.canvas.PenMode(), TPenMode::Copy);
}

TEST(TurtleCoordinates, ToCanvasRoundsTheLongDoubleSumHalfToEven)
{
    Board b;  // origin (400, 350)
    // One value v serves both axes. The canvas y grows downwards while the turtle's y grows
    // upwards, so x is 400 + v and y is 350 - v, each rounded once after the sum.
    struct Case {
        double v;
        std::int64_t x, y;
    };
    const Case cases[] = {
        {0, 400, 350},
        {0.5, 400, 350},   // 400.5 and 349.5 both go to the even neighbour
        {1.5, 402, 348},   // 401.5 → 402, 348.5 → 348
        {-0.5, 400, 350},  // 399.5 → 400, 350.5 → 350
        {2.5, 402, 348},   // 402.5 → 402, 347.5 → 348
        {-2.5, 398, 352},
        {0.49999999999999994, 400, 350},
        // 400 + this rounds to 401.5 in double but stays below it in long double.
        {1.4999999999999998, 401, 349},
        {-350.5, 50, 700},
        {1e12, 1000000000400, -999999999650},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(b.t.ToCanvasX(c.v), c.x);
        EXPECT_EQ(b.t.ToCanvasY(c.v), c.y);
    }
}

TEST(TurtleCoordinates, ToCanvasSaturatesBeyondTheInt64RangeAndTakesNaNAsZero)
{
    Board b;
    // The signs of x and y are opposite because v is subtracted for y: a huge positive v saturates
    // x at the top of the range and y at the bottom. NaN counts as an offset of 0 and gives the
    // origin.
    struct Case {
        double v;
        std::int64_t x, y;
    };
    const Case cases[] = {
        {1e300, kI64Max, kI64Min},
        {-1e300, kI64Min, kI64Max},
        {kInf, kI64Max, kI64Min},
        {-kInf, kI64Min, kI64Max},
        {0x1p63, kI64Max, kI64Min + 350},  // 2^63 + 400 saturates; 350 - 2^63 fits
        {kNaN, 400, 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(b.t.ToCanvasX(c.v), c.x);
        EXPECT_EQ(b.t.ToCanvasY(c.v), c.y);
    }
}

TEST(TurtleCoordinates, FromCanvasIsTheExactDifference)
{
    Board b;
    // The inverse mapping is x - 400 and 350 - y, with no rounding. For example, row 701 gives 350
    // - 701 = -351.
    EXPECT_EQ(b.t.FromCanvasX(0), -400.0);
    EXPECT_EQ(b.t.FromCanvasX(801), 401.0);
    EXPECT_EQ(b.t.FromCanvasY(0), 350.0);
    EXPECT_EQ(b.t.FromCanvasY(701), -351.0);
    EXPECT_EQ(b.t.FromCanvasX(kI32Min), -2147483648.0 - 400);  // no 32-bit overflow
    EXPECT_EQ(b.t.FromCanvasY(kI32Min), 350 + 2147483648.0);
}

TEST(TurtleAngles, DegToRadAndBackUseTheLongDoublePi)
{
    EXPECT_EQ(DegToRad(180), 3.141592653589793);
    EXPECT_EQ(DegToRad(90), 1.5707963267948966);
    EXPECT_EQ(RadToDeg(3.141592653589793), 180.0);
    // Here plain double arithmetic (1.5 * M_PI / 180) gives 0.026179938779914941.
    EXPECT_EQ(DegToRad(1.5), 0.026179938779914945);
    EXPECT_EQ(DegToRad(3), 0.05235987755982989);
    // The way back goes through a rounded radian value, so a whole degree need not return exactly.
    // That is why this loop has a tolerance while the constants above are compared exactly.
    for (int d = 0; d < 360; ++d)
        EXPECT_NEAR(RadToDeg(DegToRad(d)), d, 1e-12) << d;
}

// ---- heading -------------------------------------------------------------------------------

struct HeadingCase {
    const char* what;
    double start;  // TurnTo(start) first (0 means the fresh heading)
    bool turn;     // then Turn(arg) when true, TurnTo(arg) otherwise
    double arg;
    // Compared with EXPECT_EQ, so the arithmetic must hit this value exactly, without a tolerance.
    double expected;
};

// Each expected value is the heading modulo 360. For example, 350000000.25 - 972222 · 360 = 80.25,
// and 10 - 725.5 + 720 = 4.5. Just below zero the rule bends: -1e-20 + 360 rounds to 360 in
// double, and the result stays there until the next turn. Infinite and NaN headings become 0.
const HeadingCase kHeadingCases[] = {
    {"Turn(370) from 0", 0, true, 370, 10},
    {"Turn(-10) from 0", 0, true, -10, 350},
    {"TurnTo(720)", 0, false, 720, 0},
    {"TurnTo(-360)", 0, false, -360, 0},
    {"TurnTo(360)", 0, false, 360, 0},
    {"TurnTo(-1e-20) rounds up to 360 and stays", 0, false, -1e-20, 360},
    {"Turn(0) from 360 wraps to 0", -1e-20, true, 0, 0},
    {"Turn(-725.5) from 10", 10, true, -725.5, 4.5},
    {"loops below the limit", 0, false, 350000000.25, 80.25},
    {"remainder above the limit", 0, false, 370000000.25, 280.25},
    {"negative above the limit", 0, false, -370000000.25, 79.75},
    {"2^62 + 4096", 0, false, 0x1p62 + 4096, double(((std::uint64_t{1} << 62) + 4096) % 360)},
    {"-2^62", 0, false, -0x1p62, double(360 - (std::uint64_t{1} << 62) % 360)},
    {"Turn(2^62) from 10: the 10 is lost in the sum", 10, true, 0x1p62, double((std::uint64_t{1} << 62) % 360)},
    {"2^53 * 45 is a multiple of 360", 0, false, 0x1p53 * 45, 0},
    {"+inf", 0, false, kInf, 0},
    {"-inf", 0, false, -kInf, 0},
    {"NaN", 0, false, kNaN, 0},
    {"Turn(inf) from 90", 90, true, kInf, 0},
    {"Turn(NaN) from 90", 90, true, kNaN, 0},
    {"Turn(-1e308) from 90", 90, true, -1e308, 64},  // 90 - 1e308 is -1e308 ≡ -296 mod 360
};

TEST(TurtleHeading, NormalisationTable)
{
    for (const HeadingCase& c : kHeadingCases) {
        SCOPED_TRACE(c.what);
        Board b;
        // The start heading goes through TurnTo and is normalised as well, so a start of -1e-20
        // leaves 360, and the Turn(0) that follows has something to wrap.
        if (c.start != 0)
            b.t.TurnTo(c.start);
        if (c.turn)
            b.t.Turn(c.arg);
        else
            b.t.TurnTo(c.arg);
        EXPECT_EQ(b.t.GetHeading(), c.expected);
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked separately to rule
        // out a negative zero.
        EXPECT_FALSE(std::signbit(b.t.GetHeading()));
    }
}

// The stepwise loops as they read, without any shortcut.
double SteppedHeading(double h)
{
    // Needs a finite h of moderate size. For something like 1e300, subtracting 360 changes nothing
    // in double, and the loop would not end.
    while (h >= 360)
        h -= 360;
    // This loop must come second and is not followed by another reduction. A tiny negative h
    // therefore comes out as exactly 360, which is the result the turtle has to reproduce.
    while (h < 0)
        h += 360;
    return h;
}

// Wherever the loops end in reasonable time, the turtle's heading is theirs bit for bit.
TEST(TurtleHeading, SameBitsAsTheStepwiseLoops)
{
    // A fixed seed repeats the same values on every run with the same library, so a failure can be
    // reproduced.
    std::mt19937_64 random(20240611);
    // The largest magnitude is 10^7.5, about 31.6 million, which costs SteppedHeading at most some
    // 88,000 steps per value.
    std::uniform_real_distribution<double> exponent(-20, 7.5);
    std::uniform_int_distribution<int> multiple(-30000, 30000);
    std::vector<double> values = {-1e-20, -1e-300, -360.0000000000001, -359.99999999999994, 719.9999999999999,
                                  720, -720, 1080.5, -1080.5, 1e7 + 0.1, -1e7 - 0.1};
    for (int i = 0; i < 3000; ++i) {
        const double magnitude = std::pow(10.0, exponent(random));
        values.push_back(i % 2 ? magnitude : -magnitude);
        // A multiple of 360, moved slightly down, left as it is, or moved slightly up as i % 3 is
        // 0, 1 or 2. Rounding matters most next to these multiples.
        values.push_back(multiple(random) * 360.0 + (i % 3 - 1) * magnitude * 1e-12);
    }
    Board b;
    for (double h : values) {
        b.t.TurnTo(h);
        // Comparing the bit patterns also tells 0.0 from -0.0. ASSERT ends the test at the first
        // mismatch, because later values start from a heading that is already wrong.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(b.t.GetHeading()), std::bit_cast<std::uint64_t>(SteppedHeading(h)))
            << std::setprecision(17) << h;
        const double before = b.t.GetHeading();
        // The reference adds first and normalises the sum afterwards. Reducing the argument before
        // adding could round differently and fail here.
        b.t.Turn(h * 0.7);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(b.t.GetHeading()),
                  std::bit_cast<std::uint64_t>(SteppedHeading(before + h * 0.7)))
            << std::setprecision(17) << before << " + " << h * 0.7;
    }
}

TEST(TurtleHeading, EnormousHeadingsLandInRangeAtOnce)
{
    Board b;
    for (double h : {1e300, -1e300, 1.7976931348623157e308, -1.7976931348623157e308, 1e20, -1e20, 0x1p62 + 1024}) {
        SCOPED_TRACE(h);
        b.t.TurnTo(h);
        const double g = b.t.GetHeading();
        EXPECT_GE(g, 0);
        // The strict bound holds for negative headings too. A whole remainder is at least 1 away
        // from zero, so adding 360 gives at most 359 and cannot round up to 360.
        EXPECT_LT(g, 360);
        EXPECT_EQ(g, std::floor(g));  // these are whole numbers, so is their remainder
        b.t.Turn(h);
        EXPECT_GE(b.t.GetHeading(), 0);
        EXPECT_LT(b.t.GetHeading(), 360);
    }
}

// ---- Move arithmetic ---------------------------------------------------------------------------

TEST(TurtleMove, PositionIsComputedInLongDoubleAndRoundedOnce)
{
    Board b;
    b.t.PenUp();
    b.t.TurnTo(10);
    b.t.Move(100);
    // Double arithmetic would give 498.48077530122077.
    EXPECT_EQ(b.t.GetX(), 498.48077530122083);

    Board c;
    c.t.Move(100);
    EXPECT_EQ(c.t.GetX(), 500);
    EXPECT_EQ(c.t.GetY(), 350);
    c.t.TurnTo(90);
    c.t.Move(100);  // cos of the double π/2 is 6e-17, lost against 500
    EXPECT_EQ(c.t.GetX(), 500);
    EXPECT_EQ(c.t.GetY(), 250);
    // A negative distance walks backwards without changing the heading, so the turtle returns to
    // row 350 exactly.
    c.t.Move(-100);
    EXPECT_EQ(c.t.GetY(), 350);
}

// The sine/cosine table must give exactly what a fresh evaluation gives, also when headings
// evict each other from its slots.
TEST(TurtleMove, RememberedSinesStayBitIdentical)
{
    Board b;
    b.t.PenUp();
    std::vector<double> headings;
    for (int i = 0; i < 40; ++i)
        headings.push_back(i * 9.25);
    headings.push_back(1e-300);
    headings.push_back(359.99999999999994);
    // The expected position is carried along beside the turtle's, starting from the same point.
    double x = b.t.GetX(), y = b.t.GetY();
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < headings.size(); ++i) {
            const double h = headings[(i * 7 + round) % headings.size()];
            const double d = 3.0 + i * 0.37;
            b.t.TurnTo(h);
            b.t.Move(d);
            // The same steps as in Move: the angle is a double, sine, product and sum are long
            // double, and the result is narrowed to double once per move. With any other order of
            // rounding, the exact comparisons below would drift apart.
            const long double r = DegToRad(h);
            x = static_cast<double>(std::cos(r) * d + x);
            y = static_cast<double>(y - std::sin(r) * d);
            ASSERT_EQ(b.t.GetX(), x) << h;
            ASSERT_EQ(b.t.GetY(), y) << h;
        }
    }
    EXPECT_EQ(b.t.MoveCount(), 3 * headings.size());
    EXPECT_EQ(b.t.TurnCount(), 0u);  // TurnTo is not counted
    b.t.Turn(1);
    EXPECT_EQ(b.t.TurnCount(), 1u);
}

TEST(TurtleMove, MoveToLandsOnWholePixelsTiesToEven)
{
    // x and y are turtle coordinates, cx and cy the canvas pixel reached. In the last case 400 -
    // 100.25 = 299.75 goes to 300, and 350 - 200.75 = 149.25 goes to 149.
    struct Case {
        double x, y, cx, cy;
    };
    for (const Case c : {Case{0.5, 0, 400, 350}, Case{1.5, 0, 402, 350}, Case{0, 0.5, 400, 350}, Case{0, 1.5, 400, 348},
                         Case{-100.25, 200.75, 300, 149}}) {
        Board b;
        b.t.MoveTo(c.x, c.y);
        EXPECT_EQ(b.t.GetX(), c.cx) << c.x;
        EXPECT_EQ(b.t.GetY(), c.cy) << c.y;
    }
}

TEST(TurtleMove, HomeReturnsToTheCentreWithHeadingZero)
{
    Board b;
    b.t.TurnTo(33);
    // Leaves a fractional position and a heading other than 0, so Home has both to put right.
    b.t.Move(77.7);
    b.t.Home();
    EXPECT_EQ(b.t.GetX(), 400);
    EXPECT_EQ(b.t.GetY(), 350);
    EXPECT_EQ(b.t.GetHeading(), 0);
}

// ---- HeadingTowards ----------------------------------------------------------------------------

TEST(TurtleTowards, HeadingTowardsFromTheCentre)
{
    struct Case {
        double x, y, expected;
    };
    const Case cases[] = {
        {100, 0, 0},      {0, 100, 90},      {-100, 0, 180},     {0, -100, 270},
        {100, 100, 45},   {-100, 100, 135},  {-100, -100, 225},  {100, -100, 315},
        {3, 4, 53.130102354156},
    };
    Board b;
    // An odd heading that none of the targets produces, so a result that merely repeats the
    // current heading is noticed.
    b.t.TurnTo(17);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const double g = b.t.HeadingTowards(c.x, c.y);
        // The tolerance is relative to the expected angle, so it shrinks to 0 when that angle is
        // 0. Targets on an axis must be exact in any case, as the next check demands.
        EXPECT_NEAR(g, c.expected, std::fabs(c.expected) * 1e-14);
        if (c.x == 0 || c.y == 0) {
            EXPECT_EQ(g, c.expected);
        }
        EXPECT_EQ(b.t.GetHeading(), 17);  // nothing changes
    }
    EXPECT_EQ(b.t.HeadingTowards(0, 0), 17);  // own pixel: the heading as it is
    // Towards sets the heading that HeadingTowards only reports. The target is (3, 4) turned half
    // round: 180 + 53.13 = 233.13.
    b.t.Towards(-3, -4);
    EXPECT_NEAR(b.t.GetHeading(), 233.130102354156, 1e-12);
}

TEST(TurtleTowards, MeasuresFromTheFractionalPosition)
{
    Board b;
    b.t.PenUp();
    // The turtle stands at 400.3, which rounds to the target's pixel. The direction must still
    // come from the true position: 180, not the unchanged heading 0.
    b.t.Move(0.3);
    EXPECT_EQ(b.t.HeadingTowards(0, 0), 180);
}

// ---- huge and non-finite positions -------------------------------------------------------------

TEST(TurtleFar, HugeMovesFinishAndKeepTheirPosition)
{
    Board b;
    b.t.Move(1e12);
    EXPECT_EQ(b.t.GetX(), 400 + 1e12);
    b.t.TurnTo(30);
    b.t.Move(1e300);
    // Doubles near 1e300 are more than 1e283 apart, so the earlier position is lost and walking
    // back need not restore it. The test therefore asks only for a finite x.
    b.t.Move(-1e300);
    b.t.ShowTurtle();
    b.t.Move(5);
    b.t.HideTurtle();
    EXPECT_TRUE(std::isfinite(b.t.GetX()));
    // Home sets the position from the origin instead of undoing the moves, so it is exact whatever
    // was lost before.
    b.t.Home();
    EXPECT_EQ(b.t.GetX(), 400);
    EXPECT_EQ(b.t.GetY(), 350);
}

TEST(TurtleFar, OverflowToInfinityAndNaNStaySound)
{
    Board b;
    b.t.Move(1e308);
    // The sum 2e308 is beyond the largest double, about 1.8e308, and x becomes infinite. The sine
    // of heading 0 is exactly 0, so y stays 350.
    b.t.Move(1e308);
    EXPECT_EQ(b.t.GetX(), kInf);
    EXPECT_EQ(b.t.GetY(), 350);
    EXPECT_EQ(b.t.HeadingTowards(0, 0), 180);
    b.t.ShowTurtle();
    b.t.Move(1);
    b.t.Move(-kInf);  // inf - inf, and 0 · inf: the position becomes NaN
    b.t.Move(-3);
    EXPECT_TRUE(std::isnan(b.t.GetX()));
    EXPECT_TRUE(std::isnan(b.t.HeadingTowards(0, 0)));
    // The direction from a NaN position is NaN, which heading normalisation turns into 0.
    b.t.Towards(0, 0);
    EXPECT_EQ(b.t.GetHeading(), 0);
    b.t.Circle(10, clBlue, 0, 0, true);  // snaps back onto the centre
    EXPECT_EQ(b.t.GetX(), 400);
    b.t.Move(kNaN);
    // MoveTo does not depend on the old position, so it recovers from the NaN left by Move. The
    // NaN coordinate counts as 0 and gives 400, the infinite one saturates.
    b.t.MoveTo(kNaN, kInf);
    EXPECT_EQ(b.t.GetX(), 400);
    EXPECT_EQ(b.t.GetY(), static_cast<double>(kI64Min));
    b.t.HideTurtle();
    b.t.Home();
    EXPECT_EQ(b.t.GetX(), 400);
    EXPECT_EQ(b.t.GetY(), 350);
}

TEST(TurtleFar, TextAndCirclesAtTheEdgesOfTheRange)
{
    Board b;
    b.t.WriteText(QStringLiteral("x"), kI32Max, kI32Min);
    EXPECT_EQ(b.t.GetX(), 400.0 + kI32Max);
    EXPECT_EQ(b.t.GetY(), 350.0 - double(kI32Min));
    b.t.Circle(40, clBlue, 1e300, -1e300, true);
    // The largest 64-bit integer has no exact double, so the saturated position reads as 2^63.
    EXPECT_EQ(b.t.GetX(), 0x1p63);
    // Extreme radii, including one whose negation does not fit in 32 bits, must return and still
    // place the turtle on the centre.
    b.t.Circle(kI32Max, clBlue, 0, 0, true);
    b.t.Circle(kI32Min, clBlue, 0, 0, false);
    EXPECT_EQ(b.t.GetX(), 400);
}

// ---- host: polling and stop ------------------------------------------------------------------

class FakeHost : public TurtleHost {
public:
    int urgent = 0;
    int regular = 0;
    // The default -1 is not reached, since the count starts at 0 and rises.
    int stopAtRegular = -1;    // request a stop at this many regular polls
    bool stopOnUrgent = false;  // request a stop when a delay starts
    void Poll(bool isUrgent) override
    {
        if (isUrgent) {
            ++urgent;
            if (stopOnUrgent)
                RequestStop();
        } else {
            ++regular;
            // The count is raised before the comparison, so a value of 3 makes the request during
            // the third regular poll.
            if (regular == stopAtRegular)
                RequestStop();
        }
    }
};

TEST(TurtleHost, PollsEveryFewHundredCommands)
{
    Board b;
    FakeHost host;
    b.t.SetHost(&host);
    for (int i = 0; i < 10000; ++i) {
        b.t.Turn(1);
        b.t.Move(0.01);
    }
    // 20000 commands were run, so these bounds allow 39 to 156 polls, which means one for roughly
    // every 128 to 512 commands.
    EXPECT_GE(host.regular, 20000 / 512);
    EXPECT_LE(host.regular, 20000 / 128);
    EXPECT_EQ(host.urgent, 0);  // no delay ran
}

// A stop asked for at a command count comes in exactly that command, wherever it falls in the
// poll countdown, and the count of commands begun goes on unchanged across a Restore.
TEST(TurtleHost, StopAtCommandStopsInThatCommand)
{
    Board b;
    FakeHost host;
    b.t.SetHost(&host);
    for (const std::uint64_t after : {1, 2, 255, 256, 257, 1000, 3}) {
        SCOPED_TRACE(after);
        // A request left over from the previous round would stop the first Move of this one.
        host.ClearStop();
        const std::uint64_t begun = b.t.CommandsBegun();
        // The target is an absolute count of commands, so it is offset by those already begun in
        // earlier rounds.
        b.t.StopAtCommand(begun + after);
        std::uint64_t done = 0;
        try {
            for (;;) {
                b.t.Move(0.25);
                ++done;
            }
        } catch (const TurtleStopped&) {
        }
        // With after = 3, three moves complete and the fourth call throws without being counted as
        // begun.
        EXPECT_EQ(done, after);
        EXPECT_EQ(b.t.CommandsBegun(), begun + after);
        b.t.StopAtCommand(TTurtle::kNoStop);
    }
    host.ClearStop();
    const TurtleState state = b.t.State();
    for (int i = 0; i < 300; ++i)
        b.t.Turn(1);
    const std::uint64_t begun = b.t.CommandsBegun();
    // Restore brings back the saved state but not the counter, which keeps the 300 turns made
    // since.
    b.t.Restore(state);
    EXPECT_EQ(b.t.CommandsBegun(), begun);
    b.t.Turn(1);
    EXPECT_EQ(b.t.CommandsBegun(), begun + 1);
}

TEST(TurtleHost, DelayPollsAndEndsOnAStopRequest)
{
    FakeHost host;
    host.stopAtRegular = 3;
    Delay(1000 * 1000 * 1000, &host);  // only the stop ends this
    // A delay opens with one urgent poll and goes on with regular ones; the third of these
    // requests the stop.
    EXPECT_EQ(host.urgent, 1);
    EXPECT_EQ(host.regular, 3);

    FakeHost idle;
    // Zero and negative delays return without polling the host, and a delay without a host is
    // allowed.
    Delay(0, &idle);
    Delay(-7, &idle);
    Delay(5, nullptr);
    EXPECT_EQ(idle.urgent + idle.regular, 0);
}

TEST(TurtleHost, EveryCommandRefusesToStartAfterAStopRequest)
{
    for (bool visible : {false, true}) {
        for (const auto& [name, command] : EveryTurtleCommand()) {
            SCOPED_TRACE(testing::Message() << name << (visible ? " visible" : " hidden"));
            Board b;
            FakeHost host;
            b.t.SetHost(&host);
            b.t.TurnTo(30);
            // The slanted line and the heading 30 give clearing, homing and turning something to
            // change, so a command that acted before throwing would show.
            b.t.Move(20);
            if (visible)
                b.t.ShowTurtle();
            const QImage before = b.canvas.Image();
            // The request comes after the preparation, as otherwise the preparing commands
            // themselves would throw.
            host.RequestStop();
            EXPECT_THROW(command(b.t), TurtleStopped);
            EXPECT_EQ(b.t.GetHeading(), 30);
            EXPECT_EQ(b.t.GetBackColor(), clWhite);
            EXPECT_EQ(b.t.IsVisible(), visible);
            EXPECT_TRUE(b.canvas.Image() == before);
            host.ClearStop();
            command(b.t);  // runs again once the request is cleared
        }
    }
}

// A stop requested while a command waits in its delay ends the wait but not the command: the
// sprite is redrawn at the new place, and only the next command throws.
TEST(TurtleHost, StopDuringADelayFinishesTheCommand)
{
    Board b;
    FakeHost host;
    b.t.SetHost(&host);
    b.t.ShowTurtle();
    b.t.SetDelay(1000 * 1000);
    host.stopOnUrgent = true;
    b.t.Move(100);  // returns at once although the delay is long
    EXPECT_EQ(b.t.GetX(), 500);
    EXPECT_TRUE(b.t.IsVisible());
    // The request made during the wait is still pending, so this turn is refused before it changes
    // the heading.
    EXPECT_THROW(b.t.Turn(90), TurtleStopped);
    EXPECT_EQ(b.t.GetHeading(), 0);

    // The same with Home, which is made of a move and a turn: both happen.
    host.ClearStop();
    host.stopOnUrgent = false;
    // Without a delay the next Turn neither waits nor polls urgently. The long delay and the stop
    // are armed again just before Home.
    b.t.SetDelay(0);
    b.t.Turn(90);
    b.t.SetDelay(1000 * 1000);
    host.stopOnUrgent = true;
    b.t.Home();
    EXPECT_EQ(b.t.GetX(), 400);
    // The stop falls in Home's first wait, yet the heading is back at 0, so the turn is not
    // skipped.
    EXPECT_EQ(b.t.GetHeading(), 0);
    EXPECT_THROW(b.t.HideTurtle(), TurtleStopped);
    EXPECT_TRUE(b.t.IsVisible());

    // The canvas agrees with Visible: the picture equals the same drawing made without a host.
    Board ref;
    ref.t.Move(100);
    ref.t.Home();
    // The sprite is shown only at the end here. Equal pictures therefore mean that the interrupted
    // commands erased it at each old place and left one sprite at the centre.
    ref.t.ShowTurtle();
    EXPECT_TRUE(b.canvas.Image() == ref.canvas.Image());
}

}  // namespace
