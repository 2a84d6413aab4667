// The fitting values of the example table: drawn from the start point 0, 0 with heading 0, each
// figure lies whole on the 801 × 701 drawing area and reaches across a good part of it (from the
// centre at most 400 pixels across and 350 down fit).
#include "Canvas.h"
#include "Examples.h"
#include "UCTurtleK.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <memory>

namespace {

// Where a figure drew, in pixels from the turtle's origin (x right, y down).
struct Extent {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Draws on a canvas three times the drawing area's size around the same origin, so that what
// runs off the drawing area is still seen.
Extent Drawn(const Example& example, const FittingValues& values)
{
    constexpr int kWidth = 3 * 801;
    constexpr int kHeight = 3 * 701;
    auto canvas = std::make_unique<Canvas>(kWidth, kHeight);
    TTurtle turtle(*canvas);
    const ExampleFields fields{
        [&] { return values.depth; },
        [&] { return static_cast<double>(values.length); },
        [&] { return values.length; },
        [&] { return values.angle; },
        [](double) {},
    };
    example.draw(turtle, fields);
    Extent extent{kWidth, kHeight, -1, -1};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (canvas->Pixel(x, y) != clWhite) {
                extent.left = std::min(extent.left, x);
                extent.right = std::max(extent.right, x);
                extent.top = std::min(extent.top, y);
                extent.bottom = std::max(extent.bottom, y);
            }
    const int originX = kWidth / 2;
    const int originY = kHeight / 2;
    return {extent.left - originX, extent.top - originY, extent.right - originX, extent.bottom - originY};
}

}  // namespace

TEST(FittingValues, EveryFigureLiesWholeOnTheDrawingAreaAndFillsAGoodPartOfIt)
{
    for (const Example& example : Examples()) {
        const QString caption = QString::fromUtf16(example.caption);
        SCOPED_TRACE(caption.toStdString());
        const Extent e = Drawn(example, example.fitting);
        // The drawing area's pixels from its centre: -400 to 400 across, -350 to 350 down.
        EXPECT_GE(e.left, -400);
        EXPECT_LE(e.right, 400);
        EXPECT_GE(e.top, -350);
        EXPECT_LE(e.bottom, 350);
        EXPECT_GE(std::max(e.Width(), e.Height()), 300) << "too small to recognise";
    }
}
