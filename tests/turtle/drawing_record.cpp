// The canvas's drawing record: lines joined into polylines at full precision, what breaks a
// polyline, shapes in drawing order, what the record leaves out, its bound, and cutting back
// and appending again as undo and redo do. The SVG text stands in for the record's contents
// where two records are compared.
#include "Canvas.h"
#include "DrawingRecord.h"
#include "SvgWriter.h"
#include "UCTurtleK.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct RecordBoard {
    Canvas canvas{801, 701};
    TTurtle t{canvas};
    const DrawingRecord& record() const { return canvas.Record(); }
};

std::vector<DrawingRecord::Point> PointsOf(const DrawingRecord& r, std::size_t k)
{
    std::vector<DrawingRecord::Point> points;
    for (std::size_t i = r.Polylines()[k].first; i < r.PolylineEnd(k); ++i)
        points.push_back(r.PointAt(i));
    return points;
}

TEST(DrawingRecord, ConnectedMovesFormOnePolylineAtFullPrecision)
{
    RecordBoard b;
    b.t.Move(10.25);
    b.t.Turn(90);
    b.t.Move(0.125);  // no pixel of its own, but a point of the polyline
    b.t.MoveTo(-20, 30);  // a line from where the turtle stands continues it
    ASSERT_TRUE(b.record().Complete());
    ASSERT_EQ(b.record().Polylines().size(), 1u);
    const auto points = PointsOf(b.record(), 0);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].x, 400);
    EXPECT_EQ(points[0].y, 350);
    EXPECT_EQ(points[1].x, 410.25);
    EXPECT_EQ(points[1].y, 350);
    EXPECT_DOUBLE_EQ(points[2].x, 410.25);
    EXPECT_DOUBLE_EQ(points[2].y, 349.875);
    EXPECT_EQ(points[3].x, 380);
    EXPECT_EQ(points[3].y, 320);
    EXPECT_EQ(b.record().Bytes(), DrawingRecord::kChunkPoints * 16 + 8);
}

// Each case draws two lines with something between them; `polylines` is how many the record
// holds afterwards and `shapes` how many shapes lie between them.
TEST(DrawingRecord, PolylineBreaks)
{
    struct Case {
        const char* name;
        std::function<void(RecordBoard&)> between;
        std::size_t polylines;
        std::size_t shapes;
    };
    const Case cases[] = {
        {"nothing", [](RecordBoard&) {}, 1, 0},
        {"turn", [](RecordBoard& b) { b.t.Turn(45); }, 1, 0},
        {"sprite shown and hidden", [](RecordBoard& b) { b.t.ShowTurtle(); b.t.HideTurtle(); }, 1, 0},
        {"pen up move", [](RecordBoard& b) { b.t.PenUp(); b.t.Move(5); b.t.PenDown(); }, 2, 0},
        // Back where the last line ended, the next one connects to it again.
        {"pen up move and back", [](RecordBoard& b) { b.t.PenUp(); b.t.Move(5); b.t.Move(-5); b.t.PenDown(); }, 1, 0},
        {"pen colour", [](RecordBoard& b) { b.canvas.SetPenColor(clRed); }, 2, 0},
        {"circle", [](RecordBoard& b) { b.t.Circle(20, clRed, b.t.GetX() - 400, 350 - b.t.GetY(), true); }, 2, 1},
        {"text", [](RecordBoard& b) { b.t.WriteText(QStringLiteral("a"), 0, 0); b.t.MoveTo(10, 0); }, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordBoard b;
        b.t.Move(10);
        c.between(b);
        b.t.Move(10);
        EXPECT_TRUE(b.record().Complete());
        EXPECT_EQ(b.record().Polylines().size(), c.polylines);
        ASSERT_EQ(b.record().Shapes().size(), c.shapes);
        if (c.shapes > 0) {
            EXPECT_EQ(b.record().Shapes()[0].polylinesBefore, 1u);
        }
    }
}

TEST(DrawingRecord, ShapesKeepTheirColoursAndBoxes)
{
    Canvas canvas(100, 80);
    canvas.SetPenColor(clRed);
    canvas.SetBrushColor(clAqua);
    canvas.Ellipse(30, 40, 10, 20);  // normalised
    canvas.SetBrushStyle(TBrushStyle::Clear);
    const TPoint triangle[] = {{1, 1}, {50, 5}, {20, 60}};
    canvas.Polygon(triangle, 3);
    canvas.Rectangle(5, 5, 15, 15);
    canvas.Ellipse(200, 200, 300, 300);  // off the surface: nothing drawn, nothing recorded
    const auto& shapes = canvas.Record().Shapes();
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].kind, DrawingRecord::ShapeKind::Ellipse);
    EXPECT_TRUE(shapes[0].filled);
    EXPECT_EQ(shapes[0].pen, clRed);
    EXPECT_EQ(shapes[0].brush, clAqua);
    EXPECT_EQ((std::vector<int>{shapes[0].x1, shapes[0].y1, shapes[0].x2, shapes[0].y2}),
              (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(shapes[1].kind, DrawingRecord::ShapeKind::Polygon);
    EXPECT_FALSE(shapes[1].filled);
    ASSERT_EQ(shapes[1].points.size(), 3u);
    EXPECT_EQ(shapes[1].points[2].y, 60);
    EXPECT_EQ(shapes[2].kind, DrawingRecord::ShapeKind::Rectangle);
}

TEST(DrawingRecord, FillOfTheWholeSurfaceStartsAfresh)
{
    RecordBoard b;
    b.t.Move(50);
    b.t.Circle(10, clRed, 0, 0, false);
    b.t.SetBackground(clAqua);
    EXPECT_TRUE(b.record().Empty());
    EXPECT_EQ(b.record().Background(), clAqua);
    EXPECT_TRUE(b.record().Complete());
    b.t.Move(50);
    b.t.Clear();
    EXPECT_TRUE(b.record().Empty());
    EXPECT_EQ(b.record().Background(), clAqua);

    // A rectangle that leaves a row uncovered is a shape, not a new background.
    b.canvas.SetBrushColor(clRed);
    b.canvas.SetPenColor(clRed);
    b.canvas.Rectangle(0, 1, 801, 701);
    EXPECT_EQ(b.record().Shapes().size(), 1u);
    // Outline and fill in different colours: covering means the fill covers everything.
    b.canvas.SetPenColor(clBlack);
    b.canvas.Rectangle(0, 0, 801, 701);
    EXPECT_EQ(b.record().Shapes().size(), 2u);
    b.canvas.Rectangle(-1, -1, 802, 702);
    EXPECT_TRUE(b.record().Empty());
    EXPECT_EQ(b.record().Background(), clRed);
}

// The sprite is drawn and erased in not-xor mode and is no part of the drawing; other not-xor
// drawing cannot be told as shapes over a background, so the record gives up until the next
// fill of the surface.
TEST(DrawingRecord, NotXorDrawingMakesItIncompleteExceptTheSprite)
{
    RecordBoard b;
    b.t.ShowTurtle();
    b.t.Move(30);
    b.t.Turn(30);
    b.t.HideTurtle();
    EXPECT_TRUE(b.record().Complete());
    EXPECT_TRUE(b.record().Shapes().empty());

    b.t.SetXorMode(true);
    b.t.Move(30);
    EXPECT_FALSE(b.record().Complete());
    EXPECT_TRUE(WriteSvg(b.canvas).isEmpty());
    b.t.SetXorMode(false);
    b.t.Clear();
    EXPECT_TRUE(b.record().Complete());

    b.canvas.SetPenMode(TPenMode::NotXor);
    b.canvas.Ellipse(0, 0, 10, 10);
    EXPECT_FALSE(b.record().Complete());
}

TEST(DrawingRecord, SwitchedOffItIsIncompleteUntilTheNextFill)
{
    RecordBoard b;
    b.canvas.Record().SetRecording(false);
    EXPECT_FALSE(b.record().Complete());
    b.t.Move(10);
    EXPECT_TRUE(b.record().Empty());
    b.canvas.Record().SetRecording(true);
    EXPECT_FALSE(b.record().Complete());
    b.t.Clear();
    EXPECT_TRUE(b.record().Complete());
    b.t.Move(10);
    EXPECT_EQ(b.record().Polylines().size(), 1u);
}

// Joined lines cost 16 bytes each; separate ones a header and two points. Past the bound the
// record stops growing, says it is incomplete, and a fill makes it whole again.
TEST(DrawingRecord, StaysWithinItsBound)
{
    for (const bool joined : {true, false}) {
        SCOPED_TRACE(joined ? "joined" : "separate");
        Canvas canvas(801, 701);
        DrawingRecord& r = canvas.Record();
        std::size_t lines = 0;
        double x = 0;
        while (r.Complete()) {
            if (joined)
                r.Line(x, 1, x + 1, 1, clBlack);
            else
                r.Line(x, 5, x + 1, 6, clBlack);
            x += 1;
            ++lines;
        }
        EXPECT_LE(r.Bytes(), DrawingRecord::kMaxBytes);
        EXPECT_GT(r.Bytes(), DrawingRecord::kMaxBytes - DrawingRecord::kChunkPoints * 16);
        if (joined) {
            EXPECT_GE(lines, DrawingRecord::kMaxBytes / 16 - DrawingRecord::kChunkPoints);
        }
        const std::size_t points = r.PointCount();
        for (int k = 0; k < 1000; ++k)
            r.Line(x, 1, x + 1, 2, clBlack);
        EXPECT_EQ(r.PointCount(), points);
        canvas.SetBrushColor(clBlack);
        canvas.Rectangle(0, 0, 801, 701);
        EXPECT_TRUE(r.Complete());
        EXPECT_EQ(r.Bytes(), 0u);
    }
}

// Cutting the record back to any earlier position and appending the tail again gives the same
// record; cut back, it equals the record as it stood at that position.
TEST(DrawingRecord, CutAndAppendRestoreEveryPosition)
{
    RecordBoard b;
    std::mt19937 random(7);
    std::vector<DrawingRecord::Position> positions;
    std::vector<QByteArray> svgs;
    for (int i = 0; i < 60; ++i) {
        positions.push_back(b.record().Where());
        svgs.push_back(WriteSvg(b.canvas));
        switch (random() % 6) {
        case 0: b.t.Turn(double(random() % 360)); [[fallthrough]];
        case 1: b.t.Move(double(random() % 100) / 3); break;
        case 2: b.t.PenUp(); b.t.Move(7); b.t.PenDown(); break;
        case 3: b.t.Circle(int(random() % 40), clRed, 0, 0, random() % 2); break;
        case 4: b.t.WriteText(QStringLiteral("T<&>"), int(random() % 200), 0); break;
        default: b.t.MoveTo(double(random() % 300), -double(random() % 300)); break;
        }
    }
    const QByteArray end = WriteSvg(b.canvas);
    DrawingRecord& r = b.canvas.Record();
    for (std::size_t k = 0; k < positions.size(); k += 7) {
        DrawingRecord tail = r.CutFrom(positions[k]);
        EXPECT_EQ(WriteSvg(b.canvas), svgs[k]) << k;
        r.Append(std::move(tail));
        EXPECT_EQ(WriteSvg(b.canvas), end) << k;
    }
    // After a cut the next line joins the polyline as it would have at that position.
    DrawingRecord tail = r.CutFrom(positions[30]);
    const std::size_t polylines = r.Polylines().size();
    if (!r.Polylines().empty() && (r.Shapes().empty() || r.Shapes().back().polylinesBefore < polylines)) {
        const DrawingRecord::Point last = r.PointAt(r.PointCount() - 1);
        r.Line(last.x, last.y, last.x + 1, last.y, r.Polylines().back().color);
        EXPECT_EQ(r.Polylines().size(), polylines);
    }
}

// Far away the record keeps the exact doubles; the SVG clips them to a box around the
// surface, so its numbers stay of the surface's size, and nothing non-finite gets through.
TEST(DrawingRecord, FarLinesGiveBoundedSvgNumbers)
{
    RecordBoard b;
    b.t.Turn(30);
    b.t.Move(1e300);
    b.t.Move(-2e300);
    b.t.MoveTo(0, 0);
    b.t.Move(1e308);
    b.t.Move(1e308);  // to infinity: drawn up to the box, then nothing more
    b.t.Home();
    b.t.Circle(1000000000, clRed, 0, -1000000000 + 100, true);  // a huge circle through the surface
    ASSERT_TRUE(b.record().Complete());
    const QString svg = QString::fromUtf8(WriteSvg(b.canvas));
    ASSERT_FALSE(svg.isEmpty());
    const double limit = 801 + 2 * 801;
    static const QRegularExpression number(QStringLiteral(R"([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)"));
    int count = 0;
    for (auto it = number.globalMatch(svg); it.hasNext(); ++count) {
        const QString text = it.next().captured();
        ASSERT_FALSE(text.contains(u'e') || text.contains(u'E')) << text.toStdString();
        ASSERT_LE(std::abs(text.toDouble()), limit) << text.toStdString();
    }
    EXPECT_GT(count, 10);
    EXPECT_FALSE(svg.contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    EXPECT_FALSE(svg.contains(QStringLiteral("inf"), Qt::CaseInsensitive));
}

TEST(DrawingRecord, SvgIsWellFormedAndEscapesText)
{
    RecordBoard b;
    const QString text = QStringLiteral("a<b>&\"c' \u00e4\u20ac") + QChar(0x01) + QChar(0xD800) + QStringLiteral("z");
    b.t.WriteText(text, -300, 300);
    b.t.Move(40);
    b.t.Circle(20, clRed, 0, 0, true);
    const QByteArray svg = WriteSvg(b.canvas);
    QXmlStreamReader xml(svg);
    QStringList elements;
    QString written;
    QString family;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        elements << xml.name().toString();
        if (xml.name() == u"svg") {
            EXPECT_EQ(xml.attributes().value(u"viewBox"_s), u"0 0 801 701");
            EXPECT_EQ(xml.attributes().value(u"width"_s), u"801");
        }
        if (xml.name() == u"text") {
            family = xml.attributes().value(u"font-family"_s).toString();
            EXPECT_EQ(xml.attributes().value(u"font-size"_s), u"13");
            EXPECT_EQ(xml.attributes().value(u"font-weight"_s), u"bold");
            EXPECT_EQ(xml.attributes().value(u"fill"_s), u"#0000ff");
            // The baseline: the cell's top (turtle y 300 is canvas row 50) plus the ascent.
            EXPECT_GT(xml.attributes().value(u"y"_s).toDouble(), 50 + 8);
            written = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(elements, (QStringList{u"svg"_s, u"rect"_s, u"rect"_s, u"text"_s, u"path"_s, u"ellipse"_s}));
    EXPECT_EQ(written, QStringLiteral("a<b>&\"c' \u00e4\u20ac\ufffd\ufffdz"));
    EXPECT_EQ(family, u"Liberation Sans, Arial, sans-serif"_s);
}

}  // namespace
