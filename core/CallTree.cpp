// CallTree: the call record as JSON and SVG, and the call that drew a pixel (see the header).
#include "CallTree.h"

#include "CallRecord.h"
#include "Canvas.h"
#include "SvgWriter.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

QString JsonString(const QString& text)
{
    QString out = u"\""_s;
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() < 0x20)
            out += u"\\u%1"_s.arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out + u'"';
}

QString JsonNumber(double value)
{
    return QString::number(value, 'g', 17);
}

QString XmlText(QString text)
{
    return text.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
}

// The call's label in the picture, as the call stack writes it.
QString Label(const CallRecord& record, std::size_t call)
{
    return record.Text(call);
}

}  // namespace

QByteArray CallTreeJson(const CallRecord& record)
{
    QString out;
    std::vector<std::uint32_t> open;
    const std::size_t n = record.Size();
    for (std::size_t i = 0; i < n; ++i) {
        const CallRecord::Call& call = record.At(i);
        out += u"{\"name\": "_s + JsonString(record.Name(i)) + u", \"values\": {"_s;
        bool first = true;
        for (const auto& [name, value] : record.Values(i)) {
            out += (first ? u""_s : u", "_s) + JsonString(name) + u": "_s + JsonNumber(value);
            first = false;
        }
        out += u"}, \"line\": "_s + QString::number(call.line);
        if (i == 0 && !record.Complete()) {
            out += u", \"unvollständig\": true, \"aufrufeJeTiefe\": ["_s;
            for (std::size_t d = 0; d < record.CallsPerDepth().size(); ++d)
                out += (d ? u", "_s : u""_s) + QString::number(record.CallsPerDepth()[d]);
            out += u']';
        }
        out += u", \"children\": ["_s;
        open.push_back(static_cast<std::uint32_t>(i));
        // Close every call whose sub-tree ends here.
        while (!open.empty() && record.At(open.back()).end <= i + 1) {
            out += u"]}"_s;
            open.pop_back();
            if (!open.empty() && i + 1 < record.At(open.back()).end)
                out += u", "_s;
        }
    }
    return (out + u'\n').toUtf8();
}

QByteArray CallTreeSvg(const CallRecord& record)
{
    const std::size_t n = record.Size();
    constexpr double kCharWidth = 6.6;  // of the 11-pixel sans-serif labels
    constexpr double kRowHeight = 64;
    constexpr double kBoxHeight = 22;
    std::vector<QString> labels(n);
    double widest = 0;
    int deepest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        labels[i] = Label(record, i);
        widest = std::max(widest, labels[i].size() * kCharWidth + 12);
        deepest = std::max(deepest, record.At(i).depth);
    }
    const double slot = widest + 10;
    // Leaves side by side in the order they were called; a parent above the middle of its
    // children.
    std::vector<double> x(n, 0);
    double nextLeaf = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (record.At(i).end == i + 1)
            x[i] = slot / 2 + slot * nextLeaf++;
    for (std::size_t i = n; i-- > 0;) {
        if (record.At(i).end == i + 1)
            continue;
        const std::vector<std::uint32_t> children = record.Children(i);
        x[i] = (x[children.front()] + x[children.back()]) / 2;
    }
    const double width = std::max(slot, slot * nextLeaf);
    const double height = kRowHeight * (deepest + 1);
    QString svg = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  u"<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%1\" height=\"%2\" "
                  u"viewBox=\"0 0 %1 %2\" font-family=\"Liberation Sans, Arial, sans-serif\" font-size=\"11\">\n"
                  u"<rect width=\"%1\" height=\"%2\" fill=\"#ffffff\"/>\n"_s.arg(std::ceil(width)).arg(height);
    const auto top = [&](std::size_t i) { return 10 + kRowHeight * record.At(i).depth; };
    svg += u"<g stroke=\"#8a8a8a\" stroke-width=\"1\">\n"_s;
    for (std::size_t i = 1; i < n; ++i) {
        const auto parent = static_cast<std::size_t>(record.At(i).parent);
        svg += u"<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"/>\n"_s.arg(x[parent])
                   .arg(top(parent) + kBoxHeight)
                   .arg(x[i])
                   .arg(top(i));
    }
    svg += u"</g>\n"_s;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = labels[i].size() * kCharWidth + 12;
        svg += u"<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"4\" fill=\"#eef3fb\" stroke=\"#3a5f9e\"/>"
               u"<text x=\"%5\" y=\"%6\" text-anchor=\"middle\" fill=\"#000000\" xml:space=\"preserve\">%7</text>\n"_s.arg(x[i] - w / 2)
                   .arg(top(i))
                   .arg(w)
                   .arg(kBoxHeight)
                   .arg(x[i])
                   .arg(top(i) + 15)
                   .arg(XmlText(labels[i]));
    }
    return (svg + u"</svg>\n"_s).toUtf8();
}

std::vector<QLine> StrokesOf(const CallRecord& record, const Canvas& canvas, std::uint32_t call, std::size_t most)
{
    std::vector<QLine> lines;
    if (!record.StrokesKnown() || call >= record.Size())
        return lines;
    const DrawingRecord& drawn = canvas.Record();
    const auto [first, end] = record.Points(call);
    const std::uint64_t last = std::min<std::uint64_t>(end, drawn.PointCount());
    const std::vector<DrawingRecord::Polyline>& polylines = drawn.Polylines();
    // The polyline that holds the first point, then on.
    std::size_t k = static_cast<std::size_t>(
        std::upper_bound(polylines.begin(), polylines.end(), first,
                         [](std::uint64_t p, const DrawingRecord::Polyline& line) { return p < line.first; }) -
        polylines.begin());
    k = k > 0 ? k - 1 : 0;
    const auto clamp = [](double v) { return static_cast<int>(std::clamp(std::trunc(v), -1e6, 1e6)); };
    for (; k < polylines.size() && polylines[k].first < last && lines.size() < most; ++k) {
        const std::uint64_t from = std::max<std::uint64_t>(polylines[k].first + 1, first);
        const std::uint64_t to = std::min<std::uint64_t>(drawn.PolylineEnd(k), last);
        for (std::uint64_t p = from; p < to && lines.size() < most; ++p) {
            const DrawingRecord::Point a = drawn.PointAt(p - 1);
            const DrawingRecord::Point b = drawn.PointAt(p);
            lines.emplace_back(clamp(a.x), clamp(a.y), clamp(b.x), clamp(b.y));
        }
    }
    return lines;
}

std::optional<std::uint32_t> CallAtPixel(const CallRecord& record, const Canvas& canvas, int x, int y)
{
    if (!record.StrokesKnown() || record.Size() == 0)
        return std::nullopt;
    const DrawingRecord& drawn = canvas.Record();
    const auto [first, recordEnd] = record.Points(0);
    const std::uint64_t end = std::min<std::uint64_t>(recordEnd, drawn.PointCount());
    // Each stroke is tried on a surface of one pixel at (x, y), with the canvas's own line
    // rule, so the answer is the pixel the stroke really set.
    Canvas probe(1, 1);
    const auto pixelOf = [](double v) { return static_cast<std::int64_t>(std::trunc(v)); };
    const std::vector<DrawingRecord::Polyline>& lines = drawn.Polylines();
    for (std::size_t k = lines.size(); k-- > 0;) {
        const std::uint64_t lineFirst = lines[k].first;
        const std::uint64_t lineEnd = std::min<std::uint64_t>(drawn.PolylineEnd(k), end);
        if (lineEnd <= first)
            break;
        for (std::uint64_t p = lineEnd; p-- > std::max<std::uint64_t>(lineFirst + 1, first);) {
            const DrawingRecord::Point a = drawn.PointAt(p - 1);
            const DrawingRecord::Point b = drawn.PointAt(p);
            // Ends beyond what 64 bits hold stay out (such a line is far from any pixel).
            if (!(std::fabs(a.x) < 9e18 && std::fabs(a.y) < 9e18 && std::fabs(b.x) < 9e18 && std::fabs(b.y) < 9e18))
                continue;
            const std::int64_t x0 = pixelOf(a.x), y0 = pixelOf(a.y), x1 = pixelOf(b.x), y1 = pixelOf(b.y);
            if (x < std::min(x0, x1) || x > std::max(x0, x1) || y < std::min(y0, y1) || y > std::max(y0, y1))
                continue;
            probe.SetPenColor(clBlack);
            probe.SetCurrentPoint(x0 - x, y0 - y);
            probe.LineTo(x1 - x, y1 - y);
            if (probe.Pixel(0, 0) == clWhite)
                continue;
            probe.SetPenColor(clWhite);
            probe.SetCurrentPoint(x0 - x, y0 - y);
            probe.LineTo(x1 - x, y1 - y);
            return record.CallOfPoint(p);
        }
    }
    return std::nullopt;
}

namespace {

// Calls `fn(from, to, depth)` for each run of drawing record points [from, to) that the calls
// of one depth drew themselves, in drawing order, up to point `limit`. One sweep over the
// calls in the order they opened, with the calls holding the points reached so far on a stack:
// the innermost one on top drew them.
template <typename Fn>
void ForEachDepthRun(const CallRecord& record, std::uint64_t limit, Fn&& fn)
{
    struct Open {
        std::uint64_t end;
        int depth;
    };
    std::vector<Open> open{{std::min(record.Points(0).second, limit), 0}};
    std::uint64_t cursor = record.Points(0).first;
    const auto advance = [&](std::uint64_t to) {
        while (cursor < to) {
            // Calls that ended before the cursor drew nothing more (the root is never left).
            while (open.size() > 1 && open.back().end <= cursor)
                open.pop_back();
            const std::uint64_t upto = std::min(to, open.back().end);
            if (upto <= cursor)
                return;
            fn(cursor, upto, open.back().depth);
            cursor = upto;
        }
    };
    for (std::size_t c = 1; c < record.Size(); ++c) {
        const auto [first, end] = record.Points(c);
        advance(std::min(first, limit));
        open.push_back({std::min(end, limit), record.At(c).depth});
    }
    advance(open.front().end);
}

// Each segment of the drawing record in [from, to): `fn(a, b)` with its ends. `k` is the
// polyline reached so far (runs come in order, so the search goes on where it ended).
template <typename Fn>
void ForEachSegment(const DrawingRecord& drawn, std::uint64_t from, std::uint64_t to, std::size_t& k, Fn&& fn)
{
    const std::vector<DrawingRecord::Polyline>& polylines = drawn.Polylines();
    for (std::uint64_t p = from; p < to; ++p) {
        while (k + 1 < polylines.size() && polylines[k + 1].first <= p)
            ++k;
        // A polyline's first point ends no segment.
        if (k >= polylines.size() || p <= polylines[k].first)
            continue;
        fn(drawn.PointAt(p - 1), drawn.PointAt(p));
    }
}

}  // namespace

QColor DepthColour(int depth, int deepest)
{
    // Hue 270 (violet) down to 0 (red); a fixed lightness keeps every step readable on white
    // and on black.
    const double share = deepest > 0 ? std::clamp(double(depth) / deepest, 0.0, 1.0) : 0.0;
    return QColor::fromHsl(static_cast<int>(std::lround(270 * (1 - share))), 230, 115);
}

int DeepestDrawingDepth(const CallRecord& record, const Canvas& canvas)
{
    int deepest = 0;
    if (!record.StrokesKnown() || record.Size() == 0)
        return deepest;
    const DrawingRecord& drawn = canvas.Record();
    std::size_t k = 0;
    ForEachDepthRun(record, drawn.PointCount(), [&](std::uint64_t from, std::uint64_t to, int depth) {
        if (depth > deepest)
            ForEachSegment(drawn, from, to, k, [&](const DrawingRecord::Point&, const DrawingRecord::Point&) {
                deepest = std::max(deepest, depth);
            });
    });
    return deepest;
}

QImage DepthPicture(const CallRecord& record, const Canvas& canvas)
{
    if (!record.StrokesKnown() || record.Size() == 0)
        return {};
    const DrawingRecord& drawn = canvas.Record();
    const int deepest = DeepestDrawingDepth(record, canvas);
    std::vector<RgbColour> colours;
    for (int depth = 0; depth <= deepest; ++depth)
        colours.push_back(DepthColour(depth, deepest).rgb() & 0xFFFFFFu);
    Canvas picture(canvas.Width(), canvas.Height());
    picture.PutPixels(canvas.Image().rect(), canvas.Image());
    std::size_t k = 0;
    ForEachDepthRun(record, drawn.PointCount(), [&](std::uint64_t from, std::uint64_t to, int depth) {
        picture.SetPenColor(colours[static_cast<std::size_t>(std::min(depth, deepest))]);
        ForEachSegment(drawn, from, to, k, [&](const DrawingRecord::Point& a, const DrawingRecord::Point& b) {
            // A wide pen's stroke as the canvas drew it, from its exact ends (k is its polyline).
            if (const int width = static_cast<int>(drawn.Polylines()[k].width); width > 1) {
                picture.WideLine(a.x, a.y, b.x, b.y, width);
                return;
            }
            // Ends beyond what 64 bits hold stay out (such a line is far from any pixel).
            if (!(std::fabs(a.x) < 9e18 && std::fabs(a.y) < 9e18 && std::fabs(b.x) < 9e18 && std::fabs(b.y) < 9e18))
                return;
            // As the turtle drew it: between the pixels its exact ends lie in.
            picture.SetCurrentPoint(static_cast<std::int64_t>(std::trunc(a.x)), static_cast<std::int64_t>(std::trunc(a.y)));
            picture.LineTo(static_cast<std::int64_t>(std::trunc(b.x)), static_cast<std::int64_t>(std::trunc(b.y)));
        });
    });
    return picture.Image();
}

std::vector<int> LegendDepths(int deepest)
{
    const int step = std::max(1, (deepest + 11) / 12);
    std::vector<int> depths;
    for (int depth = 0; depth <= deepest; depth += step)
        depths.push_back(depth);
    if (deepest % step != 0)
        depths.push_back(deepest);
    return depths;
}

QString DepthLabel(int depth)
{
    return depth == 0 ? u"Tiefe 0 (Hauptprogramm)"_s : u"Tiefe %1"_s.arg(depth);
}

QByteArray DepthSvg(const CallRecord& record, const Canvas& canvas)
{
    const DrawingRecord& drawn = canvas.Record();
    if (!record.StrokesKnown() || record.Size() == 0 || !drawn.Complete())
        return {};
    const int deepest = DeepestDrawingDepth(record, canvas);
    std::vector<RgbColour> colours;
    for (int depth = 0; depth <= deepest; ++depth)
        colours.push_back(DepthColour(depth, deepest).rgb() & 0xFFFFFFu);
    // The run's points in runs of one depth, in order; the segment ending at a point is drawn
    // by the call that holds the point.
    struct Run {
        std::uint64_t from, to;
        RgbColour colour;
    };
    std::vector<Run> runs;
    ForEachDepthRun(record, drawn.PointCount(), [&](std::uint64_t from, std::uint64_t to, int depth) {
        runs.push_back({from, to, colours[static_cast<std::size_t>(std::min(depth, deepest))]});
    });
    // The writer asks in drawing order: the run found last is the first place to look.
    std::size_t at = 0;
    const SegmentColour recolour = [&](std::size_t point) -> std::optional<RgbColour> {
        if (at < runs.size() && runs[at].from <= point && point < runs[at].to)
            return runs[at].colour;
        if (at + 1 < runs.size() && runs[at + 1].from <= point && point < runs[at + 1].to)
            return runs[++at].colour;
        const auto after = std::upper_bound(runs.begin(), runs.end(), point,
                                            [](std::uint64_t p, const Run& run) { return p < run.from; });
        if (after == runs.begin() || point >= std::prev(after)->to)
            return std::nullopt;
        at = static_cast<std::size_t>(std::prev(after) - runs.begin());
        return runs[at].colour;
    };
    QByteArray svg = WriteSvg(canvas, recolour);
    const QByteArray end = "</svg>\n";
    if (!svg.endsWith(end))
        return {};
    svg.chop(end.size());

    // The legend: a light box with one colour swatch and label per listed depth.
    const std::vector<int> depths = LegendDepths(deepest);
    const QString title = record.Complete() ? u"Nach Tiefe gefärbt"_s : u"Nach Tiefe gefärbt (tiefere Aufrufe nur gezählt)"_s;
    constexpr double kCharWidth = 6.6;  // of the 11-pixel sans-serif labels
    constexpr double kRow = 16;
    qsizetype longest = title.size();
    for (const int depth : depths)
        longest = std::max(longest, DepthLabel(depth).size() + 3);
    const double width = std::ceil(longest * kCharWidth) + 16;
    const double height = kRow * double(depths.size() + 1) + 10;
    QString legend = u"<g id=\"legende\" font-family=\"Liberation Sans, Arial, sans-serif\" font-size=\"11\">\n"
                     u"<rect x=\"8\" y=\"8\" width=\"%1\" height=\"%2\" fill=\"#ffffff\" fill-opacity=\"0.9\" "
                     u"stroke=\"#8a8a8a\"/>\n"_s.arg(width).arg(height);
    legend += u"<text x=\"16\" y=\"%1\" fill=\"#000000\" font-weight=\"bold\">%2</text>\n"_s.arg(8 + kRow).arg(XmlText(title));
    for (std::size_t row = 0; row < depths.size(); ++row) {
        const double top = 8 + kRow * double(row + 1) + 5;
        const QString colour = DepthColour(depths[row], deepest).name();
        legend += u"<rect x=\"16\" y=\"%1\" width=\"14\" height=\"10\" fill=\"%2\"/>"
                  u"<text x=\"36\" y=\"%3\" fill=\"#000000\">%4</text>\n"_s.arg(top)
                      .arg(colour)
                      .arg(top + 9)
                      .arg(XmlText(DepthLabel(depths[row])));
    }
    legend += u"</g>\n"_s;
    return svg + legend.toUtf8() + end;
}
