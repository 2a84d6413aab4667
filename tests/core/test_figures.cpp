// The example figures on a real turtle: segment counts, end points and headings, the exact
// order of moves and turns for the small cases, and the limits that keep large depths, angles
// and lengths from crashing or hanging.
#include "Conversions.h"
#include "Figures.h"
#include "UCTurtleK.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Canvas must stay declared before t, because t is constructed from a reference to it and members
// initialise in declaration order. The centre pixel of 801 by 701 is (400, 350); that is the
// turtle's starting position, and the literal coordinates in the tests below depend on it.
struct Board {
    Canvas canvas{801, 701};
    TTurtle t{canvas};
};

// Exact integer power by repeated multiplication. An exponent of zero or less skips the loop and
// gives 1; a result past 64 bits would wrap silently, far above the largest value used here, 3^9 =
// 19683 or 6^5 = 7776.
std::uint64_t Pow(std::uint64_t b, int e)
{
    std::uint64_t r = 1;
    while (e-- > 0)
        r *= b;
    return r;
}

// Records the turtle's state at every sprite toggle: with the sprite visible and a delay set,
// each command shows the host its state before and after. Consecutive equal states collapse,
// so the list holds one entry per effective move or turn.
class Recorder : public TurtleHost {
public:
    struct State {
        double x, y, heading;
    };
    // The host goes in before the delay and the sprite are switched on, so no shown state can be
    // missed. Members are initialised before this body runs, so a poll raised from here already
    // finds a usable list. Build the recorder after positioning the turtle, because states[0]
    // serves as the start of the drawing.
    explicit Recorder(TTurtle& t) : t_(t)
    {
        t.SetHost(this);
        t.SetDelay(1);
        t.ShowTurtle();
    }
    void Poll(bool urgent) override
    {
        // Urgent polls are the ones that carry a sprite toggle; the rest would add nothing but
        // noise.
        if (!urgent)
            return;
        const State s{t_.GetX(), t_.GetY(), t_.GetHeading()};
        // The comparison is exact on purpose: a turn by 0 or a move by 0 leaves no entry, while a
        // change in the last bit of a coordinate does.
        if (states.empty() || s.x != states.back().x || s.y != states.back().y || s.heading != states.back().heading)
            states.push_back(s);
    }
    // The headings (relative to the start) at which the turtle moved, and the distances.
    void Moves(std::vector<double>& headings, std::vector<double>& lengths) const
    {
        // Results are appended, so pass in empty vectors. A step counts as a move when the
        // position changed; pure turns are skipped.
        for (std::size_t i = 1; i < states.size(); ++i) {
            if (states[i].x != states[i - 1].x || states[i].y != states[i - 1].y) {
                // A move leaves the heading alone, so the state after it still holds the direction
                // travelled.
                double h = states[i].heading - states[0].heading;
                // Folds the upper half turn to negative angles: 300 becomes -60. Differences below
                // -180 are not folded, so this expects a start heading of 0, as its callers use.
                if (h > 180)
                    h -= 360;
                headings.push_back(h);
                lengths.push_back(std::hypot(states[i].x - states[i - 1].x, states[i].y - states[i - 1].y));
            }
        }
    }
    std::vector<State> states;

private:
    TTurtle& t_;
};

// ---- segment counts ----------------------------------------------------------------------------

struct CountCase {
    const char* figure;
    // The figure's main parameter: a depth, an angle or a step count. Where a lambda ignores it,
    // it merely labels the trace.
    std::int32_t n;
    std::function<void(TTurtle&, std::int32_t)> draw;
    std::uint64_t moves;
};

TEST(Figures, SegmentCounts)
{
    std::vector<CountCase> cases;
    // The counts grow by factors of 4 and 6 per level, so depth 5 already means 7776 moves for
    // Zacken. Hilbert visits 4^n cells and needs one move fewer than that to join them, hence none
    // at depth 0.
    for (int n = 0; n <= 5; ++n) {
        cases.push_back({"Koch", n, [](TTurtle& t, int n) { KochKurve(t, n, 300); }, Pow(4, n)});
        cases.push_back({"Hilbert", n, [](TTurtle& t, int n) { HilbertKurve(t, n, 1, 10); }, Pow(4, n) - 1});
        cases.push_back({"Zacken", n, [](TTurtle& t, int n) { ZackenKurve(t, n, 300); }, Pow(6, n)});
    }
    for (int n = 0; n <= 10; ++n) {
        cases.push_back({"Drachen", n, [](TTurtle& t, int n) { DrachenKurve(t, n, 1, 300); }, Pow(2, n)});
        cases.push_back({"C", n, [](TTurtle& t, int n) { CKurve(t, n, 10); }, Pow(2, n)});
        // The count follows f(n) = 2 f(n-1) + 2 from f(0) = 0, since both moves along a branch
        // count: 2, 6, 14 for depths 1 to 3.
        cases.push_back({"Binaer", n, [](TTurtle& t, int n) { BinaerBaum(t, n, 45, 100); }, 2 * (Pow(2, n) - 1)});
        // The count follows f(n) = 2 f(n-1) + 6 from f(0) = 1, so depth 1 gives 8 and depth 2
        // gives 22.
        if (n >= 1)
            cases.push_back({"Pythagoras", n, [](TTurtle& t, int n) { PythagorasBaum(t, n, 100); }, 7 * Pow(2, n) - 6});
    }
    cases.push_back({"Pythagoras", 0, [](TTurtle& t, int n) { PythagorasBaum(t, n, 100); }, 1});
    // Negative depths do not behave like 0: they are expected to give the eight moves of depth 1,
    // down to the smallest 32-bit value.
    cases.push_back({"Pythagoras", -1, [](TTurtle& t, int n) { PythagorasBaum(t, n, 100); }, 8});
    cases.push_back({"Pythagoras", kI32Min, [](TTurtle& t, int n) { PythagorasBaum(t, n, 100); }, 8});
    // The arrowhead halves its length and stops at 1 or less: 300 → … → 0.586 after 9 levels.
    cases.push_back({"Pfeilspitzen", 3, [](TTurtle& t, int n) { PfeilspitzenKurve(t, n, 1, 300); }, 27});
    // The length ends this one, not the depth: 8, 4, 2, 1 is three halvings, so 3^3 = 27 moves
    // although 20 levels were asked for.
    cases.push_back({"Pfeilspitzen", 20, [](TTurtle& t, int n) { PfeilspitzenKurve(t, n, 1, 8); }, 27});
    cases.push_back({"Pfeilspitzen", 1000000, [](TTurtle& t, int n) { PfeilspitzenKurve(t, n, 1, 300); }, Pow(3, 9)});
    // A length of 1 is already at the limit, so no level is opened and a single move remains.
    cases.push_back({"Pfeilspitzen", 5, [](TTurtle& t, int n) { PfeilspitzenKurve(t, n, 1, 1); }, 1});
    // QuadratRosette: squares of four moves.
    for (const auto& [w, squares] : std::vector<std::pair<int, int>>{
             {45, 8}, {7, 51}, {0, 0}, {400, 0}, {-45, 0}, {360, 1}, {361, 0}, {1, 360}, {kI32Min, 0}, {kI32Max, 0}})
        cases.push_back({"QuadratRosette", w, [](TTurtle& t, int w) { QuadratRosette(t, 50, w); },
                         4 * std::uint64_t(squares)});
    // SternVieleck: 360 / gcd(|W|, 360) lines.
    for (const auto& [w, lines] : std::vector<std::pair<int, int>>{
             {144, 5}, {90, 4}, {0, 1}, {-144, 5}, {360, 1}, {1, 360}, {7, 360}, {kI32Min, 45}, {kI32Max, 360}, {2147483640, 3}})
        cases.push_back({"SternVieleck", w, [](TTurtle& t, int w) { SternVieleck(t, 50, w); }, std::uint64_t(lines)});
    // One move per unit of the angle, and none for zero or negative angles.
    for (const auto& [c, moves] : std::vector<std::pair<int, int>>{{90, 90}, {0, 0}, {-5, 0}, {360, 360}})
        cases.push_back({"LinksBogen", c, [](TTurtle& t, int c) { LinksBogen(t, 3, c); }, std::uint64_t(moves)});
    cases.push_back({"SiebenKreis", 0, [](TTurtle& t, int) { SiebenKreis(t, 2); }, 6 * 420});
    cases.push_back({"Quadrat", 0, [](TTurtle& t, int) { Quadrat(t, 50); }, 4});
    cases.push_back({"SchrittDreh", 0, [](TTurtle& t, int) { SchrittDreh(t, 5, 7); }, 1});
    cases.push_back({"Knaeuel", 0, [](TTurtle& t, int) { Knaeuel(t, 0, 5, 10, 10); }, 0});
    cases.push_back({"Knaeuel", -3, [](TTurtle& t, int) { Knaeuel(t, -3, 5, 10, 10); }, 0});
    cases.push_back({"Knaeuel", 100, [](TTurtle& t, int) { Knaeuel(t, 100, 5, 10, 10); }, 100});

    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.figure << " " << c.n);
        // A fresh board per case starts the move counter at zero, which the comparison below
        // relies on.
        Board b;
        c.draw(b.t, c.n);
        EXPECT_EQ(b.t.MoveCount(), c.moves);
    }
}

TEST(Figures, PolygonSpiraleSegmentsAndItsEnd)
{
    struct Case {
        double L, step;
        std::uint64_t moves;
    };
    // Lengths start at 1 and grow by step while strictly below L. With step 1.5, L = 2.5 therefore
    // gives one segment, because the next length 2.5 is not below it, and 2.5000001 gives two. A
    // NaN limit fails the first comparison. In the last group the sum never exceeds the old
    // length; 1 + 1e-16, for example, rounds back to 1.
    const Case cases[] = {
        {300, 1.5, 200},  // 1, 2.5, …, 299.5
        {1, 1.5, 0},
        {0.5, 1.5, 0},
        {-5, 1.5, 0},
        {std::nan(""), 1.5, 0},
        {2.5, 1.5, 1},
        {2.5000001, 1.5, 2},
        // The length stops growing: one segment, then the loop ends instead of running for ever.
        {300, 0, 1},
        {300, -1, 1},
        {300, 1e-16, 1},
        {300, std::nan(""), 1},
        {kInf, 1e-16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.L << " step " << c.step);
        Board b;
        PolygonSpirale(b.t, 89, c.L, c.step);
        EXPECT_EQ(b.t.MoveCount(), c.moves);
        // Each segment is paired with one turn, so both counters must agree.
        EXPECT_EQ(b.t.TurnCount(), c.moves);
    }
}

// ---- end points and headings -----------------------------------------------------------------

struct EndCase {
    const char* figure;
    double startHeading;
    std::function<void(TTurtle&)> draw;
    double along;  // expected distance along the start heading
    // Absolute slack in pixels. Zero still leaves the relative term added in the checks, 3e-10 for
    // a length of 300.
    double tolerance;
};

TEST(Figures, EndPointsAndHeadings)
{
    // An along of 0 marks closed figures. Two rows pin the rounding of ties to even in
    // DrachenKurve: 300.5 gives 300 and 301.5 gives 302. Hilbert 3 spans 2^3 - 1 = 7 steps of 10,
    // hence 70.
    const EndCase cases[] = {
        {"Koch 0", 0, [](TTurtle& t) { KochKurve(t, 0, 300); }, 300, 0},
        {"Koch 1", 0, [](TTurtle& t) { KochKurve(t, 1, 300); }, 300, 1e-9},
        {"Koch 4 at 30", 30, [](TTurtle& t) { KochKurve(t, 4, 300); }, 300, 1e-9},
        {"Drachen 0 300.5", 0, [](TTurtle& t) { DrachenKurve(t, 0, 1, 300.5); }, 300, 0},
        {"Drachen 0 301.5", 0, [](TTurtle& t) { DrachenKurve(t, 0, 1, 301.5); }, 302, 0},
        {"Drachen 2", 0, [](TTurtle& t) { DrachenKurve(t, 2, 1, 300); }, 300, 1e-9},
        {"Drachen 4", 0, [](TTurtle& t) { DrachenKurve(t, 4, 1, 300); }, 300, 1e-9},
        // Eight segments of round(300 / 2^1.5) = 106 along a shape 300 / 2^1.5 wide per unit.
        {"Drachen 3", 0, [](TTurtle& t) { DrachenKurve(t, 3, 1, 300); }, 106 * std::pow(2.0, 1.5), 1e-9},
        {"Drachen 3 with p -1", 0, [](TTurtle& t) { DrachenKurve(t, 3, -1, 300); }, 106 * std::pow(2.0, 1.5), 1e-9},
        {"Zacken 0", 0, [](TTurtle& t) { ZackenKurve(t, 0, 300); }, 300, 0},
        {"Zacken 1", 0, [](TTurtle& t) { ZackenKurve(t, 1, 300); }, 300, 1e-9},
        {"Zacken 3 at 45", 45, [](TTurtle& t) { ZackenKurve(t, 3, 300); }, 300, 1e-9},
        {"C 0", 0, [](TTurtle& t) { CKurve(t, 0, 30); }, 30, 0},
        {"Pythagoras 0", 0, [](TTurtle& t) { PythagorasBaum(t, 0, 100); }, 100, 0},
        {"Pythagoras 1", 0, [](TTurtle& t) { PythagorasBaum(t, 1, 100); }, 100, 1e-8},
        {"Pythagoras 5 at 90", 90, [](TTurtle& t) { PythagorasBaum(t, 5, 100); }, 100, 1e-7},
        {"Binaer 1", 90, [](TTurtle& t) { BinaerBaum(t, 1, 45, 100); }, 0, 1e-9},
        {"Binaer 8", 90, [](TTurtle& t) { BinaerBaum(t, 8, 45, 100); }, 0, 1e-9},
        {"Binaer 6, odd angle", 10, [](TTurtle& t) { BinaerBaum(t, 6, 37, 21); }, 0, 1e-9},
        {"Binaer, most negative W", 90, [](TTurtle& t) { BinaerBaum(t, 4, kI32Min, 100); }, 0, 1e-9},
        {"Hilbert 3", 0, [](TTurtle& t) { HilbertKurve(t, 3, 1, 10); }, 70, 1e-9},
        {"Quadrat", 0, [](TTurtle& t) { Quadrat(t, 50); }, 0, 1e-9},
        {"SternVieleck 144", 0, [](TTurtle& t) { SternVieleck(t, 100, 144); }, 0, 1e-9},
        {"SternVieleck most negative", 0, [](TTurtle& t) { SternVieleck(t, 100, kI32Min); }, 0, 1e-9},
        {"SiebenKreis", 0, [](TTurtle& t) { SiebenKreis(t, 2); }, 0, 1e-9},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.figure);
        Board b;
        b.t.PenUp();
        b.t.TurnTo(c.startHeading);
        const double x0 = b.t.GetX(), y0 = b.t.GetY();
        c.draw(b.t);
        // No tolerance here: the turns must cancel to the very same double, even for odd angles or
        // a most negative W.
        EXPECT_EQ(b.t.GetHeading(), c.startHeading);  // exactly
        const double r = DegToRad(c.startHeading);
        EXPECT_NEAR(b.t.GetX(), x0 + c.along * std::cos(r), c.tolerance + 1e-12 * c.along);
        // Canvas y grows downwards while headings turn anticlockwise, so the sine term is
        // subtracted.
        EXPECT_NEAR(b.t.GetY(), y0 - c.along * std::sin(r), c.tolerance + 1e-12 * c.along);
    }
}

TEST(Figures, HilbertDepthOneSequence)
{
    Board b;
    Recorder rec(b.t);
    HilbertKurve(b.t, 1, 1, 10);
    // T(-90) M T(90) M T(90) M T(-90) from the centre at heading 0.
    const std::vector<Recorder::State> expected = {
        {400, 350, 0}, {400, 350, 270}, {400, 360, 270}, {400, 360, 0},
        {410, 360, 0}, {410, 360, 90},  {410, 350, 90},  {410, 350, 0},
    };
    // A fatal check, because the loop indexes both lists up to the expected size.
    ASSERT_EQ(rec.states.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(rec.states[i].x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(rec.states[i].y, expected[i].y, 1e-12) << i;
        EXPECT_EQ(rec.states[i].heading, expected[i].heading) << i;
    }
}

TEST(Figures, ZackenDepthOneSegments)
{
    Board b;
    Recorder rec(b.t);
    ZackenKurve(b.t, 1, 300);
    std::vector<double> headings, lengths;
    rec.Moves(headings, lengths);
    // The -60 entries are headings of 300 folded by Moves. Four slanted segments of 75 advance
    // 37.5 each and the two level ones 75 each, which adds up to the full 300.
    EXPECT_EQ(headings, (std::vector<double>{0, 60, -60, -60, 60, 0}));
    ASSERT_EQ(lengths.size(), 6u);
    for (double l : lengths)
        EXPECT_NEAR(l, 75, 1e-9);
}

// The unrounded segment is 300 / 2^1.5 = 106.07, so a tolerance of 1e-9 around 106 tells the
// rounded length from the raw one.
TEST(Figures, DrachenDepthThreeSegmentsAreRounded)
{
    Board b;
    Recorder rec(b.t);
    DrachenKurve(b.t, 3, 1, 300);
    std::vector<double> headings, lengths;
    rec.Moves(headings, lengths);
    ASSERT_EQ(lengths.size(), 8u);
    for (double l : lengths)
        EXPECT_NEAR(l, 106, 1e-9);
}

TEST(Figures, PythagorasDepthOneShape)
{
    Board b;
    b.t.Move(0);  // from the centre, heading 0
    Recorder rec(b.t);
    PythagorasBaum(b.t, 1, 100);
    std::vector<std::pair<double, double>> corners;  // turtle coordinates after each move
    for (std::size_t i = 1; i < rec.states.size(); ++i)
        if (rec.states[i].x != rec.states[i - 1].x || rec.states[i].y != rec.states[i - 1].y)
            corners.push_back({rec.states[i].x - 400, 350 - rec.states[i].y});
    // Four moves close the square and the fifth climbs its left side again. Then come the roof
    // sides, 80 to (64, 148) and 60 to (100, 100), a 3-4-5 triangle on the edge of 100, and the
    // last move descends to the base's right end.
    const std::vector<std::pair<double, double>> expected = {
        {100, 0}, {100, 100}, {0, 100}, {0, 0}, {0, 100}, {64, 148}, {100, 100}, {100, 0},
    };
    ASSERT_EQ(corners.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(corners[i].first, expected[i].first, 1e-6) << i;
        EXPECT_NEAR(corners[i].second, expected[i].second, 1e-6) << i;
    }
    EXPECT_NEAR(corners.back().second, 0, 1e-8);
    EXPECT_EQ(b.t.GetHeading(), 0);
}

TEST(Figures, LengthsUseTheExtendedFactors)
{
    // 21 / 1.4 is exactly 15 with the long double factor (15.000000000000002 in double). The
    // tree starts 21 pixels right of the canvas edge, heading left, so that its second move
    // ends near x = -15 where a double can tell the two apart.
    Board b;
    b.t.PenUp();
    // MoveTo takes coordinates relative to the centre, while GetX reports canvas pixels: 21 - 400
    // lands on pixel 21, and the first move of 21 ends exactly at 0.
    b.t.MoveTo(21 - 400, 0);
    b.t.TurnTo(180);
    Recorder rec(b.t);
    BinaerBaum(b.t, 2, 0, 21);
    ASSERT_EQ(rec.states.size(), 7u);  // the start and six moves (W = 0 turns nothing)
    EXPECT_EQ(rec.states[1].x, 0);
    EXPECT_EQ(rec.states[2].x, -15);
}

// ---- turns that would overflow ----------------------------------------------------------------

TEST(Figures, KnaeuelLoopsAndItsAnglesDoNotOverflow)
{
    // Far more steps than the stack would take as a recursion.
    Board b;
    b.t.PenUp();
    // Held in 64 bits because 5 n (n - 1) is about 5e12 here.
    const std::int64_t n = 1000000;
    Knaeuel(b.t, static_cast<std::int32_t>(n), 0, 0, 10);
    EXPECT_EQ(b.t.MoveCount(), std::uint64_t(n));
    EXPECT_EQ(b.t.GetHeading(), double((5 * n * (n - 1)) % 360));  // Σ 10k for k < n

    // Turns W, 2W, 3W, … for W = 2^31 - 1 leave the 32-bit range from the second step on.
    Board w;
    // Five turns add up to 15 W. As 2^31 - 1 leaves 127 modulo 360, the heading is 15 * 127 =
    // 1905, or 105.
    Knaeuel(w.t, 5, 1, kI32Max, kI32Max);
    EXPECT_EQ(w.t.GetHeading(), double((15 * std::int64_t{kI32Max}) % 360));
    Board m;
    Knaeuel(m.t, 5, 1, kI32Min, kI32Min);
    // The remainder of a negative number is negative in C++, here -120, so 360 is added to reach
    // the heading 240.
    EXPECT_EQ(m.t.GetHeading(), double(360 + (15 * std::int64_t{kI32Min}) % 360));
}

TEST(Figures, KnaeuelTurnsBeyondTwoToThe53AreReducedExactly)
{
    // From step 2^21 on the running angle exceeds 2^52 and is reduced modulo 360 first.
    Board b;
    b.t.PenUp();
    const std::int64_t n = (std::int64_t{1} << 22) + 1000;
    const std::int64_t inc = std::int64_t{kI32Max};
    Knaeuel(b.t, static_cast<std::int32_t>(n), 0, 7, kI32Max);
    // Σ (7 + k·inc) for k < n, modulo 360.
    const std::int64_t pairs = (n % 2 == 0) ? (n / 2) % 360 * ((n - 1) % 360) : n % 360 * (((n - 1) / 2) % 360);
    // The plain product n (n - 1) / 2 * inc is near 2^74 and would overflow, so the factors are
    // reduced before multiplying; whichever of n and n - 1 is even is halved first, while the
    // division is still exact. Here pairs is 292 * 223, or 316 modulo 360, inc leaves 127 and 7n
    // leaves 128, so the heading is 300.
    const std::int64_t expected = (7 * n % 360 + pairs % 360 * (inc % 360)) % 360;
    EXPECT_EQ(b.t.GetHeading(), double(expected));
}

// The star closes once lines times w is a multiple of 360, for example 5 * 144 = 720. The extreme
// values check that this also holds where negating w or summing the turns would leave 32 bits.
TEST(Figures, SternVieleckReturnsToItsHeading)
{
    for (std::int32_t w : {144, -144, 90, 7, 1, kI32Max, kI32Min, 2147483640, -2147483640, 0}) {
        Board b;
        b.t.TurnTo(30);
        SternVieleck(b.t, 20, w);
        EXPECT_EQ(b.t.GetHeading(), 30) << w;
    }
}

TEST(Figures, HilbertAndArrowheadTakeAnyParity)
{
    // The parity may change the shape but not the counts: 4^2 - 1, 3^2 and 2^2 moves at depth 2.
    // The smallest value matters because its negation does not fit in 32 bits.
    for (std::int32_t p : {kI32Min, kI32Max, -3}) {
        Board b;
        HilbertKurve(b.t, 2, p, 5);
        EXPECT_EQ(b.t.MoveCount(), 15u);
        Board c;
        PfeilspitzenKurve(c.t, 2, p, 100);
        EXPECT_EQ(c.t.MoveCount(), 9u);
        Board d;
        DrachenKurve(d.t, 2, p, 100);
        EXPECT_EQ(d.t.MoveCount(), 4u);
    }
}

// ---- recursion depth ---------------------------------------------------------------------------

struct DepthCase {
    const char* figure;
    std::function<void(TTurtle&, std::int32_t)> draw;
};

// PfeilspitzenKurve normally stops when its length has halved to 1. Half of infinity is still
// infinity, so with that length the depth alone limits the recursion.
const DepthCase kRecursive[] = {
    {"Koch", [](TTurtle& t, std::int32_t n) { KochKurve(t, n, 300); }},
    {"Hilbert", [](TTurtle& t, std::int32_t n) { HilbertKurve(t, n, 1, 5); }},
    {"Drachen", [](TTurtle& t, std::int32_t n) { DrachenKurve(t, n, 1, 300); }},
    {"C", [](TTurtle& t, std::int32_t n) { CKurve(t, n, 2); }},
    {"Binaer", [](TTurtle& t, std::int32_t n) { BinaerBaum(t, n, 45, 100); }},
    {"Pythagoras", [](TTurtle& t, std::int32_t n) { PythagorasBaum(t, n, 100); }},
    {"Zacken", [](TTurtle& t, std::int32_t n) { ZackenKurve(t, n, 300); }},
    {"Pfeilspitzen, infinite length", [](TTurtle& t, std::int32_t n) { PfeilspitzenKurve(t, n, 1, kInf); }},
};

TEST(FiguresDepth, TooDeepIsRefusedBeforeDrawing)
{
    for (const DepthCase& c : kRecursive) {
        // The first depth past the limit, one far beyond it and the largest possible one.
        for (std::int32_t n : {kMaxRecursionDepth + 1, 300000, kI32Max}) {
            SCOPED_TRACE(testing::Message() << c.figure << " " << n);
            Board b;
            b.t.TurnTo(20);
            try {
                c.draw(b.t, n);
                ADD_FAILURE() << "no exception";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.message, QString::fromUtf8("Rekursionstiefe %1 ist zu groß (höchstens 10000)").arg(n));
            }
            // The refusal must come before the first command. The sum being 0 also means that the
            // TurnTo above is not counted as a turn.
            EXPECT_EQ(b.t.MoveCount() + b.t.TurnCount(), 0u);
            EXPECT_EQ(b.t.GetHeading(), 20);
        }
    }
}

// Depth 10000 itself is allowed and must start without exhausting the stack; a host stops the
// drawing once the recursion is at its deepest.
class StopAfter : public TurtleHost {
public:
    explicit StopAfter(int polls) : polls_(polls) {}
    void Poll(bool) override
    {
        // Fires once, at the poll that brings the counter to exactly 0; later polls go negative
        // and do nothing. Both urgent and ordinary polls count.
        if (--polls_ == 0)
            RequestStop();
    }

private:
    int polls_;
};

TEST(FiguresDepth, TheDeepestAllowedDepthStarts)
{
    for (const DepthCase& c : kRecursive) {
        SCOPED_TRACE(c.figure);
        Board b;
        StopAfter host(2000);  // about half a million commands: every figure is 10000 deep by then
        b.t.SetHost(&host);
        b.t.PenUp();
        // TurtleStopped proves that the host ended the drawing; a refused depth would throw
        // EConvertError instead and leave the counters below at 0.
        EXPECT_THROW(c.draw(b.t, kMaxRecursionDepth), TurtleStopped);
        EXPECT_GT(b.t.MoveCount() + b.t.TurnCount(), 10000u);
    }
}

}  // namespace
