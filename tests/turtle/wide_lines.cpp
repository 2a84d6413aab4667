// The turtle's wide pen and its text style: a wide line covers exactly the pixels within half
// its width of the segment (measured against a per-pixel reference), has round ends, is drawn
// each pixel once (so not-xor twice restores it), stays bounded far away, is recorded with its
// width and exported with round caps; the text's size and colour change what WriteText draws,
// and the turtle's saved state carries all three.
#include "TurtleBoard.h"

#include "DrawingRecord.h"
#include "SvgWriter.h"

#include <QImage>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

// The distance of pixel (i, j)'s sample point from the segment a–b, as the canvas samples it
// (just off the pixel's place; positions name pixels, as the thin lines' truncation does).
long double DistanceToSegment(int i, int j, long double ax, long double ay, long double bx, long double by)
{
    const long double px = i + 1.0L / 1024, py = j + 1.0L / 1024;
    const long double dx = bx - ax, dy = by - ay;
    const long double length2 = dx * dx + dy * dy;
    long double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
    t = std::clamp(t, 0.0L, 1.0L);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Pixels of `colour` in column x (rows y0 … y1) or row y (columns x0 … x1).
int CountInColumn(const Canvas& c, int x, int y0, int y1, RgbColour colour)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        n += c.Pixel(x, y) == colour;
    return n;
}
int CountInRow(const Canvas& c, int y, int x0, int x1, RgbColour colour)
{
    int n = 0;
    for (int x = x0; x <= x1; ++x)
        n += c.Pixel(x, y) == colour;
    return n;
}

// Move 200 from home with each width and heading: measured across the middle of the line the
// pen is exactly as wide as set, and no pixel lies off the line.
TEST(WideLines, AStraightLineIsAsWideAsThePen)
{
    for (const int width : {2, 3, 4, 5, 10, 100}) {
        for (const double heading : {0.0, 90.0, 180.0, 270.0}) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", heading " << heading);
            Board b;
            b.t.SetPenWidth(width);
            b.t.TurnTo(heading);
            b.t.Move(200);
            const int ox = b.t.OriginX(), oy = b.t.OriginY();
            const int mx = ox + static_cast<int>(std::lround(100 * std::cos(heading * M_PI / 180)));
            const int my = oy - static_cast<int>(std::lround(100 * std::sin(heading * M_PI / 180)));
            const bool across = heading == 0 || heading == 180;  // the line runs along a row
            const int measured = across ? CountInColumn(b.canvas, mx, 0, 700, clBlack) : CountInRow(b.canvas, my, 0, 800, clBlack);
            EXPECT_EQ(measured, width);
        }
    }
}

// Lines of every direction, fractional ends, ends off the canvas: each pixel clearly within
// half the width of the segment is set, each pixel clearly beyond is not (ties on the very
// border are the sampling's to decide).
TEST(WideLines, CoverThePixelsWithinHalfTheWidthOfTheSegment)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-60, 260), turn(0, 360);
    for (int round = 0; round < 40; ++round) {
        const int width = 2 + static_cast<int>(random() % 15);
        Board b(200, 200);
        b.t.SetPenWidth(width);
        b.t.PenUp();
        b.t.MoveTo(place(random) - 100, place(random) - 100);
        b.t.PenDown();
        const double ax = b.t.GetX(), ay = b.t.GetY();
        b.t.TurnTo(turn(random));
        b.t.Move(std::uniform_real_distribution<double>(0.5, 250)(random));
        const double bx = b.t.GetX(), by = b.t.GetY();
        SCOPED_TRACE(testing::Message() << "width " << width << " from " << ax << "," << ay << " to " << bx << "," << by);
        int wrong = 0;
        for (int j = 0; j < 200; ++j) {
            for (int i = 0; i < 200; ++i) {
                const long double d = DistanceToSegment(i, j, ax, ay, bx, by);
                const bool set = b.canvas.Pixel(i, j) == clBlack;
                if ((d < width / 2.0L - 1e-6L && !set) || (d > width / 2.0L + 1e-6L && set))
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A wide pen takes the turtle exactly where a thin one does, to the last bit of its position.
TEST(WideLines, TheTurtleEndsWhereAThinPenEnds)
{
    Board thin, wide;
    wide.t.SetPenWidth(4);
    for (Board* b : {&thin, &wide}) {
        for (int k = 0; k < 200; ++k) {
            b->t.Move(13.37 + k / 7.0);
            b->t.Turn(61.3);
        }
        b->t.MoveTo(1e-3, 77.7);
        b->t.Move(1e300);
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(wide.t.GetX()), std::bit_cast<std::uint64_t>(thin.t.GetX()));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(wide.t.GetY()), std::bit_cast<std::uint64_t>(thin.t.GetY()));
    EXPECT_EQ(wide.t.GetHeading(), thin.t.GetHeading());
}

// The ends are round: the line reaches half its width beyond its end along its direction, but
// not into the corners a square end would fill.
TEST(WideLines, EndsAreRound)
{
    Board b;
    b.t.SetPenWidth(20);
    b.t.Move(100);
    const int ox = b.t.OriginX(), oy = b.t.OriginY();
    for (const int x : {ox - 9, ox + 109})
        EXPECT_EQ(b.canvas.Pixel(x, oy), clBlack) << x;
    for (const int x : {ox - 9, ox + 109})
        EXPECT_NE(b.canvas.Pixel(x, oy - 9), clBlack) << x;
    EXPECT_EQ(b.canvas.Pixel(ox + 50, oy - 9), clBlack);
}

// Each pixel of a wide line is touched once: in not-xor mode the same line twice leaves the
// canvas as it was. A line of no length draws nothing, as its vector stroke shows nothing.
TEST(WideLines, NotXorTwiceRestoresAndNoLengthDrawsNothing)
{
    Board b;
    b.t.Move(50);  // something under the lines
    b.t.Home();
    const QImage before = b.canvas.Image().copy();
    b.t.SetPenWidth(7);
    b.t.SetXorMode(true);
    for (int k = 0; k < 2; ++k) {
        b.t.PenUp();
        b.t.MoveTo(-30, -20);
        b.t.PenDown();
        b.t.Towards(40, 60);
        b.t.Move(90);
    }
    EXPECT_TRUE(b.canvas.Image() == before);
    b.t.SetXorMode(false);
    b.t.Move(0);
    EXPECT_TRUE(b.canvas.Image() == before);
}

// Far and non-finite ends: the visible part is drawn as the whole line would draw it, and
// nothing hangs or wraps around.
TEST(WideLines, FarEndsDrawTheVisiblePartOnly)
{
    Board far, near;
    for (Board* b : {&far, &near})
        b->t.SetPenWidth(9);
    far.t.TurnTo(0);
    far.t.Move(1e300);
    near.t.Move(1000);
    EXPECT_TRUE(far.canvas.Image() == near.canvas.Image());

    Board overflow;
    overflow.t.SetPenWidth(9);
    overflow.t.Move(1e308);
    overflow.t.Move(1e308);  // the position overflows to infinity
    overflow.t.Home();
    EXPECT_EQ(overflow.canvas.Pixel(overflow.t.OriginX() + 200, overflow.t.OriginY()), clBlack);
}

// The record keeps each line's width: a change of width starts a new polyline, the SVG strokes
// a wide one with round caps and a thin one as before.
TEST(WideLines, TheRecordAndTheSvgKeepTheWidth)
{
    Board b;
    b.t.Move(30);
    b.t.SetPenWidth(6);
    b.t.Move(30);
    b.t.Move(30);
    b.t.SetPenWidth(1);
    b.t.Move(30);
    const DrawingRecord& r = b.canvas.Record();
    ASSERT_EQ(r.Polylines().size(), 3u);
    EXPECT_EQ(r.Polylines()[0].width, 1u);
    EXPECT_EQ(r.Polylines()[1].width, 6u);
    EXPECT_EQ(r.PolylineEnd(1) - r.Polylines()[1].first, 3u);  // the two wide Moves joined
    EXPECT_EQ(r.Polylines()[2].width, 1u);
    EXPECT_EQ(r.Polylines()[2].color, clBlack);
    const QByteArray svg = WriteSvg(b.canvas);
    EXPECT_EQ(svg.count("stroke-width=\"6\" stroke-linecap=\"round\""), 1) << svg.toStdString();
    EXPECT_EQ(svg.count("<path stroke=\"#000000\" d="), 2) << svg.toStdString();
}

// The text's size and colour: WriteText draws in them; at first they are the fixed 10 pt blue.
TEST(WideLines, TextSizeAndColourChangeTheText)
{
    const auto cell = [](Board& b) {
        QRect box;
        for (int y = 0; y < b.canvas.Height(); ++y)
            for (int x = 0; x < b.canvas.Width(); ++x)
                if (b.canvas.Pixel(x, y) != clWhite)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    Board plain, styled;
    EXPECT_EQ(plain.t.GetTextSize(), 10);
    EXPECT_EQ(plain.t.GetTextColor(), clBlue);
    plain.t.WriteText(QStringLiteral("Hallo"), 0, 0);
    styled.t.SetTextSize(40);
    styled.t.SetTextColor(clRed);
    styled.t.WriteText(QStringLiteral("Hallo"), 0, 0);
    const QRect small = cell(plain), large = cell(styled);
    EXPECT_GT(large.height(), 3 * small.height());
    const auto count = [](const Board& b, const QRect& box, RgbColour colour) {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            n += CountInRow(b.canvas, y, box.left(), box.right(), colour);
        return n;
    };
    EXPECT_GT(count(plain, small, clBlue), 0);
    EXPECT_GT(count(styled, large, clRed), 0);
    EXPECT_EQ(count(styled, large, clBlue), 0);
    // Beyond the bounds a value is taken as the nearest bound.
    styled.t.SetTextSize(1000);
    EXPECT_EQ(styled.t.GetTextSize(), TTurtle::kMaxTextSize);
    styled.t.SetPenWidth(0);
    EXPECT_EQ(styled.t.GetPenWidth(), 1);
}

// Pen width and text style are part of the turtle's state: a saved state brings them back, and
// two states that differ only there are not the same.
TEST(WideLines, TheTurtlesStateCarriesPenWidthAndTextStyle)
{
    Board b;
    const TurtleState before = b.t.State();
    b.t.SetPenWidth(12);
    b.t.SetTextSize(30);
    b.t.SetTextColor(clLime);
    const TurtleState changed = b.t.State();
    EXPECT_FALSE(changed.SameEffect(before));
    b.t.Restore(before);
    EXPECT_EQ(b.t.GetPenWidth(), 1);
    EXPECT_EQ(b.t.GetTextSize(), 10);
    EXPECT_EQ(b.t.GetTextColor(), clBlue);
    EXPECT_TRUE(b.t.State().SameEffect(before));
    b.t.Restore(changed);
    EXPECT_EQ(b.t.GetPenWidth(), 12);
}

}  // namespace
