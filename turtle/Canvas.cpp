// Canvas: integer rasterisers with GDI's pixel rules, drawing straight into the QImage.
#include "Canvas.h"
#include "LineClip.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using i128 = __int128;
using u128 = unsigned __int128;


// The two raster operations. Copy stores the colour; not-xor stores NOT (pixel XOR colour),
// which for an opaque pixel is pixel XOR (NOT colour) in the low 24 bits, alpha untouched.
struct CopyOp {
    std::uint32_t value;
    explicit CopyOp(RgbColour c) : value(ToQRgb(c)) {}
    void operator()(std::uint32_t* p) const { *p = value; }
    void Run(std::uint32_t* p, std::ptrdiff_t n) const { std::fill_n(p, n, value); }
};

struct NotXorOp {
    std::uint32_t mask;
    explicit NotXorOp(RgbColour c) : mask(~c & 0xFFFFFFu) {}
    void operator()(std::uint32_t* p) const { *p ^= mask; }
    void Run(std::uint32_t* p, std::ptrdiff_t n) const
    {
        const std::uint32_t m = mask;  // a local: the pixels cannot alias it, so this vectorises
        for (std::ptrdiff_t k = 0; k < n; ++k)
            p[k] ^= m;
    }
};

template <class F>
inline void WithOp(TPenMode mode, RgbColour color, F&& f)
{
    if (mode == TPenMode::Copy)
        f(CopyOp(color));
    else
        f(NotXorOp(color));
}

// Steps a line over `count` pixels starting at p. The minor coordinate advances when the
// running remainder e (of 2*rise*i + bias over 2*len) reaches 2*len. The clipping is done
// before, so the only branch per pixel is this step. (Choosing the step by a mask instead was
// measured: no faster on 3-pixel lines in all directions, half the speed on 30-pixel ones,
// since it lengthens the chain from pixel to pixel.)
template <class E, class Op>
inline void StepLine(std::uint32_t* p, std::int64_t count, E e, E twoRise, E twoLen,
                     std::ptrdiff_t majorStep, std::ptrdiff_t minorStep, Op op)
{
    op(p);
    while (--count > 0) {
        e += twoRise;
        if (e >= twoLen) {
            e -= twoLen;
            p += minorStep;
        }
        p += majorStep;
        op(p);
    }
}

i128 FloorDiv(i128 n, i128 d)  // d > 0
{
    i128 q = n / d;
    if (n % d != 0 && n < 0)
        --q;
    return q;
}

i128 CeilDiv(i128 n, i128 d)  // d > 0
{
    i128 q = n / d;
    if (n % d != 0 && n > 0)
        ++q;
    return q;
}

// A line in major/minor terms. Step i (0 … len-1) sets the pixel with major coordinate
// m0 + majorSign*i and minor coordinate n0 + minorSign*off(i), where
// off(i) = floor((2*rise*i + bias) / (2*len)). bias = len-1 rounds an exact half down and
// bias = len rounds it up; which one is chosen makes a tie take the smaller minor coordinate.
// len and rise are below 2^64, so every product below fits 128 unsigned bits.
struct LineSteps {
    i128 m0, n0;
    int majorSign, minorSign;
    u128 len, rise, bias;

    void OffsetAt(u128 i, u128& off, u128& rem) const
    {
        const u128 p = rise * i;
        const u128 q = p / len;
        const u128 t = 2 * (p % len) + bias;  // below 3*len
        off = q + t / (2 * len);
        rem = t % (2 * len);
    }

    // The steps whose pixel lies inside majorSize x minorSize; false when there is none.
    bool Visible(i128 majorSize, i128 minorSize, i128& first, i128& last) const
    {
        i128 lo = 0, hi = static_cast<i128>(len) - 1;
        if (majorSign > 0) {
            lo = std::max(lo, -m0);
            hi = std::min(hi, majorSize - 1 - m0);
        } else {
            lo = std::max(lo, m0 - (majorSize - 1));
            hi = std::min(hi, m0);
        }
        if (lo > hi)
            return false;

        // The window as a range of offsets; off(i) runs from 0 to at most rise.
        i128 klo, khi;
        if (minorSign > 0) {
            klo = -n0;
            khi = minorSize - 1 - n0;
        } else {
            klo = n0 - (minorSize - 1);
            khi = n0;
        }
        const i128 r = static_cast<i128>(rise);
        klo = std::max<i128>(klo, 0);
        khi = std::min(khi, r);
        if (klo > khi)
            return false;
        const i128 b = static_cast<i128>(bias);
        if (klo > 0) {
            // First step with off >= klo:  2*rise*i + bias >= 2*len*klo.
            const u128 p = len * static_cast<u128>(klo);
            const i128 q = static_cast<i128>(p / rise), rem = static_cast<i128>(p % rise);
            lo = std::max(lo, q + CeilDiv(2 * rem - b, 2 * r));
        }
        if (khi < r) {
            // Last step with off <= khi:  2*rise*i + bias < 2*len*(khi+1).
            const u128 p = len * static_cast<u128>(khi + 1);
            const i128 q = static_cast<i128>(p / rise), rem = static_cast<i128>(p % rise);
            hi = std::min(hi, q + FloorDiv(2 * rem - b - 1, 2 * r));
        }
        first = lo;
        last = hi;
        return lo <= hi;
    }
};

// Ellipse outline walk in a box of (a+1) x (b+1) pixels, one quadrant at a time standing for
// all four: i counts the steps inwards from the left and right edge, j the rows outwards from
// the middle row(s). Each finished row is handed to emitRow(j, firstI, lastI). The error terms
// are those of the classic integer ellipse-in-a-rectangle algorithm; the x step is taken on
// its first condition only, which is what reproduces the recorded circles.
template <class T, class Emit>
void WalkEllipse(std::int64_t a, std::int64_t b, Emit&& emitRow)
{
    const std::int64_t b1 = b & 1;
    const T ta = static_cast<T>(a), tb = static_cast<T>(b);
    T dx = 4 * (1 - ta) * tb * tb;
    T dy = 4 * (b1 + 1) * ta * ta;
    T err = dx + dy + b1 * ta * ta;
    const T stepA = 8 * ta * ta, stepB = 8 * tb * tb;
    std::int64_t i = 0, j = 0, rowStart = 0;
    for (;;) {
        const T e2 = 2 * err;
        const bool stepY = e2 <= dy;
        const bool stepX = e2 >= dx || !stepY;  // the second term only guards rounding (long double)
        if (stepY) {
            emitRow(j, rowStart, i);
            ++j;
            dy += stepA;
            err += dy;
        }
        if (stepX) {
            ++i;
            dx += stepB;
            err += dx;
        }
        if (stepY)
            rowStart = i;
        if (2 * i > a)
            break;
    }
    // The row still open, then the tips of very flat ellipses that the walk stops short of.
    if (rowStart < i) {
        emitRow(j, rowStart, i - 1);
        if (2 * j + b1 >= b)
            return;
        ++j;
    }
    for (; 2 * j + b1 < b; ++j)
        emitRow(j, i - 1, i - 1);
}

// The same walk for a circle whose box has an even side 2r (a = b = 2r-1), in closed form per
// row so that only the rows on the surface cost anything, whatever the radius. All error terms
// of the walk share the factor a*a, which is divided out. With
//   P(i,j): the walk steps outwards to the next row from (i,j),
//   Q(i,j): the walk steps inwards to the next column from (i,j),
// row j holds the columns RowEnd(j-1)+1 … RowEnd(j), RowEnd(j) = first i with P(i,j), and the
// column I(j) that the walk stands in while it crosses row j where the outline is steep,
// I(j) = first i with not Q(i,j-1). The tests compare this against the step-by-step walk.
class CircleRows {
public:
    explicit CircleRows(std::int64_t a) : a_(a), imax_(a / 2) {}

    // Columns first … last (inward steps) of row j; false when the row holds none.
    bool Run(std::int64_t j, std::int64_t& first, std::int64_t& last) const
    {
        const std::int64_t lo = RowEnd(j - 1) + 1;
        const std::int64_t hi = std::min(RowEnd(j), imax_);
        const std::int64_t c = SteepColumn(j);
        if (lo > hi) {
            if (c < 0)
                return false;
            first = last = c;
            return true;
        }
        first = lo;
        last = hi;
        if (c >= 0) {
            first = std::min(first, c);
            last = std::max(last, c);
        }
        return true;
    }

private:
    i128 Err(i128 i, i128 j) const
    {
        return 4 * (1 - a_) + 9 + 4 * (1 - a_) * i + 4 * i * (i + 1) + 8 * j + 4 * j * (j + 1);
    }
    bool P(i128 i, i128 j) const { return 2 * Err(i, j) <= 8 + 8 * j; }
    bool Q(i128 i, i128 j) const { return 2 * Err(i, j) >= 4 * (1 - a_) + 8 * i; }

    // P is monotone (false, then true) in i on 0 … imax; imax+1 when it never holds.
    std::int64_t RowEnd(std::int64_t j) const
    {
        if (j < 0)
            return -1;
        std::int64_t lo = 0, hi = imax_ + 1;
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (P(mid, j))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    // Q is monotone (true, then false) in i; -1 when it holds throughout.
    std::int64_t SteepColumn(std::int64_t j) const
    {
        if (j == 0)
            return 0;
        std::int64_t lo = 0, hi = imax_ + 1;
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (!Q(mid, j - 1))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo > imax_ ? -1 : lo;
    }

    i128 a_;
    std::int64_t imax_;
};

// A triangle edge walked downwards one row at a time; x is the first pixel column at or right
// of the exact crossing (ceil), so a span [left x, right x) includes pixels exactly on its
// left edge and excludes those exactly on its right edge.
struct EdgeWalker {
    std::int64_t x = 0, e = 0, q = 0, r = 0, dy = 1;

    void Start(const TPoint& top, const TPoint& bottom, std::int64_t row)
    {
        dy = static_cast<std::int64_t>(bottom.y) - top.y;
        const std::int64_t dx = static_cast<std::int64_t>(bottom.x) - top.x;
        const i128 num = static_cast<i128>(dx) * (row - top.y);
        const i128 off = CeilDiv(num, dy);
        x = top.x + static_cast<std::int64_t>(off);
        e = static_cast<std::int64_t>(off * dy - num);  // 0 <= e < dy
        q = static_cast<std::int64_t>(FloorDiv(dx, dy));
        r = dx - q * dy;  // 0 <= r < dy
    }
    void Next()
    {
        x += q;
        e -= r;
        if (e < 0) {
            ++x;
            e += dy;
        }
    }
};

}  // namespace

QString FontFaceFor(const QString& name)
{
    if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    return name;
}

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      image_(width_, height_, QImage::Format_RGB32),
      stride_(image_.isNull() ? 0 : image_.bytesPerLine() / 4)
{
    image_.fill(ToQRgb(clWhite));
    bits_ = reinterpret_cast<std::uint32_t*>(image_.bits());
    ResetDirty();
}

RgbColour Canvas::Pixel(int x, int y) const
{
    return reinterpret_cast<const std::uint32_t*>(image_.constScanLine(y))[x] & 0xFFFFFFu;
}

QRect Canvas::Changes() const
{
    if (!IsDirty())
        return changes_;
    return changes_ | QRect(QPoint(dirtyX1_, dirtyY1_), QPoint(dirtyX2_, dirtyY2_));
}

void Canvas::PutPixels(const QRect& at, const QImage& pixels)
{
    const QRect r = at & image_.rect();
    if (r.isEmpty() || pixels.size() != at.size())
        return;
    std::uint32_t* bits = Bits();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(y - at.top())) +
                           (r.left() - at.left());
        std::copy_n(from, r.width(), bits + static_cast<std::ptrdiff_t>(y) * stride_ + r.left());
    }
    MarkDirty(r.left(), r.top(), r.right(), r.bottom());
}

void Canvas::RecordShape(DrawingRecord::Shape&& shape)
{
    if (record_.Paused())
        return;
    if (penMode_ != TPenMode::Copy) {
        record_.LeftOut();
        return;
    }
    shape.pen = penColor_;
    shape.brush = brushColor_;
    record_.AddShape(std::move(shape));
}

QRect Canvas::TakeDirty()
{
    if (!IsDirty())
        return {};
    const QRect r(QPoint(dirtyX1_, dirtyY1_), QPoint(dirtyX2_, dirtyY2_));
    ResetDirty();
    changes_ |= r;
    // The rasterisers write through a kept pointer; this lets the image note the change (its
    // cacheKey moves on) before whoever shows it paints from it.
    if (!image_.isNull())
        bits_ = reinterpret_cast<std::uint32_t*>(image_.bits());
    return r;
}

// ---- lines -------------------------------------------------------------------------------

void Canvas::LineFromOutside(std::int64_t x0, std::int64_t y0, std::int64_t x, std::int64_t y)
{
    // Lines whose box misses the surface are the common case far away; they cost nothing.
    if ((x0 < 0 && x < 0) || (y0 < 0 && y < 0) || (x0 >= width_ && x >= width_) ||
        (y0 >= height_ && y >= height_))
        return;
    DrawClippedLine(x0, y0, x, y);
}

void Canvas::DrawInsideLine(int x0, int y0, int x1, int y1)
{
    const int dx = x1 - x0, dy = y1 - y0;
    if (static_cast<unsigned>(dx + 1) <= 2u && static_cast<unsigned>(dy + 1) <= 2u) {
        // Nothing, or one step to a neighbour: only the start pixel (sub-pixel turtle steps).
        if ((dx | dy) == 0)
            return;
        std::uint32_t* p = Bits() + std::ptrdiff_t{y0} * stride_ + x0;
        if (penMode_ == TPenMode::Copy)
            CopyOp{penColor_}(p);
        else
            NotXorOp{penColor_}(p);
        MarkDirty(x0, y0, x0, y0);
        return;
    }
    const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    // Both orientations are set up and one is selected, without branches: short lines go in
    // all directions, and which axis is the major one is a coin toss.
    const bool xMajor = adx >= ady;
    const int len = xMajor ? adx : ady;
    const int rise = xMajor ? ady : adx;
    const int minorDelta = xMajor ? dy : dx;
    const int bias = minorDelta >= 0 ? len - 1 : len;
    const std::ptrdiff_t sx = dx > 0 ? 1 : -1, sy = dy > 0 ? stride_ : -stride_;
    const std::ptrdiff_t mx = dx >= 0 ? 1 : -1, my = dy >= 0 ? stride_ : -stride_;
    const std::ptrdiff_t majorStep = xMajor ? sx : sy;
    const std::ptrdiff_t minorStep = xMajor ? my : mx;
    std::uint32_t* p = Bits() + std::ptrdiff_t{y0} * stride_ + x0;
    if (penMode_ == TPenMode::Copy)
        StepLine<int>(p, len, bias, 2 * rise, 2 * len, majorStep, minorStep, CopyOp(penColor_));
    else
        StepLine<int>(p, len, bias, 2 * rise, 2 * len, majorStep, minorStep, NotXorOp(penColor_));

    // The last pixel set is one step short of (x1, y1) on the major axis; on the minor axis it
    // lies off(len-1) = rise + floor((bias - 2*rise) / (2*len)) from the start, and that floor
    // is -1 or 0.
    const int lastOff = rise - (bias < 2 * rise ? 1 : 0);
    const int minorLast = minorDelta >= 0 ? lastOff : -lastOff;
    const int lx = xMajor ? x1 - (dx > 0 ? 1 : -1) : x0 + minorLast;
    const int ly = xMajor ? y0 + minorLast : y1 - (dy > 0 ? 1 : -1);
    MarkDirty(std::min(x0, lx), std::min(y0, ly), std::max(x0, lx), std::max(y0, ly));
}

void Canvas::DrawClippedLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    const i128 dx = static_cast<i128>(x1) - x0, dy = static_cast<i128>(y1) - y0;
    if (dx == 0 && dy == 0)
        return;
    const u128 adx = static_cast<u128>(dx < 0 ? -dx : dx);
    const u128 ady = static_cast<u128>(dy < 0 ? -dy : dy);
    const bool xMajor = adx >= ady;
    LineSteps s;
    i128 majorSize, minorSize;
    if (xMajor) {
        s = {x0, y0, dx > 0 ? 1 : -1, dy >= 0 ? 1 : -1, adx, ady, dy >= 0 ? adx - 1 : adx};
        majorSize = width_;
        minorSize = height_;
    } else {
        s = {y0, x0, dy > 0 ? 1 : -1, dx >= 0 ? 1 : -1, ady, adx, dx >= 0 ? ady - 1 : ady};
        majorSize = height_;
        minorSize = width_;
    }
    i128 first, last;
    if (!s.Visible(majorSize, minorSize, first, last))
        return;

    u128 off, rem, lastOff, lastRem;
    s.OffsetAt(static_cast<u128>(first), off, rem);
    s.OffsetAt(static_cast<u128>(last), lastOff, lastRem);
    const int m = static_cast<int>(s.m0 + s.majorSign * first);
    const int n = static_cast<int>(s.n0 + s.minorSign * static_cast<i128>(off));
    const int lm = static_cast<int>(s.m0 + s.majorSign * last);
    const int ln = static_cast<int>(s.n0 + s.minorSign * static_cast<i128>(lastOff));
    const int px = xMajor ? m : n, py = xMajor ? n : m;
    const int lx = xMajor ? lm : ln, ly = xMajor ? ln : lm;
    const std::int64_t count = static_cast<std::int64_t>(last - first + 1);

    std::uint32_t* p = Bits() + py * stride_ + px;
    const std::ptrdiff_t stepX = s.majorSign > 0 ? 1 : -1;
    const std::ptrdiff_t stepY = s.majorSign > 0 ? stride_ : -stride_;
    const std::ptrdiff_t minorX = s.minorSign > 0 ? 1 : -1;
    const std::ptrdiff_t minorY = s.minorSign > 0 ? stride_ : -stride_;
    const std::ptrdiff_t majorStep = xMajor ? stepX : stepY;
    const std::ptrdiff_t minorStep = xMajor ? minorY : minorX;
    WithOp(penMode_, penColor_, [&](auto op) {
        if (s.len < (u128(1) << 61))
            StepLine<std::int64_t>(p, count, static_cast<std::int64_t>(rem),
                                   static_cast<std::int64_t>(2 * s.rise),
                                   static_cast<std::int64_t>(2 * s.len), majorStep, minorStep, op);
        else
            StepLine<i128>(p, count, static_cast<i128>(rem), static_cast<i128>(2 * s.rise),
                           static_cast<i128>(2 * s.len), majorStep, minorStep, op);
    });
    MarkDirty(std::min(px, lx), std::min(py, ly), std::max(px, lx), std::max(py, ly));
}

// ---- spans and boxes ---------------------------------------------------------------------

void Canvas::Span(std::int64_t y, std::int64_t x1, std::int64_t x2, RgbColour color)
{
    if (y < 0 || y >= height_)
        return;
    x1 = std::max<std::int64_t>(x1, 0);
    x2 = std::min<std::int64_t>(x2, width_ - 1);
    if (x1 > x2)
        return;
    std::uint32_t* p = Bits() + y * stride_ + x1;
    WithOp(penMode_, color, [&](auto op) { op.Run(p, x2 - x1 + 1); });
    MarkDirty(static_cast<int>(x1), static_cast<int>(y), static_cast<int>(x2), static_cast<int>(y));
}

void Canvas::PenSpan(std::int64_t y, std::int64_t x1, std::int64_t x2) { Span(y, x1, x2, penColor_); }
void Canvas::BrushSpan(std::int64_t y, std::int64_t x1, std::int64_t x2) { Span(y, x1, x2, brushColor_); }

void Canvas::FillBox(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, RgbColour color)
{
    y1 = std::max<std::int64_t>(y1, 0);
    y2 = std::min<std::int64_t>(y2, height_ - 1);
    x1 = std::max<std::int64_t>(x1, 0);
    x2 = std::min<std::int64_t>(x2, width_ - 1);
    if (x1 > x2 || y1 > y2)
        return;
    std::uint32_t* row = Bits() + y1 * stride_ + x1;
    const std::ptrdiff_t n = x2 - x1 + 1;
    WithOp(penMode_, color, [&](auto op) {
        for (std::int64_t y = y1; y <= y2; ++y, row += stride_)
            op.Run(row, n);
    });
    MarkDirty(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
}

// Outline and interior each touch a pixel once, so a not-xor rectangle drawn twice vanishes.
// A solid brush of the pen's colour (the clearing case) is one fill of the whole box.
void Canvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const std::int64_t l = std::min(x1, x2), r = std::int64_t(std::max(x1, x2)) - 1;
    const std::int64_t t = std::min(y1, y2), b = std::int64_t(std::max(y1, y2)) - 1;
    if (r < l || b < t)
        return;
    const bool solid = brushStyle_ == TBrushStyle::Solid;
    // A box whose one colour covers the whole surface starts the record afresh.
    const auto covers = [&](std::int64_t inset) {
        return l + inset <= 0 && t + inset <= 0 && r - inset >= width_ - 1 && b - inset >= height_ - 1;
    };
    if (penMode_ == TPenMode::Copy && solid && (brushColor_ == penColor_ ? covers(0) : covers(1)))
        record_.Reset(brushColor_);
    else
        RecordShape({.kind = DrawingRecord::ShapeKind::Rectangle, .filled = solid, .x1 = static_cast<std::int32_t>(l),
                     .y1 = static_cast<std::int32_t>(t), .x2 = static_cast<std::int32_t>(r + 1),
                     .y2 = static_cast<std::int32_t>(b + 1)});
    if (solid && brushColor_ == penColor_) {
        FillBox(l, t, r, b, penColor_);
        return;
    }
    if (solid && r - l >= 2 && b - t >= 2)
        FillBox(l + 1, t + 1, r - 1, b - 1, brushColor_);
    FillBox(l, t, r, t, penColor_);
    if (b > t)
        FillBox(l, b, r, b, penColor_);
    if (b - t >= 2) {
        FillBox(l, t + 1, l, b - 1, penColor_);
        if (r > l)
            FillBox(r, t + 1, r, b - 1, penColor_);
    }
}

// ---- polygons ----------------------------------------------------------------------------

// Fill first, then the outline as a closed chain of lines (each without its end pixel); the
// current point is left where it was.
void Canvas::Polygon(const TPoint* points, int count)
{
    if (!points || count < 2)
        return;
    RecordShape({.kind = DrawingRecord::ShapeKind::Polygon,
                 .filled = brushStyle_ == TBrushStyle::Solid && count >= 3,
                 .points = std::vector<TPoint>(points, points + count)});
    if (brushStyle_ == TBrushStyle::Solid && count >= 3) {
        if (count == 3)
            FillTriangle(points);
        else
            FillPolygonAlternate(points, count);
    }
    const std::int64_t savedX = curX_, savedY = curY_;
    SetCurrentPoint(points[0].x, points[0].y);
    for (int k = 1; k < count; ++k)
        LineTo(points[k].x, points[k].y);
    LineTo(points[0].x, points[0].y);
    curX_ = savedX;
    curY_ = savedY;
}

// Pixel (x, y) is filled when the point (x, y) lies inside the triangle, points on a left or
// top edge counting as inside and those on a right or bottom edge as outside.
void Canvas::FillTriangle(const TPoint* points)
{
    TPoint v[3] = {points[0], points[1], points[2]};
    if (v[1].y < v[0].y) std::swap(v[0], v[1]);
    if (v[2].y < v[1].y) std::swap(v[1], v[2]);
    if (v[1].y < v[0].y) std::swap(v[0], v[1]);
    const auto inside = [&](const TPoint& p) {
        return static_cast<unsigned>(p.x) < static_cast<unsigned>(width_) &&
               static_cast<unsigned>(p.y) < static_cast<unsigned>(height_);
    };
    if (inside(v[0]) && inside(v[1]) && inside(v[2])) {
        FillInsideTriangle(v);
        return;
    }
    const std::int64_t rowBegin = std::max<std::int64_t>(v[0].y, 0);
    const std::int64_t rowEnd = std::min<std::int64_t>(v[2].y, height_);  // exclusive
    if (rowBegin >= rowEnd)
        return;

    EdgeWalker longEdge, shortEdge;
    longEdge.Start(v[0], v[2], rowBegin);
    std::int64_t y = rowBegin;
    const auto rows = [&](std::int64_t end) {
        for (; y < end; ++y) {
            const std::int64_t a = longEdge.x, b = shortEdge.x;
            if (a < b)
                BrushSpan(y, a, b - 1);
            else if (b < a)
                BrushSpan(y, b, a - 1);
            longEdge.Next();
            shortEdge.Next();
        }
    };
    const std::int64_t middle = std::min<std::int64_t>(v[1].y, rowEnd);
    if (y < middle) {
        shortEdge.Start(v[0], v[1], y);
        rows(middle);
    }
    if (y < rowEnd) {
        shortEdge.Start(v[1], v[2], y);
        rows(rowEnd);
    }
}

// The same rows for a triangle whose corners all lie on the surface (the sprite, nearly always):
// then every span does too, so the rows are written straight, with small integers and without
// the per-span clipping. The dirty rectangle is left to the outline, which Polygon draws next:
// every corner starts one of its lines, so it covers the corners' box and with it the fill.
void Canvas::FillInsideTriangle(const TPoint (&v)[3])
{
    // The edge's column at each row, rounded up: x + e/dy with 0 <= e < dy.
    struct Edge {
        int x, e, q, r, dy;
        void Start(const TPoint& top, const TPoint& bottom)
        {
            dy = bottom.y - top.y;
            const int dx = bottom.x - top.x;
            q = dx / dy;
            r = dx % dy;
            if (r < 0) {
                --q;
                r += dy;
            }
            x = top.x;
            e = 0;
        }
        void Next()
        {
            x += q;
            e -= r;
            const int borrow = e >> 31;  // -1 when e went below 0
            x -= borrow;
            e += dy & borrow;
        }
    };
    if (v[0].y >= v[2].y)
        return;
    const auto fill = [&](auto op) {
        std::uint32_t* row = Bits() + std::ptrdiff_t{v[0].y} * stride_;
        Edge longEdge, shortEdge;
        longEdge.Start(v[0], v[2]);
        const auto rows = [&](int count) {
            for (; count > 0; --count, row += stride_) {
                const int a = longEdge.x, b = shortEdge.x;
                const int lo = std::min(a, b), hi = std::max(a, b);
                op.Run(row + lo, hi - lo);
                longEdge.Next();
                shortEdge.Next();
            }
        };
        if (v[0].y < v[1].y) {
            shortEdge.Start(v[0], v[1]);
            rows(v[1].y - v[0].y);
        }
        if (v[1].y < v[2].y) {
            shortEdge.Start(v[1], v[2]);
            rows(v[2].y - v[1].y);
        }
    };
    if (penMode_ == TPenMode::Copy)
        fill(CopyOp(brushColor_));
    else
        fill(NotXorOp(brushColor_));
}

// Alternate (even-odd) fill of any polygon with the same sampling rule as the triangle:
// on each row the crossings are rounded up and taken in pairs.
void Canvas::FillPolygonAlternate(const TPoint* points, int count)
{
    std::int64_t ymin = points[0].y, ymax = points[0].y;
    for (int k = 1; k < count; ++k) {
        ymin = std::min<std::int64_t>(ymin, points[k].y);
        ymax = std::max<std::int64_t>(ymax, points[k].y);
    }
    ymin = std::max<std::int64_t>(ymin, 0);
    ymax = std::min<std::int64_t>(ymax, height_);
    std::vector<std::int64_t> xs;
    for (std::int64_t y = ymin; y < ymax; ++y) {
        xs.clear();
        for (int k = 0; k < count; ++k) {
            TPoint a = points[k], b = points[(k + 1) % count];
            if (a.y == b.y)
                continue;
            if (b.y < a.y)
                std::swap(a, b);
            if (y < a.y || y >= b.y)
                continue;
            const i128 num = static_cast<i128>(std::int64_t(b.x) - a.x) * (y - a.y);
            xs.push_back(a.x + static_cast<std::int64_t>(CeilDiv(num, std::int64_t(b.y) - a.y)));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
            if (xs[k] < xs[k + 1])
                BrushSpan(y, xs[k], xs[k + 1] - 1);
    }
}

// ---- ellipses ----------------------------------------------------------------------------

void Canvas::EllipseRow(std::int64_t y, std::int64_t left, std::int64_t right, std::int64_t first,
                        std::int64_t last)
{
    if (y < 0 || y >= height_)
        return;
    const std::int64_t l1 = left + first, l2 = left + last;
    const std::int64_t r2 = right - last, r1 = right - first;
    if (l2 + 1 >= r2) {
        PenSpan(y, l1, r1);
        return;
    }
    PenSpan(y, l1, l2);
    PenSpan(y, r2, r1);
    if (brushStyle_ == TBrushStyle::Solid)
        BrushSpan(y, l2 + 1, r2 - 1);
}

// The box is normalised; an empty one draws nothing. The outline is the walk of
// WalkEllipse (per row, so every pixel is touched once) and the interior is what lies
// between the outline's inner ends on each row.
void Canvas::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const std::int64_t left = std::min(x1, x2), right = std::int64_t(std::max(x1, x2)) - 1;
    const std::int64_t top = std::min(y1, y2), bottom = std::int64_t(std::max(y1, y2)) - 1;
    if (right < left || bottom < top)
        return;
    if (right < 0 || left >= width_ || bottom < 0 || top >= height_)
        return;
    RecordShape({.kind = DrawingRecord::ShapeKind::Ellipse, .filled = brushStyle_ == TBrushStyle::Solid,
                 .x1 = static_cast<std::int32_t>(left), .y1 = static_cast<std::int32_t>(top),
                 .x2 = static_cast<std::int32_t>(right + 1), .y2 = static_cast<std::int32_t>(bottom + 1)});
    const std::int64_t a = right - left, b = bottom - top;
    const std::int64_t b1 = b & 1;
    const std::int64_t yStart = top + (b + 1) / 2;

    if (a == b && b1 == 1) {
        // A circle with an even diameter (every circle the turtle draws): only visible rows.
        const CircleRows circle(a);
        const std::int64_t yEnd = std::min<std::int64_t>(bottom, height_ - 1);
        for (std::int64_t y = std::max<std::int64_t>(top, 0); y <= yEnd; ++y) {
            const std::int64_t j = y >= yStart ? y - yStart : yStart - 1 - y;
            std::int64_t first, last;
            if (circle.Run(j, first, last))
                EllipseRow(y, left, right, first, last);
        }
        return;
    }

    const auto emitRow = [&](std::int64_t j, std::int64_t first, std::int64_t last) {
        const std::int64_t lower = yStart + j, upper = yStart - b1 - j;
        EllipseRow(lower, left, right, first, last);
        if (upper != lower)
            EllipseRow(upper, left, right, first, last);
    };
    // The walk's terms grow like 8*a*a*b*b; beyond 128 bits only long double is left, whose
    // rounding can move single outline pixels of such gigantic ellipses.
    const std::int64_t big = std::max(a, b);
    if (big < (std::int64_t(1) << 14))
        WalkEllipse<std::int64_t>(a, b, emitRow);
    else if (static_cast<i128>(a) * b < (i128(1) << 60))
        WalkEllipse<i128>(a, b, emitRow);
    else
        WalkEllipse<long double>(a, b, emitRow);
}

// ---- wide lines --------------------------------------------------------------------------

namespace {

// The x-range where k·x lies in [low, high], intersected into [from, to]; k == 0 keeps all or
// nothing.
void Constrain(double k, double low, double high, double& from, double& to)
{
    if (k == 0) {
        if (low > 0 || high < 0)
            to = -std::numeric_limits<double>::infinity();
        return;
    }
    const double a = low / k, b = high / k;
    from = std::max(from, std::min(a, b));
    to = std::min(to, std::max(a, b));
}

}  // namespace

// The segment is a capsule of radius width/2. Its pixels are found row by row: a capsule is
// convex, so a row meets it in one interval, the hull of where the row meets the two end discs
// and the band between them. Pixel centres are sampled a little (2^-10 pixel) off their exact
// place, so that a line on a pixel border or half-way between takes exactly `width` rows or
// columns where it runs straight along them, not one more for a tie on each side.
void Canvas::WideLine(double ax, double ay, double bx, double by, int width)
{
    if (!(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by)) ||
        (ax == bx && ay == by) || width < 1)
        return;
    if (penMode_ == TPenMode::Copy)
        record_.Line(ax, ay, bx, by, penColor_, width);
    else
        record_.LeftOut();
    const long double r = width / 2.0L;
    // Clipped (Liang–Barsky, in long double) to the surface grown by more than the radius: the
    // ends it moves lie so far out that their caps do not reach the surface.
    const long double x0 = ax, y0 = ay, dx = static_cast<long double>(bx) - ax, dy = static_cast<long double>(by) - ay;
    long double t0 = 0, t1 = 1;
    const auto clip = [&](long double p, long double q) { return ClipStep(p, q, t0, t1); };
    const long double low = -r - 2, right = width_ + r + 2, bottom = height_ + r + 2;
    if (!clip(-dx, x0 - low) || !clip(dx, right - x0) || !clip(-dy, y0 - low) || !clip(dy, bottom - y0))
        return;
    constexpr double kOff = 1.0 / 1024;
    const double px = static_cast<double>(x0 + t0 * dx) - kOff, py = static_cast<double>(y0 + t0 * dy) - kOff;
    const double qx = static_cast<double>(x0 + t1 * dx) - kOff, qy = static_cast<double>(y0 + t1 * dy) - kOff;
    const double ux = qx - px, uy = qy - py;
    const double length2 = ux * ux + uy * uy;
    const double length = std::sqrt(length2);
    const double radius = static_cast<double>(r);
    const auto rowOf = [](double v) { return static_cast<std::int64_t>(std::floor(v)); };
    const std::int64_t firstRow = std::max<std::int64_t>(rowOf(std::min(py, qy) - radius), 0);
    const std::int64_t lastRow = std::min<std::int64_t>(rowOf(std::max(py, qy) + radius) + 1, height_ - 1);
    for (std::int64_t j = firstRow; j <= lastRow; ++j) {
        const double y = static_cast<double>(j);
        double from = std::numeric_limits<double>::infinity(), to = -from;
        for (const auto& [cx, cy] : {std::pair{px, py}, std::pair{qx, qy}}) {
            const double h2 = radius * radius - (y - cy) * (y - cy);
            if (h2 >= 0) {
                const double h = std::sqrt(h2);
                from = std::min(from, cx - h);
                to = std::max(to, cx + h);
            }
        }
        if (length2 > 0) {
            // The band: (x - px) projected on the segment within it, and across it within the radius.
            double bandFrom = -std::numeric_limits<double>::infinity(), bandTo = -bandFrom;
            const double along = (y - py) * uy, across = (y - py) * ux;
            Constrain(ux, -along, length2 - along, bandFrom, bandTo);
            Constrain(-uy, -radius * length - across, radius * length - across, bandFrom, bandTo);
            if (bandFrom <= bandTo) {
                from = std::min(from, px + bandFrom);
                to = std::max(to, px + bandTo);
            }
        }
        if (from <= to)
            PenSpan(j, static_cast<std::int64_t>(std::ceil(from)), static_cast<std::int64_t>(std::floor(to)));
    }
}

// ---- text --------------------------------------------------------------------------------

namespace {

// Where each code point of the text starts when drawn in the font, laid out once.
std::vector<float> CharacterOffsets(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<float> offsets;
    if (!line.isValid())
        return offsets;
    offsets.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        offsets.push_back(static_cast<float>(line.cursorToX(static_cast<int>(i))));
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return offsets;
}

}  // namespace

void Canvas::TextOut(std::int32_t x, std::int32_t y, const QString& text)
{
    if (text.isEmpty() || image_.isNull())
        return;
    QFont font(FontFaceFor(fontName_));
    // Points at 96 dots per inch give the character height in pixels (10 pt -> 13 px).
    const int points = fontSize_ < 0 ? -fontSize_ : fontSize_;
    font.setPixelSize(std::max(1, static_cast<int>(points * 96.0 / 72.0 + 0.5)));
    font.setBold(fontBold_);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetrics metrics(font);
    const std::int64_t w = metrics.horizontalAdvance(text);
    const std::int64_t h = metrics.ascent() + metrics.descent();
    if (w <= 0 || h <= 0)
        return;
    const std::int64_t cx1 = std::max<std::int64_t>(x, 0), cy1 = std::max<std::int64_t>(y, 0);
    const std::int64_t cx2 = std::min<std::int64_t>(x + w - 1, width_ - 1);
    const std::int64_t cy2 = std::min<std::int64_t>(y + h - 1, height_ - 1);
    if (cx1 > cx2 || cy1 > cy2)
        return;
    // The cell reaches the surface, so x and y are within a text's size of it.
    const QRect cell{QPoint(int(cx1), int(cy1)), QPoint(int(cx2), int(cy2))};
    // Text is drawn in the font colour whatever the pen mode, so it is always recordable.
    if (record_.Taking())
        record_.AddShape({.kind = DrawingRecord::ShapeKind::Text, .filled = brushStyle_ == TBrushStyle::Solid,
                          .pen = fontColor_, .brush = brushColor_, .x1 = x, .y1 = y,
                          .x2 = static_cast<std::int32_t>(x + w), .y2 = static_cast<std::int32_t>(y + h),
                          .text = text, .fontName = fontName_, .fontFace = font.family(),
                          .pixelSize = font.pixelSize(), .ascent = metrics.ascent(), .bold = fontBold_,
                          .offsets = CharacterOffsets(text, font)});
    Bits();  // not shared, so the painter draws into the buffer the rasterisers keep
    QPainter painter(&image_);
    painter.setClipRect(cell);
    if (brushStyle_ == TBrushStyle::Solid)
        painter.fillRect(cell, ToQColor(brushColor_));
    painter.setFont(font);
    painter.setPen(ToQColor(fontColor_));
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    painter.end();
    bits_ = reinterpret_cast<std::uint32_t*>(image_.bits());
    MarkDirty(cell.left(), cell.top(), cell.right(), cell.bottom());
}
