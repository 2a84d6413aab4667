// Move finds the pixel of its end point without reading the stored position back: from an
// estimate in doubles when that is certain, from the stored value near a pixel border, and it
// keeps that pixel as the start of the next Move. Whatever the path, the canvas's current point
// after a Move must be the stored position truncated toward zero, pen up or down.
#include "UCTurtleK.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>

namespace {

void ExpectCurrentPointIsTruncatedPosition(const Canvas& canvas, const TTurtle& t)
{
    const double x = t.GetX(), y = t.GetY();
    if (!(std::fabs(x) < 0x1p62 && std::fabs(y) < 0x1p62))
        return;  // far away the canvas gets a clamped point; other tests cover that
    ASSERT_EQ(canvas.CurrentX(), static_cast<std::int64_t>(x)) << std::hexfloat << x;
    ASSERT_EQ(canvas.CurrentY(), static_cast<std::int64_t>(y)) << std::hexfloat << y;
}

// Ends exactly on, or one double beside, pixel borders: whole-pixel steps on the axes (where
// sine or cosine is a tiny non-zero number), distances next to whole numbers, and even steps at
// 30 degrees near the top-left corner, where the exact end lies a hair short of a whole pixel
// while the same sum in doubles reaches it.
TEST(MoveEndPixel, EndsOnAndBesidePixelBorders)
{
    struct Start {
        double x, y;  // turtle coordinates
    };
    const Start starts[] = {{0, 0}, {-398, 348}, {-390, 340}, {-397, 347}};
    const double headings[] = {0, 45, 90, 135, 180, 225, 270, 315, 30, 60, 150, 330};
    const double distances[] = {1, 2, 3, 4, 10, 0.5, 1e-300, -1, -3,
                                std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0),
                                std::nextafter(3.0, 0.0), std::nextafter(-2.0, 0.0)};
    for (bool penDown : {true, false}) {
        for (const Start& start : starts) {
            for (double heading : headings) {
                for (double distance : distances) {
                    SCOPED_TRACE(testing::Message() << "start " << start.x << " " << start.y << " heading "
                                                    << heading << " distance " << distance << " pen " << penDown);
                    Canvas canvas(801, 701);
                    TTurtle t(canvas);
                    t.PenUp();
                    t.MoveTo(start.x, start.y);
                    t.TurnTo(heading);
                    if (penDown)
                        t.PenDown();
                    for (int i = 0; i < 4; ++i) {
                        t.Move(distance);
                        ExpectCurrentPointIsTruncatedPosition(canvas, t);
                        t.Move(-distance);
                        ExpectCurrentPointIsTruncatedPosition(canvas, t);
                    }
                }
            }
        }
    }
}

// A seeded walk mixing every kind of step, turn and jump, including the commands that set the
// position without Move (MoveTo, Home, Circle, WriteText), after which Move must not use a
// kept pixel.
TEST(MoveEndPixel, RandomWalkKeepsTheCanvasPointOnThePosition)
{
    Canvas canvas(801, 701);
    TTurtle t(canvas);
    std::mt19937_64 rng(20261215);
    const auto whole = [&](int span) {
        return static_cast<double>(static_cast<int>(rng() % (2 * span)) - span);
    };
    for (int i = 0; i < 200000; ++i) {
        double d;
        switch (rng() % 5) {
        case 0: d = whole(100); break;
        case 1: d = std::ldexp(static_cast<double>(rng() % (1u << 20)), -static_cast<int>(rng() % 30)); break;
        case 2: d = std::nextafter(whole(10), (rng() & 1) ? 1e9 : -1e9); break;
        case 3: d = whole(1000) * 0.1; break;
        default: d = whole(30) / static_cast<double>(1 + rng() % 7); break;
        }
        if (rng() % 3 == 0)
            t.PenUp();
        else
            t.PenDown();
        t.Move(d);
        ExpectCurrentPointIsTruncatedPosition(canvas, t);
        t.Turn(rng() % 2 ? static_cast<double>(rng() % 8) * 45 : static_cast<double>(rng() % 3600) / 10);
        switch (rng() % 400) {
        case 0: t.MoveTo(whole(400), whole(350)); break;
        case 1: t.Home(); break;
        case 2: t.Circle(5, clBlue, whole(400), whole(350), false); break;
        case 3:
            t.WriteText(QStringLiteral("a"), static_cast<int>(whole(400)), static_cast<int>(whole(350)));
            break;
        default: break;
        }
        if (i % 50000 == 0)
            t.Home();
    }
}

// Every command that sets the position without Move must make the next Move start from the
// new position's pixel, not from the pixel the Move before it kept. Each command runs once on
// a fresh turtle and once after a pen-up Move that leaves a kept pixel elsewhere; the line of
// the pen-down Move that follows must come out the same.
TEST(MoveEndPixel, CommandsThatSetThePositionForgetTheKeptPixel)
{
    const std::pair<const char*, std::function<void(TTurtle&)>> commands[] = {
        {"MoveTo", [](TTurtle& t) { t.MoveTo(-100, 50); }},
        {"Home", [](TTurtle& t) { t.Home(); }},
        {"Circle", [](TTurtle& t) { t.Circle(10, clBlue, -100, 50, false); }},
        {"WriteText", [](TTurtle& t) { t.WriteText(QStringLiteral("a"), -100, 50); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        Canvas fresh(801, 701), kept(801, 701);
        TTurtle f(fresh), k(kept);
        k.PenUp();
        k.Move(37.25);  // keeps pixel (437, 350)
        for (TTurtle* t : {&f, &k}) {
            t->PenUp();
            command(*t);
            t->PenDown();
            t->Move(20);
        }
        EXPECT_EQ(k.GetX(), f.GetX());
        EXPECT_TRUE(kept.Image() == fresh.Image());
    }
}

}  // namespace
