// Helpers of the canvas tests: the recorded reference pixels, whole-surface pictures to compare
// the canvas with, and slow, plainly written versions of the line and ellipse rules to compare
// the canvas's fast rasterisers against.
#pragma once

#include "Canvas.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace canvas_test {

constexpr int kWidth = 801;
constexpr int kHeight = 701;
constexpr int kOriginX = 400;
constexpr int kOriginY = 350;

using Point = std::pair<std::int64_t, std::int64_t>;  // (x, y) in canvas pixels
using Pixels = std::vector<std::pair<Point, RgbColour>>;

// A whole surface as an RGB32 image, so that equal pictures compare fast.
struct Picture {
    QImage image;

    Picture(int w = kWidth, int h = kHeight);
    explicit Picture(const Canvas& canvas) : image(canvas.Image().copy()) {}
    void Put(std::int64_t x, std::int64_t y, RgbColour c)
    {
        reinterpret_cast<std::uint32_t*>(image.scanLine(int(y)))[x] = c | 0xFF000000u;
    }
    RgbColour Get(std::int64_t x, std::int64_t y) const
    {
        return reinterpret_cast<const std::uint32_t*>(image.constScanLine(int(y)))[x] & 0xFFFFFFu;
    }
    void Set(const Pixels& pixels);  // pixels outside the surface are ignored
    void Set(const std::vector<Point>& pixels, RgbColour c);
    void Fill(RgbColour c) { image.fill(c | 0xFF000000u); }
    void Whiten() { Fill(clWhite); }
};

// Pixel-for-pixel equality of two RGB32 images whose pixels are all opaque (row memcmp; Qt's
// own comparison masks every pixel and is far slower).
bool SameImage(const QImage& a, const QImage& b);

// "" when the canvas shows exactly `expected`, otherwise the first differences in words.
std::string Differences(const Picture& expected, const Canvas& canvas);

// Paints the whole canvas white in copy mode and forgets the dirty rectangle; the pen and
// brush are left black and white, solid, copy mode.
void Wipe(Canvas& canvas);

// One recorded line: a MoveTo and a LineTo in turtle coordinates, and the pixels it set.
struct ReferenceLine {
    std::int64_t x0, y0, x1, y1;  // turtle coordinates
    std::vector<Point> pixels;
};
std::vector<ReferenceLine> ReadLines();
// heading -> the sprite's non-white pixels
std::map<int, Pixels> ReadSprites();
// ("circle" or "disc", radius) -> the non-white pixels
std::map<std::pair<std::string, int>, Pixels> ReadCircles();

// The pixels (inside width x height) that the line from (x0, y0) to (x1, y1) sets, end pixel
// excluded: step i along the longer axis takes the minor coordinate nearest to the exact line,
// an exact half going to the smaller coordinate. Visits the visible columns (or rows) one by one
// from the formula; products stay within 128 bits while the coordinates stay within ±4.6e18.
std::vector<Point> ReferenceLinePixels(std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                       std::int64_t y1, int width = kWidth, int height = kHeight);

// The ellipse inscribed in x1 … x2-1, y1 … y2-1, pixel by pixel along the integer
// ellipse-in-a-rectangle walk (x step on its first condition only), restricted to the surface:
// the outline in `pen` and, when `brush` is non-negative, the pixels between the outline's
// ends on each row in `brush`.
void ReferenceEllipse(Picture& picture, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                      std::int64_t y2, RgbColour pen, std::int64_t brush);

// The sprite's triangle at heading h for a turtle at (x, y): sine and cosine as doubles, the
// corners evaluated in long double and truncated.
void SpriteTriangle(int heading, long double x, long double y, TPoint out[3]);

}  // namespace canvas_test
