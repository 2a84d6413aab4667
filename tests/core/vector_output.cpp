// Vector output of whole figures: the SVG rendered back (rsvg-convert) covers every pixel the
// canvas drew within a pixel, and draws nothing far from them; deep figures give files of a
// bounded size, and past the record's bound none at all; printing to a PDF shows the drawing,
// from the record and from the pixels.
#include "Canvas.h"
#include "DrawingPainter.h"
#include "DrawingRecord.h"
#include "Figures.h"
#include "SvgPaths.h"
#include "SvgWriter.h"
#include "UCTurtleK.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

struct VectorBoard {
    Canvas canvas{801, 701};
    TTurtle t{canvas};
    void StartAt(double x, double y)
    {
        t.PenUp();
        t.MoveTo(x, y);
        t.PenDown();
    }
};

int Difference(QRgb a, RgbColour b)
{
    return std::max({std::abs(qRed(a) - int(b >> 16 & 0xFF)), std::abs(qGreen(a) - int(b >> 8 & 0xFF)),
                     std::abs(qBlue(a) - int(b & 0xFF))});
}

// Whether some pixel within one pixel of (x, y) differs from the background by `least`.
bool DrawnNear(const QImage& image, int x, int y, RgbColour background, int least)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height() &&
                Difference(image.pixel(px, py), background) >= least)
                return true;
        }
    return false;
}

QImage RenderSvg(const QByteArray& svg, int width, int height, const QString& dir)
{
    const QString in = dir + QStringLiteral("/drawing.svg"), out = dir + QStringLiteral("/drawing.png");
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        return {};
    file.close();
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-w"), QString::number(width), QStringLiteral("-h"),
                                               QString::number(height), in, QStringLiteral("-o"), out});
    if (!rsvg.waitForFinished(60000) || rsvg.exitCode() != 0)
        return {};
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

struct Figure {
    const char* name;
    std::function<void(VectorBoard&)> draw;
};

const Figure kFigures[] = {
    {"Koch", [](VectorBoard& b) { b.StartAt(-270, 155); KochKurve(b.t, 5, 540); }},
    {"Hilbert", [](VectorBoard& b) { b.StartAt(-310, 310); HilbertKurve(b.t, 5, 1, 20); }},
    {"Drachen", [](VectorBoard& b) { b.StartAt(-298, -86); DrachenKurve(b.t, 12, 1, 512); }},
    {"Kreise", [](VectorBoard& b) {
         b.t.SetBackground(clYellow);
         for (int r : {5, 40, 120, 300})
             b.t.Circle(r, clRed, -100, 50, false);
         b.t.Circle(2000, clRed, 0, 2300, false);  // an arc across the top
     }},
    {"gefüllter Kreis", [](VectorBoard& b) {
         b.t.Circle(60, clBlue, 100, -100, true);
         b.t.Circle(1, clRed, -50, 0, true);
     }},
    {"Pythagorasbaum und Vielecke", [](VectorBoard& b) {
         b.StartAt(0, -209);
         PythagorasBaum(b.t, 8, 100);
         b.canvas.SetBrushColor(clTeal);
         const TPoint star[] = {{100, 600}, {160, 420}, {220, 600}, {60, 490}, {260, 490}};
         b.canvas.Polygon(star, 5);
         b.canvas.SetBrushStyle(TBrushStyle::Clear);
         b.canvas.Rectangle(600, 500, 700, 650);
     }},
    {"breite Linien", [](VectorBoard& b) {
         b.StartAt(-300, -200);
         b.t.SetPenWidth(9);
         b.t.Move(250);
         b.t.Turn(100);
         b.t.Move(333.3);
         b.t.SetPenWidth(2);
         b.t.Turn(-45);
         b.t.Move(200);
         b.t.SetPenWidth(30);
         b.t.MoveTo(200, 250);
         b.t.SetPenColor(clRed);
         b.t.MoveTo(1e6, 250);  // beyond the canvas: clipped alike
         b.t.SetPenWidth(1);
         b.t.MoveTo(-100, -300);
     }},
    {"Text", [](VectorBoard& b) {
         b.t.SetBackground(clAqua);
         b.t.WriteText(QStringLiteral("Hallo Welt: Tiefe 7, Länge 540"), -350, 300);
         b.t.WriteText(QStringLiteral("<&> \"Zitat\""), 100, -200);
     }},
};

TEST(VectorOutput, SvgCoversTheCanvasPixels)
{
    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Figure& figure : kFigures) {
        SCOPED_TRACE(figure.name);
        VectorBoard b;
        figure.draw(b);
        ASSERT_TRUE(b.canvas.Record().Complete());
        const QImage svg = RenderSvg(WriteSvg(b.canvas), 801, 701, dir.path());
        ASSERT_EQ(svg.size(), QSize(801, 701));
        const RgbColour background = b.canvas.Record().Background();
        const QImage& canvas = b.canvas.Image();
        int drawn = 0, missing = 0, stray = 0;
        for (int y = 0; y < 701; ++y)
            for (int x = 0; x < 801; ++x) {
                if (b.canvas.Pixel(x, y) != background) {
                    ++drawn;
                    // Antialiased, a 1-pixel line between two pixel rows is half as dark.
                    if (!DrawnNear(svg, x, y, background, 64))
                        ++missing;
                }
                // What the SVG draws clearly lies on or next to the canvas's pixels.
                if (Difference(svg.pixel(x, y), background) >= 192 && !DrawnNear(canvas, x, y, background, 1)) {
                    if (stray++ == 0)
                        ADD_FAILURE() << "first stray pixel (" << x << ", " << y << ")";
                }
            }
        EXPECT_GT(drawn, 50);
        EXPECT_EQ(missing, 0) << "of " << drawn;
        EXPECT_EQ(stray, 0);
    }
}

// Painted from the record at the canvas's own size (as a page shows it, without smoothing), wide
// lines cover the canvas's pixels with round ends and reach no farther.
// A colour per segment splits the strokes but keeps their geometry: with each segment coloured
// by its end point's index, the document has the plain one's segments in the same order (also
// where lines leave the clip box and come back, and for wide lines), each piece lies on the
// record segment its colour names, and segments the override leaves alone keep their colour.
TEST(VectorOutput, RecolouredSegmentsKeepTheirGeometry)
{
    struct Case {
        const char* name;
        std::function<void(VectorBoard&)> draw;
    };
    const Case cases[] = {
        {"Koch", [](VectorBoard& b) { b.StartAt(-270, 155); KochKurve(b.t, 2, 540); }},
        {"far away and back",
         [](VectorBoard& b) {
             for (const double far : {1e6, 3e3, 1e300}) {
                 b.t.Move(100);
                 b.t.Turn(170);
                 b.t.Move(far);
                 b.t.Turn(175);
                 b.t.Move(far);
             }
         }},
        {"wide", [](VectorBoard& b) { b.t.SetPenWidth(5); b.StartAt(-200, 0); KochKurve(b.t, 1, 400); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VectorBoard b;
        c.draw(b);
        const DrawingRecord& record = b.canvas.Record();
        ASSERT_TRUE(record.Complete());
        // Every other point's segment keeps the polyline's colour.
        const auto colourOf = [](std::size_t point) -> std::optional<RgbColour> {
            return point % 2 ? std::optional<RgbColour>(static_cast<RgbColour>(point)) : std::nullopt;
        };
        const SvgStrokes plain = StrokedSegments(WriteSvg(b.canvas));
        const SvgStrokes coloured = StrokedSegments(WriteSvg(b.canvas, colourOf));
        ASSERT_TRUE(plain.wellFormed && coloured.wellFormed);
        ASSERT_FALSE(plain.segments.empty());
        ASSERT_EQ(coloured.segments.size(), plain.segments.size());
        EXPECT_GT(coloured.paths, plain.paths);
        const QString own = QColor::fromRgb(record.Polylines().front().color).name();
        std::size_t lastPoint = 0;
        for (std::size_t i = 0; i < plain.segments.size(); ++i) {
            const SvgSegment& s = coloured.segments[i];
            ASSERT_TRUE(s.SameEnds(plain.segments[i])) << i;
            if (s.colour == own)
                continue;
            const std::size_t point = s.colour.mid(1).toULong(nullptr, 16);
            ASSERT_EQ(point % 2, 1u) << i;
            ASSERT_GE(point, lastPoint) << i;
            lastPoint = point;
            // On the line through the record segment's ends (shifted to the pixel centres), to
            // within the document's hundredths.
            const DrawingRecord::Point a = record.PointAt(point - 1), e = record.PointAt(point);
            const long double dx = static_cast<long double>(e.x) - a.x, dy = static_cast<long double>(e.y) - a.y;
            const long double length = std::hypot(dx, dy);
            for (const auto& [x, y] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}}) {
                const long double off = std::fabs(dx * (y - 0.5 - a.y) - dy * (x - 0.5 - a.x)) / length;
                EXPECT_LT(off, 0.02L) << i << " point " << point;
            }
        }
        EXPECT_GT(lastPoint, 0u);
    }
}

TEST(VectorOutput, PaintedWideLinesCoverTheCanvasPixels)
{
    VectorBoard b;
    for (const Figure& figure : kFigures)
        if (std::string(figure.name) == "breite Linien")
            figure.draw(b);
    ASSERT_TRUE(b.canvas.Record().Complete());
    QImage painted(801, 701, QImage::Format_RGB32);
    {
        QPainter painter(&painted);
        PaintDrawing(painter, b.canvas, QRectF(0, 0, 801, 701));
    }
    int drawn = 0, missing = 0, stray = 0;
    for (int y = 0; y < 701; ++y)
        for (int x = 0; x < 801; ++x) {
            if (b.canvas.Pixel(x, y) != clWhite) {
                ++drawn;
                missing += !DrawnNear(painted, x, y, clWhite, 64);
            }
            stray += Difference(painted.pixel(x, y), clWhite) >= 192 && !DrawnNear(b.canvas.Image(), x, y, clWhite, 1);
        }
    EXPECT_GT(drawn, 10000);
    EXPECT_EQ(missing, 0) << "of " << drawn;
    EXPECT_EQ(stray, 0);
}

// A drawing of a million segments stays a file of about a dozen bytes a point; past the
// record's bound there is no SVG, and what the record holds stays within the bound.
TEST(VectorOutput, DeepFiguresStayBounded)
{
    VectorBoard b;
    b.StartAt(-298, -86);
    DrachenKurve(b.t, 20, 1, 540);
    const std::size_t points = b.canvas.Record().PointCount();
    ASSERT_EQ(points, (std::size_t{1} << 20) + 1);
    const QByteArray svg = WriteSvg(b.canvas);
    EXPECT_GT(svg.size(), 1000);
    EXPECT_LT(static_cast<std::size_t>(svg.size()), 1000 + points * 16);

    DrachenKurve(b.t, 23, 1, 540);  // 8 M more segments
    EXPECT_FALSE(b.canvas.Record().Complete());
    EXPECT_TRUE(WriteSvg(b.canvas).isEmpty());
    EXPECT_LE(b.canvas.Record().Bytes(), DrawingRecord::kMaxBytes);
}

// Prints a square with a diagonal onto an A4 PDF page, renders it at 50 dpi and looks for its
// lines where the scaled canvas puts them: from the record, and from the pixels when the
// record is incomplete.
TEST(VectorOutput, PrintedPageShowsTheDrawing)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool fromRecord : {true, false}) {
        SCOPED_TRACE(fromRecord ? "record" : "pixels");
        VectorBoard b;
        if (!fromRecord)
            b.canvas.Record().SetRecording(false);
        b.StartAt(-300, 250);
        for (int side = 0; side < 4; ++side) {
            b.t.Move(side % 2 ? 500 : 600);
            b.t.Turn(-90);
        }
        b.t.MoveTo(300, -250);
        ASSERT_EQ(b.canvas.Record().Complete(), fromRecord);

        const QString pdf = dir.path() + QStringLiteral("/page.pdf");
        QRectF target;
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Portrait);
            QPainter painter(&printer);
            ASSERT_TRUE(painter.isActive());
            target = QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
            PaintDrawing(painter, b.canvas, target);
            // Page coordinates in inches from the page's corner, for reading the picture back.
            const double dpi = printer.resolution();
            const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
            target = QRectF(paint.left() / dpi, paint.top() / dpi, target.width() / dpi, target.height() / dpi);
        }
        QProcess convert;
        convert.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                                   QStringLiteral("-singlefile"), pdf, dir.path() + QStringLiteral("/page")});
        ASSERT_TRUE(convert.waitForFinished(60000));
        ASSERT_EQ(convert.exitCode(), 0);
        const QImage page = QImage(dir.path() + QStringLiteral("/page.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull());

        // Where canvas point (x, y) lands on the 50 dpi page.
        const double scale = std::min(target.width() / 801, target.height() / 701) * 50;
        const double left = (target.center().x() * 50) - 801 * scale / 2;
        const double top = (target.center().y() * 50) - 701 * scale / 2;
        const auto dark = [&](double cx, double cy) {
            const int px = int(left + cx * scale), py = int(top + cy * scale);
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (page.valid(px + dx, py + dy) && qGray(page.pixel(px + dx, py + dy)) < 200)
                        return true;
            return false;
        };
        int found = 0, tried = 0;
        for (double f = 0.05; f < 1; f += 0.1, tried += 5) {
            found += dark(100 + 600 * f, 100);       // top side
            found += dark(100 + 600 * f, 600);       // bottom side
            found += dark(100, 100 + 500 * f);       // left side
            found += dark(700, 100 + 500 * f);       // right side
            found += dark(100 + 600 * f, 100 + 500 * f);  // the diagonal
        }
        EXPECT_EQ(found, tried);
        // Inside the square, away from the lines, and outside the picture the page is white.
        EXPECT_FALSE(dark(600, 200));
        EXPECT_FALSE(dark(200, 500));
        EXPECT_FALSE(dark(400, -300));
    }
}

}  // namespace
