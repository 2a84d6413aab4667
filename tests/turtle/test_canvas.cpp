// Canvas: pixel-exact lines, polygons, ellipses, rectangles and text, checked against recorded
// reference pixels and against slow reference rasterisers.
#include "Canvas.h"
#include "TurtleBoard.h"
#include "canvas_reference.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>

using namespace canvas_test;

namespace {


// The bounding box of a set of pixels as a QRect (empty for none).
QRect BoundsOf(const std::vector<Point>& pixels)
{
    // No pixels give a null QRect, which is what TakeDirty returns when nothing was drawn, so a
    // line that misses the surface can be compared the same way as a visible one.
    if (pixels.empty())
        return {};
    // The extremes start swapped, so the first pixel sets all four of them.
    std::int64_t x1 = kI64Max, y1 = kI64Max, x2 = kI64Min, y2 = kI64Min;
    for (const auto& [x, y] : pixels) {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    }
    // QRect built from two points includes both corners: a single pixel gives a rectangle of width
    // and height 1, not 0. The narrowing to int relies on the pixels lying on or near the surface.
    return QRect(QPoint(int(x1), int(y1)), QPoint(int(x2), int(y2)));
}

Picture WithPixels(const std::vector<Point>& pixels, RgbColour c)
{
    Picture p;
    p.Set(pixels, c);
    return p;
}

}  // namespace

// ---- lines -------------------------------------------------------------------------------

TEST(CanvasLines, EveryRecordedLineSetsExactlyItsPixels)
{
    const std::vector<ReferenceLine> lines = ReadLines();
    // Without this check a missing or shortened recording would let the loop below pass after
    // comparing little or nothing.
    ASSERT_EQ(lines.size(), 440u);
    Canvas canvas(kWidth, kHeight);
    Picture want;
    for (const ReferenceLine& l : lines) {
        SCOPED_TRACE(testing::Message() << "line " << l.x0 << " " << l.y0 << " " << l.x1 << " " << l.y1);
        Wipe(canvas);
        // Recorded lines have y growing upwards from the origin while canvas rows grow downwards,
        // hence the minus: a recorded y of 10 is row kOriginY - 10.
        canvas.SetCurrentPoint(kOriginX + l.x0, kOriginY - l.y0);
        canvas.LineTo(kOriginX + l.x1, kOriginY - l.y1);
        want.Set(l.pixels, clBlack);
        EXPECT_EQ(Differences(want, canvas), "");
        // Undoes the Set above by whitening just this line's pixels, so the one Picture serves the
        // whole loop. It has to come after the comparison, and before the next line is set.
        want.Set(l.pixels, clWhite);
        // The dirty rectangle is exactly the box of the pixels set.
        EXPECT_EQ(canvas.TakeDirty(), BoundsOf(l.pixels));
        // The end pixel is not drawn, yet the current point moves onto it, so a LineTo that
        // follows starts with that pixel and a chain of lines has no gap.
        EXPECT_EQ(canvas.CurrentX(), kOriginX + l.x1);
        EXPECT_EQ(canvas.CurrentY(), kOriginY - l.y1);
    }
}

// Along the longer axis there is one pixel per step, and an exact half on the other axis goes to
// the smaller coordinate, whatever the direction. To (2, 4), x is 0, 0.5, 1, 1.5 and becomes 0, 0,
// 1, 1. To (6, -1), y at x = 3 is -0.5 and becomes -1. To (-4, 3), y at the third pixel is 1.5 and
// becomes 1. Rounding halves away from zero or along the direction of travel would fail one of
// these.
TEST(CanvasLines, ExamplesOfTheTieRule)
{
    struct Case {
        int x1, y1;
        std::vector<Point> pixels;
    } cases[] = {
        {5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {6, -1, {{0, 0}, {1, 0}, {2, 0}, {3, -1}, {4, -1}, {5, -1}}},
        {-4, 3, {{0, 0}, {-1, 1}, {-2, 1}, {-3, 2}}},
        {1, 0, {{0, 0}}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.x1 << "," << c.y1);
        Canvas canvas(kWidth, kHeight);
        canvas.SetCurrentPoint(100, 100);
        canvas.LineTo(100 + c.x1, 100 + c.y1);
        std::vector<Point> shifted;
        for (const auto& [x, y] : c.pixels)
            shifted.push_back({x + 100, y + 100});
        EXPECT_EQ(Differences(WithPixels(shifted, clBlack), canvas), "");
    }
}

// A line drawn backwards sets the same pixels, apart from the excluded end.
TEST(CanvasLines, DirectionOnlyMovesTheExcludedEnd)
{
    Canvas forward(kWidth, kHeight), backward(kWidth, kHeight);
    for (const ReferenceLine& l : ReadLines()) {
        const std::int64_t x0 = kOriginX + l.x0, y0 = kOriginY - l.y0;
        const std::int64_t x1 = kOriginX + l.x1, y1 = kOriginY - l.y1;
        if (std::max(std::abs(l.x0), std::abs(l.x1)) > 400 || std::max(std::abs(l.y0), std::abs(l.y1)) > 350)
            continue;
        SCOPED_TRACE(testing::Message() << "line " << l.x0 << " " << l.y0 << " " << l.x1 << " " << l.y1);
        Wipe(forward);
        Wipe(backward);
        forward.SetCurrentPoint(x0, y0);
        forward.LineTo(x1, y1);
        forward.SetCurrentPoint(x1, y1);
        // A line one pixel long sets its start and leaves out its end, so this sets (x1, y1)
        // alone. That also works for a recorded line of zero length, which sets nothing by itself.
        forward.LineTo(x1 + 1, y1);  // adds the end pixel
        backward.SetCurrentPoint(x1, y1);
        backward.LineTo(x0, y0);
        backward.SetCurrentPoint(x0, y0);
        backward.LineTo(x0 + 1, y0);  // adds the start pixel
        EXPECT_TRUE(SameImage(forward.Image(), backward.Image()));
    }
}

// Random lines inside, across and around the surface against the slow reference stepper.
TEST(CanvasLines, ClippedLinesSetThePixelsOfTheWholeLine)
{
    // The fixed seed gives the same lines on each run with the same standard library, so a failing
    // line can be found again from its trace.
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<std::int64_t> xs(-900, 1700), ys(-800, 1500), shortStep(-40, 40);
    Canvas canvas(kWidth, kHeight);
    Picture want;
    const Picture white;
    for (int n = 0; n < 4000; ++n) {
        const std::int64_t x0 = xs(random), y0 = ys(random);
        // Even rounds take steps of at most 40 pixels, which often lie wholly on one side of an
        // edge or just cross it; odd rounds take long lines that may enter and leave the surface.
        const bool shortLine = n % 2 == 0;
        const std::int64_t x1 = shortLine ? x0 + shortStep(random) : xs(random);
        const std::int64_t y1 = shortLine ? y0 + shortStep(random) : ys(random);
        SCOPED_TRACE(testing::Message() << x0 << "," << y0 << " -> " << x1 << "," << y1);
        // The canvas is not wiped between rounds: the not-xor pass at the end of each round brings
        // it back to white, and the pen has to return to Copy here. The checks are ASSERTs because
        // one leftover pixel would make the rounds after it fail too.
        canvas.SetPenMode(TPenMode::Copy);
        canvas.SetCurrentPoint(x0, y0);
        canvas.LineTo(x1, y1);
        const std::vector<Point> expected = ReferenceLinePixels(x0, y0, x1, y1);
        want.Set(expected, clBlack);
        ASSERT_EQ(Differences(want, canvas), "");
        want.Set(expected, clWhite);
        ASSERT_EQ(canvas.TakeDirty(), BoundsOf(expected));
        // Not-xor with black turns the black pixels white again: the same pixels once more.
        canvas.SetPenMode(TPenMode::NotXor);
        canvas.SetCurrentPoint(x0, y0);
        canvas.LineTo(x1, y1);
        ASSERT_EQ(Differences(white, canvas), "");
        // Drops the rectangle of the not-xor pass; otherwise the next round's TakeDirty would
        // return the union of both lines.
        canvas.TakeDirty();
    }
}

// Ends up to 4·10^18 pixels away: exactly the pixels of the true line, at the cost of the
// visible part (a stepped line of that length would never finish).
TEST(CanvasLines, FarEndsDrawTheVisiblePartOfTheExactLine)
{
    // Ends stay within 4·10^18, so the difference of two ends is at most 8·10^18 and still fits a
    // signed 64-bit integer, whose limit is about 9.22·10^18.
    const std::int64_t T = 1000000000000;        // 10^12
    const std::int64_t E = 4000000000000000000;  // 4·10^18
    struct Case {
        std::int64_t x0, y0, x1, y1;
    } cases[] = {
        {400, 350, T, T / 3},         {400, 350, -T, 7 * T},        {-T, -T + 5, T, T},
        {-T, 350, T, 351},            {-3 * T, 2 * T + 1, T, -2 * T}, {300, -E, 301, E},
        {-E, -E + 123, E, E - 77},    {E, 3, -E, 697},              {400, 350, E, -E / 3},
        {-E, 700, E, -1},             {E / 2, E, -E / 2, -E},       {5, 5, -E, E / 1000000007},
        {-1, -1, 801, 701},           {800, -5, -5, 800},           {-E, 0, E, 0},
    };
    // Some cases turn on a single unit in these huge lengths. From (300, -E) to (301, E), x is 300
    // + (y + E) / 2E: row 0 is an exact half and goes to column 300, and row 1 is already past the
    // half and goes to 301. A double near 300.5 cannot hold that step of 1 / (8·10^18), so the
    // clipping has to be exact.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        Canvas canvas(kWidth, kHeight);
        canvas.SetCurrentPoint(c.x0, c.y0);
        canvas.LineTo(c.x1, c.y1);
        const std::vector<Point> expected = ReferenceLinePixels(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Differences(WithPixels(expected, clBlack), canvas), "");
        EXPECT_EQ(canvas.TakeDirty(), BoundsOf(expected));
        // The current point keeps the unclipped end, so a next line still has the true slope.
        EXPECT_EQ(canvas.CurrentX(), c.x1);
        EXPECT_EQ(canvas.CurrentY(), c.y1);
    }
}

// The whole 64-bit range, where the reference stepper's products would overflow: results that
// follow from symmetry.
TEST(CanvasLines, EndsAtTheLimitsOfTheCoordinateRange)
{
    // Both x1 and x2 are included, so row(10, 0, kWidth - 1) is the full width of the surface.
    const auto row = [](int y, int x1, int x2) {
        std::vector<Point> p;
        for (int x = x1; x <= x2; ++x)
            p.push_back({x, y});
        return p;
    };
    std::vector<Point> diagonal;
    // The surface is wider than it is high, so the diagonal leaves it through the bottom row, and
    // kHeight pixels are all it has there.
    for (int k = 0; k < kHeight; ++k)
        diagonal.push_back({k, k});
    struct Case {
        std::int64_t x0, y0, x1, y1;
        std::vector<Point> pixels;
    } cases[] = {
        {kI64Min, 10, kI64Max, 10, row(10, 0, kWidth - 1)},
        {kI64Max, 10, kI64Min, 10, row(10, 0, kWidth - 1)},
        {kI64Min, kI64Min, kI64Max, kI64Max, diagonal},
        // y = (x + 2^63) / (2^64 - 1) is just above 1/2 on the whole surface.
        {kI64Min, 0, kI64Max, 1, row(1, 0, kWidth - 1)},
        {kI64Max, 1, kI64Min, 0, row(1, 0, kWidth - 1)},
        {kI64Min, kI64Min, kI64Min + 1, kI64Max, {}},
    };
    // From kI64Min to kI64Max the difference is 2^64 - 1, which no signed 64-bit integer holds.
    // The last case stays in the two leftmost columns of the range, so it must set nothing and
    // leave no dirty rectangle.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        Canvas canvas(kWidth, kHeight);
        canvas.SetCurrentPoint(c.x0, c.y0);
        canvas.LineTo(c.x1, c.y1);
        EXPECT_EQ(Differences(WithPixels(c.pixels, clBlack), canvas), "");
        EXPECT_EQ(canvas.TakeDirty(), BoundsOf(c.pixels));
    }
}

// ---- the sprite (polygon in not-xor) -------------------------------------------------------

TEST(CanvasPolygon, SpriteAtEveryHeadingMatchesTheRecording)
{
    const std::map<int, Pixels> sprites = ReadSprites();
    // With 360 entries counted, at() below throws for a heading missing from the map instead of
    // quietly adding an empty one.
    ASSERT_EQ(sprites.size(), 360u);
    Canvas canvas(kWidth, kHeight);
    const Picture white;
    for (int heading = 0; heading < 360; ++heading) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        TPoint triangle[3];
        SpriteTriangle(heading, kOriginX, kOriginY, triangle);
        canvas.SetPenMode(TPenMode::NotXor);
        canvas.SetPenColor(clBlack);
        canvas.SetBrushColor(clRed);
        canvas.SetBrushStyle(TBrushStyle::Solid);
        // A point off the surface that no corner of the sprite uses, so a Polygon that moved the
        // current point would show up in the checks below.
        canvas.SetCurrentPoint(-7, 9);
        canvas.Polygon(triangle, 3);
        Picture want;
        want.Set(sprites.at(heading));
        EXPECT_EQ(Differences(want, canvas), "");
        EXPECT_EQ(canvas.CurrentX(), -7);  // the current point is left alone
        EXPECT_EQ(canvas.CurrentY(), 9);
        // The second drawing has to bring the canvas back to white, as nothing wipes it before the
        // next heading.
        canvas.Polygon(triangle, 3);
        ASSERT_EQ(Differences(white, canvas), "");
    }
}

// The general filler (more than three corners) samples like the triangle filler: a triangle
// with a repeated corner fills and outlines the same pixels.
TEST(CanvasPolygon, GeneralFillerAgreesWithTheTriangleFiller)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> xs(-60, 860), ys(-60, 760);
    Canvas three(kWidth, kHeight), four(kWidth, kHeight);
    for (int n = 0; n < 300; ++n) {
        const TPoint t[3] = {{xs(random), ys(random)}, {xs(random), ys(random)}, {xs(random), ys(random)}};
        // The repeated corner adds an edge of zero length, which sets no pixel. In not-xor an
        // outline pixel set twice would flip back, so an extra hit at that corner would show as a
        // difference. Corners up to 60 pixels outside the surface bring clipping into both
        // fillers.
        const TPoint q[4] = {t[0], t[1], t[2], t[2]};
        for (Canvas* c : {&three, &four}) {
            Wipe(*c);
            c->SetBrushColor(clRed);
            c->SetPenColor(clBlack);
            c->SetPenMode(TPenMode::NotXor);
        }
        three.Polygon(t, 3);
        four.Polygon(q, 4);
        ASSERT_TRUE(SameImage(three.Image(), four.Image())) << "triangle " << n;
    }
}

TEST(CanvasPolygon, SquareAndNotchedShape)
{
    // A square: fill columns and rows 10 … 19, outline all around 10 … 20, each once.
    const TPoint square[4] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    Canvas canvas(kWidth, kHeight);
    canvas.SetPenMode(TPenMode::NotXor);
    canvas.SetBrushColor(clRed);
    canvas.Polygon(square, 4);
    Picture want;
    for (int y = 10; y <= 20; ++y)
        for (int x = 10; x <= 20; ++x) {
            // The fill leaves out column 20 and row 20 while the outline includes them. In
            // not-xor, red on white gives red, black on white gives black, and black on red gives
            // its complement, aqua. So (15, 15) is red, (10, 15) is filled and then outlined and
            // is aqua, and (20, 15) is outline alone and is black.
            const bool fill = x < 20 && y < 20, edge = x == 10 || x == 20 || y == 10 || y == 20;
            want.Put(x, y, fill && edge ? clAqua : fill ? clRed : clBlack);
        }
    EXPECT_EQ(Differences(want, canvas), "");

    // A U shape: the notch between the arms stays empty (alternate fill), clear brush: outline only.
    const TPoint u[8] = {{100, 100}, {110, 100}, {110, 120}, {120, 120},
                         {120, 100}, {130, 100}, {130, 130}, {100, 130}};
    // Row 110 crosses the sides at x = 100, 110, 120 and 130, and pixels are inside between the
    // first and second crossing and between the third and fourth. So 105 and 125 are filled, while
    // 115 lies in the notch.
    Canvas shape(kWidth, kHeight);
    shape.SetBrushColor(clBlue);
    shape.Polygon(u, 8);
    EXPECT_EQ(shape.Pixel(105, 110), clBlue);
    EXPECT_EQ(shape.Pixel(115, 110), clWhite);
    EXPECT_EQ(shape.Pixel(125, 125), clBlue);
    EXPECT_EQ(shape.Pixel(110, 110), clBlack);
    shape.SetBrushStyle(TBrushStyle::Clear);
    shape.SetBrushColor(clLime);
    shape.Polygon(u, 8);
    // Still blue after the second drawing: a clear brush must not paint the lime set just before.
    EXPECT_EQ(shape.Pixel(105, 110), clBlue);
}

// ---- ellipses ----------------------------------------------------------------------------

TEST(CanvasEllipse, EveryRecordedCircleAndDisc)
{
    const auto circles = ReadCircles();
    ASSERT_EQ(circles.size(), 200u);
    Canvas canvas(kWidth, kHeight);
    Picture want;
    for (const auto& [key, pixels] : circles) {
        const auto& [kind, r] = key;
        SCOPED_TRACE(testing::Message() << kind << " " << r);
        want.Whiten();
        want.Set(pixels);
        // The box handed over as is, and turned inside out as a negative radius gives it.
        for (const int sign : {1, -1}) {
            Wipe(canvas);
            canvas.SetBrushColor(clBlue);
            canvas.SetBrushStyle(kind == "disc" ? TBrushStyle::Solid : TBrushStyle::Clear);
            // With sign -1 the first corner becomes the lower right one, and the canvas has to
            // order the corners itself.
            const int s = sign * r;
            canvas.Ellipse(kOriginX - s, kOriginY - s, kOriginX + s, kOriginY + s);
            EXPECT_EQ(Differences(want, canvas), "");
            // The right and bottom sides of the box are left out: radius 10 covers columns
            // kOriginX - 10 to kOriginX + 9, which is 20 columns and not 21.
            EXPECT_EQ(canvas.TakeDirty(), QRect(kOriginX - r, kOriginY - r, 2 * r, 2 * r));
        }
    }
}

// A box without width or without height is empty; either one is enough, and no outline is drawn
// along the side that remains.
TEST(CanvasEllipse, EmptyBoxDrawsNothing)
{
    Canvas canvas(kWidth, kHeight);
    canvas.Ellipse(400, 350, 400, 350);
    canvas.Ellipse(300, 350, 500, 350);
    canvas.Ellipse(400, 300, 400, 400);
    EXPECT_EQ(Differences(Picture(), canvas), "");
    EXPECT_FALSE(canvas.IsDirty());
}

// Circles of every size, also far larger than the surface and partly off it, and ellipses of
// odd and uneven sizes, against the step-by-step walk.
TEST(CanvasEllipse, AgreesWithTheStepByStepWalk)
{
    struct Box {
        std::int64_t x1, y1, x2, y2;
    };
    std::vector<Box> boxes;
    // From r = 351 the top row is -1, so the larger circles are also cut by the edges of the
    // surface.
    for (int r = 101; r <= 420; r += 1)
        boxes.push_back({400 - r, 350 - r, 400 + r, 350 + r});
    const std::int64_t bigRadii[] = {1000, 4321, 65536, 123457, 1000000};
    for (const std::int64_t r : bigRadii) {
        boxes.push_back({400 - r, 5 - 2 * r, 400 + r, 5});         // bottom of the circle at the top
        boxes.push_back({-2 * r + 10, 350 - r, 10, 350 + r});       // right edge at the left
        boxes.push_back({300 - r, 350 - r + 700, 300 + r, 350 + r + 700});  // top arc at the bottom
        // Puts the circle's lower right 45° point at about (400, 350): for r = 1000, d is 707, the
        // centre is (-307, -357), and 707 pixels right and down from it is the middle of the
        // surface.
        const std::int64_t d = std::int64_t(r / 1.41421356);        // the 45° part crosses the surface
        boxes.push_back({400 - d - r, 350 - d - r, 400 - d + r, 350 - d + r});
    }
    // Among these are boxes one or two pixels wide, which are outline with no interior, a box of a
    // single pixel, and a last one with its corners swapped.
    const Box ellipses[] = {
        {10, 20, 50, 33},  {0, 0, 801, 701},   {100, 100, 105, 107}, {200, 100, 203, 121},
        {300, 100, 302, 110}, {50, 50, 51, 51}, {60, 50, 61, 55},  {70, 50, 77, 57},
        {-100, -50, 300, 60}, {0, 300, 801, 302}, {500, 0, 540, 701}, {-3000, 200, 5000, 500},
        {390, -4000, 410, 4000}, {123, 456, 100, 400},
    };
    boxes.insert(boxes.end(), std::begin(ellipses), std::end(ellipses));
    Canvas canvas(kWidth, kHeight);
    Picture want;
    for (const Box& b : boxes) {
        SCOPED_TRACE(testing::Message() << "box " << b.x1 << " " << b.y1 << " " << b.x2 << " " << b.y2);
        for (const bool filled : {false, true}) {
            want.Whiten();
            // The fill is passed as a 64-bit value so that -1 can stand for no fill beside the
            // colours.
            ReferenceEllipse(want, b.x1, b.y1, b.x2, b.y2, clBlack, filled ? std::int64_t(clBlue) : -1);
            Wipe(canvas);
            canvas.SetBrushColor(clBlue);
            canvas.SetBrushStyle(filled ? TBrushStyle::Solid : TBrushStyle::Clear);
            canvas.Ellipse(std::int32_t(b.x1), std::int32_t(b.y1), std::int32_t(b.x2), std::int32_t(b.y2));
            ASSERT_EQ(Differences(want, canvas), "") << (filled ? "filled" : "outline");
        }
    }
}

// A circle of a billion pixels radius costs only its visible rows: its topmost row lies
// across the surface, the disc below it.
TEST(CanvasEllipse, HugeCircleDrawsItsVisibleArc)
{
    const std::int32_t r = 1000000000;
    Canvas canvas(kWidth, kHeight);
    canvas.SetBrushColor(clBlue);
    // The largest coordinate is 345 + 2·10^9, still below the 32-bit limit of 2147483647. Over the
    // 400 columns on either side of the top the arc falls by 400² / (2·10^9), about 0.00008 of a
    // row, so row 345 is outline across the full width and row 346 is already interior.
    canvas.Ellipse(400 - r, 345, 400 + r, 345 + 2 * r);
    for (int x : {0, 400, 800}) {
        EXPECT_EQ(canvas.Pixel(x, 344), clWhite);
        EXPECT_EQ(canvas.Pixel(x, 345), clBlack);
        EXPECT_EQ(canvas.Pixel(x, 346), clBlue);
        EXPECT_EQ(canvas.Pixel(x, 700), clBlue);
    }
    EXPECT_EQ(canvas.TakeDirty(), QRect(0, 345, kWidth, kHeight - 345));
}

// ---- rectangles --------------------------------------------------------------------------

TEST(CanvasRectangle, OutlineWithPenInteriorWithBrush)
{
    struct Case {
        int x1, y1, x2, y2;
        TBrushStyle brush;
    } cases[] = {
        {10, 20, 15, 24, TBrushStyle::Solid}, {15, 24, 10, 20, TBrushStyle::Solid},
        {10, 20, 15, 24, TBrushStyle::Clear}, {30, 30, 31, 40, TBrushStyle::Solid},
        {30, 30, 32, 32, TBrushStyle::Solid}, {-5, -7, 4, 3, TBrushStyle::Solid},
        {790, 690, 900, 800, TBrushStyle::Solid}, {-10, 100, 900, 103, TBrushStyle::Solid},
        {50, 50, 50, 60, TBrushStyle::Solid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2);
        Canvas canvas(kWidth, kHeight);
        canvas.SetPenColor(clPurple);
        canvas.SetBrushColor(clYellow);
        canvas.SetBrushStyle(c.brush);
        canvas.SetCurrentPoint(0, 22);  // a line under the rectangles, kept by a clear brush
        canvas.LineTo(kWidth, 22);
        Picture want(canvas);
        // Corners may come in either order, and the right and bottom sides are left out: 10, 20,
        // 15, 24 covers columns 10 to 14 and rows 20 to 23. The last case has r = 49 left of l =
        // 50, so it expects nothing drawn.
        const int l = std::min(c.x1, c.x2), r = std::max(c.x1, c.x2) - 1;
        const int t = std::min(c.y1, c.y2), b = std::max(c.y1, c.y2) - 1;
        // Only the loops are clipped; l, r, t and b keep their true values, so a side off the
        // surface is not redrawn along its edge. For -10, 100, 900, 103, rows 100 and 102 are
        // purple and row 101 is yellow right up to both borders.
        for (int y = std::max(t, 0); y <= std::min(b, kHeight - 1); ++y)
            for (int x = std::max(l, 0); x <= std::min(r, kWidth - 1); ++x) {
                if (x == l || x == r || y == t || y == b)
                    want.Put(x, y, clPurple);
                else if (c.brush == TBrushStyle::Solid)
                    want.Put(x, y, clYellow);
            }
        // Drops the rectangle of the line drawn above, which would otherwise be joined to the one
        // checked below.
        canvas.TakeDirty();
        canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Differences(want, canvas), "");
        const QRect box = QRect(QPoint(l, t), QPoint(r, b)) & QRect(0, 0, kWidth, kHeight);
        EXPECT_EQ(canvas.TakeDirty(), r >= l ? box : QRect());
    }
}

TEST(CanvasRectangle, ClearingTheWholeSurface)
{
    Canvas canvas(kWidth, kHeight);
    canvas.SetCurrentPoint(-5, -5);
    canvas.LineTo(900, 800);
    canvas.SetPenColor(clCream);
    canvas.SetBrushColor(clCream);
    // Since the right and bottom sides are left out, the full width and height are passed to reach
    // the last column and row. Pen and brush share one colour so that the outline does not show as
    // a frame.
    canvas.Rectangle(0, 0, kWidth, kHeight);
    Picture want;
    want.Fill(clCream);
    EXPECT_EQ(Differences(want, canvas), "");
    EXPECT_EQ(canvas.TakeDirty(), QRect(0, 0, kWidth, kHeight));
}

// ---- not-xor -----------------------------------------------------------------------------

// Every figure drawn twice in not-xor leaves the picture underneath exactly as it was.
TEST(CanvasNotXor, EveryFigureTwiceRestoresThePicture)
{
    Canvas canvas(kWidth, kHeight);
    const RgbColour colours[] = {clBlack, clRed, clTeal, clBlue, clYellow};
    for (int k = 0; k < 60; ++k) {  // a fan of lines under everything
        canvas.SetPenColor(colours[k % 5]);
        canvas.SetCurrentPoint(400, 350);
        canvas.LineTo(400 + (k * 37) % 900 - 450, 350 + (k * 53) % 800 - 400);
    }
    const Picture before(canvas);

    TPoint sprite[3];
    SpriteTriangle(33, 402, 347, sprite);
    const TPoint concave[5] = {{300, 300}, {500, 320}, {420, 360}, {480, 480}, {280, 420}};
    const TPoint thin[3] = {{-50, 349}, {900, 350}, {-50, 351}};
    // The plus turns each lambda into a plain function pointer. Without it each would have a type
    // of its own and the list could not be deduced. Such lambdas cannot capture, so the three
    // polygons are passed to all of them and each uses what it needs.
    const auto figures = {
        +[](Canvas& c, const TPoint* s, const TPoint*, const TPoint*) { c.Polygon(s, 3); },
        +[](Canvas& c, const TPoint*, const TPoint* p, const TPoint*) { c.Polygon(p, 5); },
        +[](Canvas& c, const TPoint*, const TPoint*, const TPoint* t) { c.Polygon(t, 3); },
        +[](Canvas& c, const TPoint*, const TPoint*, const TPoint*) { c.Ellipse(340, 290, 460, 410); },
        +[](Canvas& c, const TPoint*, const TPoint*, const TPoint*) { c.Ellipse(-40, 100, 700, 901); },
        +[](Canvas& c, const TPoint*, const TPoint*, const TPoint*) { c.Rectangle(380, 330, 420, 371); },
        +[](Canvas& c, const TPoint*, const TPoint*, const TPoint*) { c.Rectangle(-1, -1, 801, 701); },
        +[](Canvas& c, const TPoint*, const TPoint*, const TPoint*) {
            c.SetCurrentPoint(-3000, 1000);
            c.LineTo(2000, -700);
            c.LineTo(401, 350);
            c.LineTo(401, 351);
        },
    };
    int index = 0;
    for (const auto figure : figures) {
        for (const TBrushStyle brush : {TBrushStyle::Solid, TBrushStyle::Clear}) {
            SCOPED_TRACE(testing::Message() << "figure " << index << (brush == TBrushStyle::Solid ? " solid" : " clear"));
            canvas.SetPenMode(TPenMode::NotXor);
            canvas.SetPenColor(clBlack);
            canvas.SetBrushColor(clRed);
            canvas.SetBrushStyle(brush);
            figure(canvas, sprite, concave, thin);
            // Makes sure the figure changed something; a figure that drew nothing would pass the
            // restoring check without testing it.
            EXPECT_NE(Differences(before, canvas), "");
            figure(canvas, sprite, concave, thin);
            EXPECT_EQ(Differences(before, canvas), "");
            canvas.SetPenMode(TPenMode::Copy);
        }
        ++index;
    }
}

// ---- dirty rectangle ---------------------------------------------------------------------

TEST(CanvasDirty, GrowsWithEachOperationAndResetsWhenTaken)
{
    Canvas canvas(kWidth, kHeight);
    EXPECT_FALSE(canvas.IsDirty());
    EXPECT_EQ(canvas.TakeDirty(), QRect());

    canvas.SetCurrentPoint(10, 10);
    canvas.LineTo(10, 10);  // zero length: nothing
    canvas.SetCurrentPoint(-100, -100);
    canvas.LineTo(-1, 5000);  // entirely off the surface
    EXPECT_FALSE(canvas.IsDirty());

    canvas.SetCurrentPoint(10, 20);
    canvas.LineTo(30, 25);
    canvas.SetCurrentPoint(700, 600);
    canvas.LineTo(2000, 600);
    EXPECT_TRUE(canvas.IsDirty());
    // One rectangle covers both lines, with the untouched area between them. The second line is
    // cut at the last column, 800, and the first one's excluded end (30, 25) plays no part.
    EXPECT_EQ(canvas.TakeDirty(), QRect(QPoint(10, 20), QPoint(800, 600)));
    EXPECT_EQ(canvas.TakeDirty(), QRect());

    canvas.SetBrushStyle(TBrushStyle::Clear);
    canvas.Ellipse(-50, -50, 50, 50);
    // The box ends before column and row 50 and is cut at 0, so 0 to 49 remains on each axis.
    EXPECT_EQ(canvas.TakeDirty(), QRect(QPoint(0, 0), QPoint(49, 49)));
    canvas.Rectangle(795, 695, 900, 900);
    EXPECT_EQ(canvas.TakeDirty(), QRect(QPoint(795, 695), QPoint(800, 700)));
}

// ---- text --------------------------------------------------------------------------------

TEST(CanvasText, CellFilledWithTheBrushAndTextInTheFontColour)
{
    Canvas canvas(kWidth, kHeight);
    for (int y = 90; y < 130; y += 3) {  // lines the cell is to hide
        canvas.SetCurrentPoint(90, y);
        canvas.LineTo(300, y);
    }
    const Picture before(canvas);
    // Drops the rectangle of the lines, so that the next TakeDirty gives the text cell alone.
    canvas.TakeDirty();
    canvas.SetFontColor(clBlue);
    canvas.SetFontSize(10);
    canvas.SetFontName(QStringLiteral("Arial"));
    canvas.SetFontBold(true);
    canvas.SetBrushStyle(TBrushStyle::Solid);
    canvas.SetBrushColor(clYellow);
    canvas.SetPenMode(TPenMode::NotXor);  // the raster operation does not apply to text
    canvas.TextOut(100, 100, QStringLiteral("Koch-Kurve:  n=3"));
    const QRect cell = canvas.TakeDirty();

    EXPECT_EQ(cell.topLeft(), QPoint(100, 100));
    // The height is 10 · 96 / 72 = 13.3 pixels. The limits are loose because the exact cell
    // depends on the font the system supplies.
    EXPECT_GE(cell.height(), 13);  // 10 pt at 96 dpi is 13 pixels of character height
    EXPECT_LE(cell.height(), 18);
    EXPECT_GT(cell.width(), 60);
    int text = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const RgbColour c = canvas.Pixel(x, y);
            if (!cell.contains(x, y)) {
                ASSERT_EQ(c, before.Get(x, y)) << x << "," << y;
                continue;
            }
            // Accepts only the two pure colours, so this also shows that the black lines are
            // hidden under the cell and that the letters have no blended edge pixels.
            ASSERT_TRUE(c == clYellow || c == clBlue) << x << "," << y;
            text += c == clBlue;
        }
    // Without a minimum of letter pixels, a cell filled with plain yellow would pass the loop
    // above.
    EXPECT_GT(text, 60);

    // With a clear brush the lines show between the letters; empty text draws nothing.
    Canvas clear(kWidth, kHeight);
    clear.SetCurrentPoint(0, 105);
    clear.LineTo(kWidth, 105);
    clear.SetBrushStyle(TBrushStyle::Clear);
    clear.SetFontColor(clRed);
    clear.TextOut(100, 100, QStringLiteral("x"));
    // Row 105 runs through the cell, and a filled cell would have replaced the line's black here.
    EXPECT_EQ(clear.Pixel(100, 105), clBlack);
    clear.TakeDirty();
    clear.TextOut(100, 100, QString());
    EXPECT_FALSE(clear.IsDirty());
    clear.TextOut(-100000, 100, QStringLiteral("far away"));
    // The row is close to the 32-bit limit of 2147483647 but leaves room for the height of the
    // cell to be added without overflow.
    clear.TextOut(100, 2000000000, QStringLiteral("far away"));
    EXPECT_FALSE(clear.IsDirty());
}
