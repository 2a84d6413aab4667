// DrawingShapes: the record as clipped vector shapes (see the header).
#include "DrawingShapes.h"
#include "LineClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct Box {
    double left, top, right, bottom;
    bool Contains(const QPointF& p) const
    {
        return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom;
    }
};

// Liang–Barsky in long double (its range holds the difference of two far doubles). Each
// crossing is computed from the end nearer to it, then put exactly on the box.
bool ClipSegment(const QPointF& a, const QPointF& b, const Box& box, QPointF& ca, QPointF& cb)
{
    const long double ax = a.x(), ay = a.y(), dx = static_cast<long double>(b.x()) - ax,
                      dy = static_cast<long double>(b.y()) - ay;
    long double t0 = 0, t1 = 1;
    const auto edge = [&](long double p, long double q) { return ClipStep(p, q, t0, t1); };
    if (!edge(-dx, ax - box.left) || !edge(dx, box.right - ax) || !edge(-dy, ay - box.top) ||
        !edge(dy, box.bottom - ay) || t0 > t1)
        return false;
    const auto at = [&](long double t) {
        const long double x = t < 0.5L ? ax + t * dx : b.x() - (1 - t) * dx;
        const long double y = t < 0.5L ? ay + t * dy : b.y() - (1 - t) * dy;
        return QPointF(std::clamp(static_cast<double>(x), box.left, box.right),
                       std::clamp(static_cast<double>(y), box.top, box.bottom));
    };
    ca = t0 == 0 ? a : at(t0);
    cb = t1 == 1 ? b : at(t1);
    return true;
}

// Hands the polyline point(0) … point(n-1) to the sink as one stroke, clipped to the box: a
// part leaving the box ends its subpath, the next part that enters starts a new one. Nothing
// is handed over when no part lies in the box. `colourOf(i)` is the colour of the segment
// ending at point i; where it changes, the stroke ends and a new one starts at that segment.
template <class PointAt, class ColourOf>
void StrokeClippedPolyline(std::size_t n, PointAt point, ColourOf colourOf, const Box& box, DrawingShapeSink& sink,
                           int width = 1)
{
    bool begun = false, needMove = true;
    RgbColour color = 0;
    const auto move = [&](const QPointF& p) {
        if (!begun)
            sink.BeginStroke(color, width);
        begun = true;
        sink.MoveTo(p);
    };
    QPointF a = n > 0 ? point(0) : QPointF();
    bool aIn = box.Contains(a);
    for (std::size_t i = 1; i < n; ++i) {
        const QPointF b = point(i);
        const bool bIn = box.Contains(b);
        const RgbColour segmentColor = colourOf(i);
        if (begun && segmentColor != color) {
            sink.EndStroke();
            begun = false;
            needMove = true;
        }
        color = segmentColor;
        if (aIn && bIn) {
            if (needMove)
                move(a);
            sink.LineTo(b);
            needMove = false;
        } else {
            QPointF ca, cb;
            if (ClipSegment(a, b, box, ca, cb)) {
                if (needMove || !aIn)
                    move(ca);
                sink.LineTo(cb);
                needMove = !bIn;
            } else {
                needMove = true;
            }
        }
        a = b;
        aIn = bIn;
    }
    if (begun)
        sink.EndStroke();
}

// Sutherland–Hodgman: the polygon cut to the box, its even-odd interior inside the box kept.
std::vector<QPointF> ClipPolygon(std::vector<QPointF> polygon, const Box& box)
{
    const auto cut = [&](auto inside, auto cross) {
        std::vector<QPointF> out;
        const std::size_t n = polygon.size();
        for (std::size_t i = 0; i < n; ++i) {
            const QPointF& a = polygon[i];
            const QPointF& b = polygon[(i + 1) % n];
            const bool aIn = inside(a), bIn = inside(b);
            if (aIn)
                out.push_back(a);
            if (aIn != bIn)
                out.push_back(cross(a, b));
        }
        polygon = std::move(out);
    };
    // The crossing with a vertical line x = c (or horizontal y = c), from the nearer end.
    const auto atX = [](const QPointF& a, const QPointF& b, double c) {
        const long double t = (static_cast<long double>(c) - a.x()) / (static_cast<long double>(b.x()) - a.x());
        const long double y = t < 0.5L ? a.y() + t * (static_cast<long double>(b.y()) - a.y())
                                       : b.y() - (1 - t) * (static_cast<long double>(b.y()) - a.y());
        return QPointF(c, static_cast<double>(y));
    };
    const auto atY = [](const QPointF& a, const QPointF& b, double c) {
        const long double t = (static_cast<long double>(c) - a.y()) / (static_cast<long double>(b.y()) - a.y());
        const long double x = t < 0.5L ? a.x() + t * (static_cast<long double>(b.x()) - a.x())
                                       : b.x() - (1 - t) * (static_cast<long double>(b.x()) - a.x());
        return QPointF(static_cast<double>(x), c);
    };
    cut([&](const QPointF& p) { return p.x() >= box.left; }, [&](const QPointF& a, const QPointF& b) { return atX(a, b, box.left); });
    cut([&](const QPointF& p) { return p.x() <= box.right; }, [&](const QPointF& a, const QPointF& b) { return atX(a, b, box.right); });
    cut([&](const QPointF& p) { return p.y() >= box.top; }, [&](const QPointF& a, const QPointF& b) { return atY(a, b, box.top); });
    cut([&](const QPointF& p) { return p.y() <= box.bottom; }, [&](const QPointF& a, const QPointF& b) { return atY(a, b, box.bottom); });
    for (QPointF& p : polygon)  // rounding at a corner may step a hair outside
        p = {std::clamp(p.x(), box.left, box.right), std::clamp(p.y(), box.top, box.bottom)};
    return polygon;
}

// A closed outline (and its fill) given by corners: drawn as it is when it lies inside the
// box, clipped otherwise.
void EmitOutline(const std::vector<QPointF>& corners, bool filled, RgbColour fill, RgbColour stroke, const Box& box,
                 DrawingShapeSink& sink)
{
    if (corners.empty())
        return;
    if (filled) {
        const std::vector<QPointF> area = std::all_of(corners.begin(), corners.end(),
                                                      [&](const QPointF& p) { return box.Contains(p); })
                                              ? corners
                                              : ClipPolygon(corners, box);
        if (area.size() >= 3) {
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            path.addPolygon(QPolygonF(QList<QPointF>(area.begin(), area.end())));
            path.closeSubpath();
            sink.Fill(path, fill);
        }
    }
    const std::size_t n = corners.size();
    StrokeClippedPolyline(
        n + 1, [&](std::size_t i) { return corners[i % n]; }, [stroke](std::size_t) { return stroke; }, box, sink);
}

void EmitEllipse(const DrawingRecord::Shape& shape, const Box& box, DrawingShapeSink& sink)
{
    // The outline's pixels span x1 … x2-1: its centre line runs through their centres. A box
    // one pixel thin still shows a line, so the radii are kept from vanishing.
    const QPointF centre((double(shape.x1) + shape.x2) / 2, (double(shape.y1) + shape.y2) / 2);
    const double rx = std::max((double(shape.x2) - shape.x1 - 1) / 2, 0.25);
    const double ry = std::max((double(shape.y2) - shape.y1 - 1) / 2, 0.25);
    if (box.Contains(centre - QPointF(rx, ry)) && box.Contains(centre + QPointF(rx, ry))) {
        sink.Ellipse(centre, rx, ry, shape.filled ? std::optional<RgbColour>(shape.brush) : std::nullopt, shape.pen);
        return;
    }
    // A huge ellipse becomes a polygon whose chords stray less than a tenth of a pixel from
    // it, clipped like any other.
    const double step = std::sqrt(0.8 / std::max(rx, ry));
    const auto n = static_cast<std::size_t>(std::clamp(std::ceil(2 * std::numbers::pi / step), 64.0, 4.0e6));
    std::vector<QPointF> corners(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * double(i) / double(n);
        corners[i] = {centre.x() + rx * std::cos(t), centre.y() + ry * std::sin(t)};
    }
    EmitOutline(corners, shape.filled, shape.brush, shape.pen, box, sink);
}

}  // namespace

double ClipMargin(int width, int height)
{
    return std::max({width, height, 64});
}

void WalkDrawing(const DrawingRecord& record, int width, int height, DrawingShapeSink& sink,
                 const SegmentColour& recolour)
{
    const double margin = ClipMargin(width, height);
    const Box box{-margin, -margin, width + margin, height + margin};
    sink.Background(record.Background(), QRectF(0, 0, width, height));

    const auto& polylines = record.Polylines();
    std::size_t next = 0;
    const auto polylinesUpTo = [&](std::size_t end) {
        for (; next < end && next < polylines.size(); ++next) {
            const std::size_t first = polylines[next].first;
            const RgbColour own = polylines[next].color;
            const auto point = [&](std::size_t i) {
                const DrawingRecord::Point p = record.PointAt(first + i);
                return QPointF(p.x + 0.5, p.y + 0.5);
            };
            const std::size_t n = record.PolylineEnd(next) - first;
            const int lineWidth = static_cast<int>(polylines[next].width);
            // The plain walk asks for no colour per segment (a figure has millions of them).
            if (recolour)
                StrokeClippedPolyline(
                    n, point, [&](std::size_t i) { return recolour(first + i).value_or(own); }, box, sink, lineWidth);
            else
                StrokeClippedPolyline(n, point, [own](std::size_t) { return own; }, box, sink, lineWidth);
        }
    };

    for (const DrawingRecord::Shape& shape : record.Shapes()) {
        polylinesUpTo(shape.polylinesBefore);
        using Kind = DrawingRecord::ShapeKind;
        switch (shape.kind) {
        case Kind::Rectangle: {
            const double l = shape.x1 + 0.5, t = shape.y1 + 0.5, r = shape.x2 - 0.5, b = shape.y2 - 0.5;
            EmitOutline({{l, t}, {r, t}, {r, b}, {l, b}}, shape.filled, shape.brush, shape.pen, box, sink);
            break;
        }
        case Kind::Polygon: {
            std::vector<QPointF> corners;
            corners.reserve(shape.points.size());
            for (const TPoint& p : shape.points)
                corners.emplace_back(p.x + 0.5, p.y + 0.5);
            EmitOutline(corners, shape.filled, shape.brush, shape.pen, box, sink);
            break;
        }
        case Kind::Ellipse:
            EmitEllipse(shape, box, sink);
            break;
        case Kind::Text:
            sink.Text(shape);
            break;
        }
    }
    polylinesUpTo(polylines.size());
}
