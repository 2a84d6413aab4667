// TTurtle's pixels: lines of Move and MoveTo, the not-xor sprite, the canvas commands, lines
// from far away, and the recorded reference pixels (tests/data) drawn through the turtle.
#include "TurtleBoard.h"
#include "TurtleCommands.h"
#include "UCTurtleK.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using PixelMap = std::map<std::pair<int, int>, RgbColour>;

// Every pixel of `area` (clipped to the canvas) that is not `background`.
PixelMap Marked(const Canvas& c, QRect area = {}, RgbColour background = clWhite)
{
    if (area.isNull())
        area = QRect(0, 0, c.Width(), c.Height());
    area &= QRect(0, 0, c.Width(), c.Height());
    PixelMap m;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (c.Pixel(x, y) != background)
                m[{x, y}] = c.Pixel(x, y);
    return m;
}

bool AllOf(const Canvas& c, RgbColour color)
{
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.Pixel(x, y) != color)
                return false;
    return true;
}

std::vector<QStringList> ReadTable(const char* file)
{
    QFile f(QStringLiteral(QUELMO_TEST_DATA "/") + QString::fromUtf8(file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << file;
    std::vector<QStringList> rows;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            rows.push_back(line.split(u' ', Qt::SkipEmptyParts));
    }
    return rows;
}

// ---- lines ---------------------------------------------------------------------------------

TEST(TurtleLines, MoveDrawsFromItsPixelUpToButExcludingTheEnd)
{
    struct Case {
        double heading;
        int endX, endY;  // the excluded end pixel
        int stepX, stepY;
    };
    for (const Case c : {Case{0, 500, 350, 1, 0}, Case{90, 400, 250, 0, -1}, Case{180, 300, 350, -1, 0},
                         Case{270, 400, 450, 0, 1}}) {
        SCOPED_TRACE(c.heading);
        Board b;
        b.t.TurnTo(c.heading);
        b.t.Move(100);
        PixelMap expected;
        for (int i = 0; i < 100; ++i)
            expected[{400 + i * c.stepX, 350 + i * c.stepY}] = clBlack;
        EXPECT_EQ(Marked(b.canvas), expected);
        EXPECT_EQ(b.canvas.Pixel(c.endX, c.endY), clWhite);
        EXPECT_EQ(b.t.GetX(), c.endX);
        EXPECT_EQ(b.t.GetY(), c.endY);
    }
}

TEST(TurtleLines, PenUpMovesWithoutDrawing)
{
    Board b;
    b.t.PenUp();
    b.t.Move(100);
    b.t.Turn(90);
    b.t.Move(50);
    b.t.MoveTo(-100, -100);
    EXPECT_TRUE(AllOf(b.canvas, clWhite));
    EXPECT_EQ(b.t.GetX(), 300);
    EXPECT_EQ(b.t.GetY(), 450);
    b.t.PenDown();
    b.t.Home();  // the line to the centre: (300,450) … (399,351)
    EXPECT_EQ(b.canvas.Pixel(300, 450), clBlack);
    EXPECT_EQ(b.canvas.Pixel(350, 400), clBlack);
    EXPECT_EQ(b.canvas.Pixel(400, 350), clWhite);
}

TEST(TurtleLines, ReferenceLinesThroughMoveTo)
{
    const auto rows = ReadTable("lines.txt");
    ASSERT_FALSE(rows.empty());
    Board b;
    std::size_t i = 0;
    int lines = 0;
    while (i < rows.size()) {
        ASSERT_EQ(rows[i][0], QStringLiteral("line"));
        const QStringList& l = rows[i];
        PixelMap expected;
        for (++i; i < rows.size() && rows[i][0] == QStringLiteral("px"); ++i)
            expected[{rows[i][1].toInt(), rows[i][2].toInt()}] = clBlack;
        b.t.Clear();
        b.t.PenUp();
        b.t.MoveTo(l[1].toDouble(), l[2].toDouble());
        b.t.PenDown();
        b.t.MoveTo(l[3].toDouble(), l[4].toDouble());
        ASSERT_EQ(Marked(b.canvas), expected) << l.join(u' ').toStdString();
        ++lines;
    }
    EXPECT_EQ(lines, 440);
}

// ---- the sprite --------------------------------------------------------------------------------

TEST(TurtleSprite, CornersAreTruncatedFromLongDouble)
{
    struct Case {
        double heading;
        TPoint p[3];
    };
    const Case cases[] = {
        {0, {{418, 350}, {400, 344}, {400, 356}}},
        {90, {{400, 332}, {394, 349}, {406, 350}}},  // double arithmetic would give (394, 350)
        {180, {{382, 349}, {399, 356}, {400, 344}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        Board b;
        b.t.TurnTo(c.heading);
        TPoint p[3];
        ASSERT_TRUE(b.t.SpriteTriangle(p));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p[i].x, c.p[i].x) << i;
            EXPECT_EQ(p[i].y, c.p[i].y) << i;
        }
    }
    Board far;
    far.t.PenUp();
    far.t.MoveTo(-430, 0);  // 18 pixels beyond the left edge: the tip cannot reach it
    TPoint p[3];
    EXPECT_FALSE(far.t.SpriteTriangle(p));
    far.t.TurnTo(0);
    far.t.MoveTo(-415, 0);  // the tip reaches column 3
    EXPECT_TRUE(far.t.SpriteTriangle(p));
}

TEST(TurtleSprite, ReferencePixelsForEveryWholeHeading)
{
    std::map<int, PixelMap> reference;
    for (const QStringList& r : ReadTable("sprite.txt"))
        reference[r[0].toInt()][{r[1].toInt(), r[2].toInt()}] = r[3].toUInt(nullptr, 16);
    ASSERT_EQ(reference.size(), 360u);
    Board b;
    const QRect around(370, 320, 61, 61);
    for (int h = 0; h < 360; ++h) {
        b.t.TurnTo(h);
        b.t.ShowTurtle();
        ASSERT_EQ(Marked(b.canvas, around), reference[h]) << "heading " << h;
        b.t.HideTurtle();
    }
    EXPECT_TRUE(AllOf(b.canvas, clWhite));
}

TEST(TurtleSprite, ShowingAndHidingRestoresEveryPixel)
{
    Board b;  // a few lines under the sprite's path
    for (int i = 0; i < 12; ++i) {
        b.t.Move(40 + i);
        b.t.Turn(100);
    }
    b.t.Home();
    const QImage lines = b.canvas.Image();

    b.t.ShowTurtle();
    b.t.ShowTurtle();  // already shown: draws nothing more
    EXPECT_FALSE(b.canvas.Image() == lines);
    b.t.HideTurtle();
    b.t.HideTurtle();
    EXPECT_TRUE(b.canvas.Image() == lines);

    // The same path once with the sprite visible throughout and once hidden; at the end the
    // pictures differ only by the one sprite.
    Board hidden, shown;
    shown.t.ShowTurtle();
    for (Board* x : {&hidden, &shown}) {
        for (int i = 0; i < 30; ++i) {
            x->t.Move(7 + i * 3.3);
            x->t.Turn(47.5);
            x->t.TurnTo(x->t.GetHeading() + 1);
        }
        x->t.MoveTo(20, 20);
        x->t.Towards(0, 0);
        x->t.Circle(30, clBlue, 20, 20, false);
        x->t.WriteText(QStringLiteral("Abc"), -60, 60);
        x->t.Home();
    }
    shown.t.HideTurtle();
    EXPECT_TRUE(shown.canvas.Image() == hidden.canvas.Image());
}

// ---- canvas commands ---------------------------------------------------------------------------

TEST(TurtleCanvas, ClearWithAVisibleSpriteLeavesExactlyOneSprite)
{
    Board b;
    b.t.Move(100);
    b.t.ShowTurtle();
    b.t.Clear();
    EXPECT_TRUE(b.t.IsVisible());
    EXPECT_EQ(b.t.GetX(), 500);
    Board ref;
    ref.t.PenUp();
    ref.t.Move(100);
    ref.t.ShowTurtle();
    EXPECT_TRUE(b.canvas.Image() == ref.canvas.Image());
    b.t.HideTurtle();
    EXPECT_TRUE(AllOf(b.canvas, clWhite));
}

TEST(TurtleCanvas, SetBackgroundFillsAtOnceAndLaterClearsUseIt)
{
    Board b;
    b.t.Move(100);
    b.t.SetBackground(clYellow);
    EXPECT_EQ(b.t.GetBackColor(), clYellow);
    EXPECT_TRUE(AllOf(b.canvas, clYellow));
    b.t.Move(100);
    EXPECT_FALSE(AllOf(b.canvas, clYellow));
    b.t.Clear();
    EXPECT_TRUE(AllOf(b.canvas, clYellow));
    EXPECT_EQ(b.t.GetX(), 600);  // position untouched
}

TEST(TurtleCanvas, CirclesMatchTheReference)
{
    std::map<std::pair<bool, int>, PixelMap> reference;
    for (const QStringList& r : ReadTable("circles.txt")) {
        PixelMap& m = reference[{r[0] == QStringLiteral("disc"), r[1].toInt()}];
        for (int x = r[3].toInt(); x <= r[4].toInt(); ++x)
            m[{x, r[2].toInt()}] = r[5].toUInt(nullptr, 16);
    }
    ASSERT_EQ(reference.size(), 200u);
    Board b;
    b.t.PenUp();  // circles ignore the pen
    const QRect around(290, 240, 221, 221);
    for (const auto& [key, expected] : reference) {
        b.t.Clear();
        b.t.Circle(key.second, clBlue, 0, 0, key.first);
        ASSERT_EQ(Marked(b.canvas, around), expected) << (key.first ? "disc " : "circle ") << key.second;
    }
}

TEST(TurtleCanvas, CircleSnapsTheTurtleAndKeepsOrCoversTheInside)
{
    Board b;
    b.t.PenUp();
    b.t.Move(0.3);
    b.t.PenDown();
    b.t.Circle(40, clBlue, b.t.GetX() - b.t.OriginX(), 0, false);
    EXPECT_EQ(b.t.GetX(), 400);  // 400.3 snapped to the nearest pixel
    EXPECT_EQ(b.canvas.Pixel(360, 350), clBlack);  // outline in the pen colour
    EXPECT_EQ(b.canvas.Pixel(400, 350), clWhite);  // inside untouched
    EXPECT_EQ(b.t.IsPenDown(), true);

    b.t.Move(20);  // a line inside the circle
    b.t.Circle(40, clBlue, 0, 0, false);
    EXPECT_EQ(b.canvas.Pixel(410, 350), clBlack);
    b.t.Circle(40, clBlue, 0, 0, true);
    EXPECT_EQ(b.canvas.Pixel(410, 350), clBlue);
    EXPECT_EQ(b.canvas.Pixel(360, 350), clBlack);

    b.t.Circle(3, clBlue, 0.5, -1.5, true);  // ties go to even: 400.5 → 400, 351.5 → 352
    EXPECT_EQ(b.t.GetX(), 400);
    EXPECT_EQ(b.t.GetY(), 352);
}

TEST(TurtleCanvas, WriteTextMovesThereWithoutALineAndCoversWhatIsUnder)
{
    Board b;
    b.t.PenUp();
    b.t.MoveTo(-100, -3);
    b.t.PenDown();
    b.t.MoveTo(60, -3);  // row 353, columns 300 … 459
    b.t.PenUp();
    b.t.MoveTo(-100, -100);
    b.t.PenDown();
    b.t.WriteText(QStringLiteral("abc"), 0, 0);
    EXPECT_EQ(b.t.GetX(), 400);
    EXPECT_EQ(b.t.GetY(), 350);
    EXPECT_EQ(b.canvas.Pixel(350, 400), clWhite);  // no line from (300, 450)
    EXPECT_EQ(b.canvas.Pixel(399, 353), clBlack);  // left of the text's cell
    for (int x = 400; x < 410; ++x)
        EXPECT_NE(b.canvas.Pixel(x, 353), clBlack) << x;
    bool blue = false;
    for (const auto& [p, c] : Marked(b.canvas, QRect(400, 350, 40, 20)))
        blue = blue || c == clBlue;
    EXPECT_TRUE(blue);
    EXPECT_EQ(b.canvas.Pixel(399, 349), clWhite);
}

// After every command the pen is in copy mode with the turtle's pen colour, which plain lines
// rely on, and the brush is as the command found it (the sprite, fills, circles and text only
// borrow it).
TEST(TurtleCanvas, EveryCommandLeavesPenAndBrushAsItFoundThem)
{
    std::vector<TurtleCommand> commands = EveryTurtleCommand();
    commands.emplace_back("DrawTurtle", [](TTurtle& t) { t.DrawTurtle(); });
    for (bool visible : {false, true}) {
        Board b;
        b.canvas.SetBrushColor(clPurple);
        b.canvas.SetBrushStyle(TBrushStyle::Clear);
        if (visible)
            b.t.ShowTurtle();
        for (const auto& [name, command] : commands) {
            command(b.t);
            EXPECT_EQ(b.canvas.PenMode(), TPenMode::Copy) << name;
            EXPECT_EQ(b.canvas.PenColor(), b.t.GetPenColor()) << name;
            EXPECT_EQ(b.canvas.PenWidth(), 1) << name;
            EXPECT_EQ(b.canvas.BrushColor(), clPurple) << name;
            EXPECT_EQ(b.canvas.BrushStyle(), TBrushStyle::Clear) << name;
        }
    }
}

// ---- far away ----------------------------------------------------------------------------------

// Row 350 from column `from` to the right edge: heading 0 changes x alone (sin 0 is exactly 0).
PixelMap Row350From(int from)
{
    PixelMap row;
    for (int x = from; x < 801; ++x)
        row[{x, 350}] = clBlack;
    return row;
}

// Lines with far or non-finite ends draw exactly the visible part of the true line.
TEST(TurtleFarLines, DrawTheVisiblePartOfTheTrueLine)
{
    PixelMap diagonal;
    for (int k = 0; k <= 350; ++k)
        diagonal[{400 + k, 350 + k}] = clBlack;
    // From a turtle astronomically far away to a MoveTo end just beyond the near limit (MoveTo
    // saturates at ±2^63): the action fuzzer found that the exit through the clip box was missed
    // there and the line ran off to the wrong side.
    const auto farToMoveTo = [](double away, double toX) {
        return [=](TTurtle& t) {
            t.PenUp();
            t.Move(away);
            t.PenDown();
            t.MoveTo(toX, 0);
        };
    };
    const struct {
        const char* name;
        std::function<void(TTurtle&)> draw;
        PixelMap expected;
    } cases[] = {
        {"Move 1e12 from the centre", [](TTurtle& t) { t.Move(1e12); }, Row350From(400)},
        {"both ends far: Move 2e300 from -1e300",
         [](TTurtle& t) {
             t.PenUp();
             t.Move(-1e300);
             t.PenDown();
             t.Move(2e300);
         },
         Row350From(0)},
        {"MoveTo saturated at 2^63 down the diagonal", [](TTurtle& t) { t.MoveTo(1e300, -1e300); }, diagonal},
        {"far left to 2^63", farToMoveTo(-1e300, 1e300), Row350From(0)},
        {"far right to -2^63", farToMoveTo(1e300, -1e300), Row350From(0)},
        {"far left to 1e19", farToMoveTo(-1e300, 1e19), Row350From(0)},
        {"far right to -5e18", farToMoveTo(1e300, -5e18), Row350From(0)},
        // Once x overflows to infinity nothing more is drawn, not even the line home.
        {"infinite position",
         [](TTurtle& t) {
             t.ShowTurtle();
             t.Move(1e308);
             t.Move(1e308);
             t.Turn(90);
             t.Move(10);
             t.HideTurtle();
             t.Home();
         },
         Row350From(400)},
    };
    for (const auto& c : cases) {
        Board b;
        c.draw(b.t);
        EXPECT_EQ(Marked(b.canvas), c.expected) << c.name;
    }
}

TEST(TurtleFarLines, AHugeMoveAtAnAngleMatchesAMoveTheCanvasClips)
{
    // From the centre at 30 degrees: 1e300 (clipped by the engine) and 1e9 (clipped by the
    // canvas) set the same pixels.
    Board huge, big;
    huge.t.TurnTo(30);
    huge.t.Move(1e300);
    big.t.TurnTo(30);
    big.t.Move(1e9);
    EXPECT_TRUE(huge.canvas.Image() == big.canvas.Image());
    EXPECT_EQ(huge.canvas.Pixel(400, 350), clBlack);
    EXPECT_EQ(huge.canvas.Pixel(800, 119), clBlack);  // 350 - 400·tan 30° = 119.06
}

TEST(TurtleFarLines, HugeCirclesAndTextsDoNotHang)
{
    Board b;
    b.t.Circle(1000 * 1000 * 1000, clBlue, 0, 0, true);  // covers the whole canvas
    EXPECT_TRUE(AllOf(b.canvas, clBlue));
    b.t.Clear();
    b.t.Circle(40, clBlue, 1e300, 0, true);
    b.t.WriteText(QStringLiteral("far"), 2147483647, 0);
    b.t.WriteText(QStringLiteral("far"), -2147483647 - 1, 0);
    EXPECT_TRUE(AllOf(b.canvas, clWhite));
}

}  // namespace
