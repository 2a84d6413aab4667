// Reference readers and slow reference rasterisers for the canvas tests.
#include "canvas_reference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace canvas_test {

namespace {

using i128 = __int128;

// A file that can't be opened throws here, because the readers' loops would otherwise take it for
// an empty one and return no references.
std::ifstream Open(const char* name)
{
    std::ifstream in(std::string(QUELMO_TEST_DATA) + "/" + name);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + name);
    return in;
}

// Expects bare hexadecimal digits, so "ff8000" gives 0xff8000; text that doesn't start with a
// number makes std::stoul throw.
RgbColour Hex(const std::string& s) { return static_cast<RgbColour>(std::stoul(s, nullptr, 16)); }

}  // namespace

Picture::Picture(int w, int h) : image(w, h, QImage::Format_RGB32) { Whiten(); }

void Picture::Set(const Pixels& pixels)
{
    // Put writes through a raw scan line pointer without checking, so pixels off the surface have
    // to be dropped here.
    for (const auto& [p, c] : pixels)
        if (p.first >= 0 && p.first < image.width() && p.second >= 0 && p.second < image.height())
            Put(p.first, p.second, c);
}

void Picture::Set(const std::vector<Point>& pixels, RgbColour c)
{
    for (const Point& p : pixels)
        if (p.first >= 0 && p.first < image.width() && p.second >= 0 && p.second < image.height())
            Put(p.first, p.second, c);
}

void Wipe(Canvas& canvas)
{
    // Copy mode comes first so that white replaces whatever is there, and pen and brush are both
    // white so that outline and fill leave no other colour. TakeDirty comes last, as the rectangle
    // itself is a change to the canvas.
    canvas.SetPenMode(TPenMode::Copy);
    canvas.SetPenColor(clWhite);
    canvas.SetBrushColor(clWhite);
    canvas.SetBrushStyle(TBrushStyle::Solid);
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
    canvas.SetPenColor(clBlack);
    canvas.TakeDirty();
}

bool SameImage(const QImage& a, const QImage& b)
{
    // The row length below assumes four bytes per pixel, and unequal sizes would read past a row
    // or the image.
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const std::size_t bytes = std::size_t(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

std::string Differences(const Picture& expected, const Canvas& canvas)
{
    const QImage& actual = canvas.Image();
    if (actual.size() != expected.image.size())
        return "surface size differs";
    // The pixel-by-pixel scan is slow, so it runs only after the row comparison has failed.
    if (SameImage(actual, expected.image))
        return {};
    std::ostringstream out;
    int count = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const RgbColour a = canvas.Pixel(x, y), want = expected.Get(x, y);
            // The count goes up for every mismatch, but only the first eight are written out.
            // Switching back to std::dec keeps the next coordinates and the total decimal.
            if (a != want && ++count <= 8)
                out << " (" << x << "," << y << ") is " << std::hex << a << " not " << want << std::dec << ";";
        }
    out << " " << count << " pixels differ";
    return out.str();
}

std::vector<ReferenceLine> ReadLines()
{
    std::ifstream in = Open("lines.txt");
    std::vector<ReferenceLine> lines;
    std::string line, word;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        if (!(fields >> word) || word[0] == '#')
            continue;
        if (word == "line") {
            ReferenceLine l{};
            fields >> l.x0 >> l.y0 >> l.x1 >> l.y1;
            lines.push_back(l);
        } else if (word == "px" && !lines.empty()) {
            // A px row belongs to the latest line row above it; one that comes before any line row
            // is ignored.
            Point p;
            fields >> p.first >> p.second;
            lines.back().pixels.push_back(p);
        }
    }
    return lines;
}

std::map<int, Pixels> ReadSprites()
{
    std::ifstream in = Open("sprite.txt");
    std::map<int, Pixels> sprites;
    std::string line, colour;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int heading;
        Point p;
        fields >> heading >> p.first >> p.second >> colour;
        sprites[heading].push_back({p, Hex(colour)});
    }
    return sprites;
}

std::map<std::pair<std::string, int>, Pixels> ReadCircles()
{
    std::ifstream in = Open("circles.txt");
    std::map<std::pair<std::string, int>, Pixels> circles;
    std::string line, kind, colour;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int r;
        std::int64_t y, xFirst, xLast;
        fields >> kind >> r >> y >> xFirst >> xLast >> colour;
        Pixels& pixels = circles[{kind, r}];
        // Both ends of the run count: 5 to 7 gives three pixels. A run with xFirst above xLast
        // adds none, though its key is already in the map.
        for (std::int64_t x = xFirst; x <= xLast; ++x)
            pixels.push_back({{x, y}, Hex(colour)});
    }
    return circles;
}

std::vector<Point> ReferenceLinePixels(std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                       std::int64_t y1, int width, int height)
{
    std::vector<Point> out;
    // Widened before subtracting, since the difference of two 64-bit coordinates may not fit in 64
    // bits.
    const i128 dx = i128(x1) - x0, dy = i128(y1) - y0;
    const i128 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0)
        return out;
    const bool xMajor = adx >= ady;
    // Along the major axis: step i from the start; minor offset = exact value rounded to the
    // nearest integer, halves towards the smaller minor coordinate.
    const i128 len = xMajor ? adx : ady, rise = xMajor ? ady : adx;
    const i128 m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
    const int majorSign = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int majorSize = xMajor ? width : height, minorSize = xMajor ? height : width;
    for (int m = 0; m < majorSize; ++m) {
        // Turns a surface column or row into a step from the start. From x 10 to x 5, column 10 is
        // step 0, column 6 is step 4, and column 5 is step 5, which equals len and is left out as
        // the end pixel.
        const i128 i = (m - m0) * majorSign;
        if (i < 0 || i >= len)
            continue;
        // exact minor offset = rise*i/len; nearest integer with halves rounded towards
        // the smaller coordinate: down when the minor axis grows, up when it shrinks.
        const i128 twice = 2 * rise * i;  // offset*2*len
        i128 off = twice / (2 * len);
        const i128 rem = twice - off * 2 * len;
        // rem / (2 * len) is the fraction left over, so rem == len is an exact half. From (0, 0)
        // to (4, 2), step 1 has twice = 4, off = 0 and rem = 4: y stays 0. Towards (4, -2) the
        // same half raises off to 1, giving y = -1, again the smaller coordinate.
        if (rem > len || (rem == len && minorSign < 0))
            ++off;
        const i128 n = n0 + minorSign * off;
        if (n < 0 || n >= minorSize)
            continue;
        out.push_back(xMajor ? Point{m, std::int64_t(n)} : Point{std::int64_t(n), m});
    }
    return out;
}

void ReferenceEllipse(Picture& picture, std::int64_t bx1, std::int64_t by1, std::int64_t bx2,
                      std::int64_t by2, RgbColour pen, std::int64_t brush)
{
    // Corners may come in either order. The far edges are exclusive, so 10 and 30 become columns
    // 10 to 29; a box without width or height draws nothing.
    std::int64_t x0 = std::min(bx1, bx2), x1 = std::max(bx1, bx2) - 1;
    std::int64_t y0 = std::min(by1, by2), y1 = std::max(by1, by2) - 1;
    if (x1 < x0 || y1 < y0)
        return;
    const int w = picture.image.width(), h = picture.image.height();
    // These starting values mark a row as untouched: its minimum stays above its maximum until
    // plot reaches it.
    std::vector<std::int64_t> rowMin(h, std::numeric_limits<std::int64_t>::max());
    std::vector<std::int64_t> rowMax(h, std::numeric_limits<std::int64_t>::min());
    std::vector<char> outline(std::size_t(w) * h, 0);
    const auto plot = [&](std::int64_t x, std::int64_t y) {
        if (y < 0 || y >= h)
            return;
        // The row's ends are recorded before x is checked against the surface. An outline at -5
        // and 900 thus still fills columns 0 to 800 of an 801 wide picture, though neither end is
        // visible.
        rowMin[y] = std::min(rowMin[y], x);
        rowMax[y] = std::max(rowMax[y], x);
        if (x >= 0 && x < w)
            outline[std::size_t(y) * w + x] = 1;
    };

    // The integer ellipse-in-a-rectangle walk, written out as it is usually given.
    const i128 a = x1 - x0, b = y1 - y0, b1 = b & 1;
    i128 dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
    i128 err = dx + dy + b1 * a * a;
    // The walk starts in the middle and moves outwards. Rows 20 to 39 give b = 19 and b1 = 1, so
    // it starts on rows 30 and 29; with an odd number of rows both start on the same one.
    y0 += std::int64_t((b + 1) / 2);
    y1 = y0 - std::int64_t(b1);
    const i128 stepA = 8 * a * a, stepB = 8 * b * b;
    do {
        plot(x1, y0);
        plot(x0, y0);
        plot(x0, y1);
        plot(x1, y1);
        // Taken once, so that both tests judge the same error even when the y step has changed
        // err; both steps can happen in one round, which moves diagonally. In each chained
        // assignment the increment grows first and the error then adds the grown value.
        const i128 e2 = 2 * err;
        if (e2 <= dy) {
            ++y0;
            --y1;
            err += dy += stepA;
        }
        if (e2 >= dx) {
            ++x0;
            --x1;
            err += dx += stepB;
        }
    } while (x0 <= x1);
    // In a narrow, tall box the columns can meet while rows remain. x0 and x1 have already crossed
    // by then, so one step back gives the last columns. Only the second plot of each pair moves y,
    // keeping both ends on one row.
    while (y0 - y1 < b) {
        plot(x0 - 1, y0);
        plot(x1 + 1, y0++);
        plot(x0 - 1, y1);
        plot(x1 + 1, y1--);
    }

    for (int y = 0; y < h; ++y) {
        if (rowMin[y] > rowMax[y])
            continue;
        for (std::int64_t x = std::max<std::int64_t>(rowMin[y], 0);
             x <= std::min<std::int64_t>(rowMax[y], w - 1); ++x) {
            // The outline wins over the fill, and a negative brush leaves the pixels between the
            // ends as they were.
            if (outline[std::size_t(y) * w + x])
                picture.Put(x, y, pen);
            else if (brush >= 0)
                picture.Put(x, y, RgbColour(brush));
        }
    }
}

void SpriteTriangle(int heading, long double x, long double y, TPoint out[3])
{
    const long double pi = 3.1415926535897932385L;
    // The angle is narrowed to double so that the double versions of sine and cosine are used;
    // their results are widened again only for the corner sums.
    const double rad = static_cast<double>(static_cast<long double>(heading) * pi / 180.0L);
    const long double s = std::sin(rad), c = std::cos(rad);
    // Canvas y grows downwards, hence the minus for the tip: heading 0 at (400, 350) gives (418,
    // 350), (400, 344) and (400, 356). The casts cut towards zero, so a corner a hair below a
    // whole number lands one pixel lower in value. The coordinates must fit in 32 bits.
    out[0] = {std::int32_t(x + 18 * c), std::int32_t(y - 18 * s)};
    out[1] = {std::int32_t(x - 6 * s), std::int32_t(y - 6 * c)};
    out[2] = {std::int32_t(x + 6 * s), std::int32_t(y + 6 * c)};
}

}  // namespace canvas_test
