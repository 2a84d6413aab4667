// The record of a run's calls: the tree it holds, the strokes each call drew adding up to the
// drawing record, the call that drew a pixel, the tree at a pause against the call stack, and
// the bound beyond which only counts per depth are kept.
#include "CallRecord.h"
#include "CallTree.h"
#include "DrawingSession.h"
#include "ProgramFigures.h"
#include "RunSession.h"
#include "SvgPaths.h"
#include "SvgWriter.h"
#include "TestClock.h"
#include "TestPrograms.h"
#include "Workbench.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

std::unique_ptr<CallRecord> Recorded(Workbench& core, const QString& source)
{
    std::unique_ptr<CallRecord> record;
    EXPECT_EQ(core.RunProgram(source, true, &record).kind, ProgramOutcome::Kind::Finished);
    EXPECT_NE(record, nullptr);
    return record;
}

// Segments of the drawing record in [first, end): points that are not a polyline's first.
std::uint64_t Segments(const DrawingRecord& drawn, std::uint64_t first, std::uint64_t end)
{
    std::uint64_t count = 0;
    for (std::size_t k = 0; k < drawn.Polylines().size(); ++k)
        for (std::uint64_t p = drawn.Polylines()[k].first + 1; p < drawn.PolylineEnd(k); ++p)
            count += p >= first && p < end;
    return count;
}

TEST(CallRecord, HoldsEveryCallWithItsValuesAndTheStrokesItDrew)
{
    Workbench core;
    const std::unique_ptr<CallRecord> record = Recorded(core, kBranchingTree);
    // Main program, ast 2, two ast 1, four ast 0.
    ASSERT_EQ(record->Size(), 8u);
    EXPECT_TRUE(record->Complete());
    EXPECT_TRUE(record->StrokesKnown());
    EXPECT_EQ(record->Text(0), u"Hauptprogramm"_s);
    EXPECT_EQ(record->Text(1), u"ast  n = 2  l = 100  Zeile 15"_s);
    EXPECT_EQ(record->Text(2), u"ast  n = 1  l = 50  Zeile 5"_s);
    EXPECT_EQ(record->Text(5), u"ast  n = 1  l = 50  Zeile 7"_s);
    EXPECT_EQ(record->Children(0), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(record->Children(1), (std::vector<std::uint32_t>{2, 5}));
    EXPECT_EQ(record->Children(2), (std::vector<std::uint32_t>{3, 4}));
    EXPECT_EQ(record->Chain(4), (std::vector<std::uint32_t>{0, 1, 2, 4}));
    EXPECT_EQ(record->At(4).depth, 3);
    EXPECT_EQ(record->CallsPerDepth(), (std::vector<std::uint64_t>{1, 1, 2, 4}));

    // Each call drew one stroke itself (its Move l), the main program its Move 20; the
    // strokes of all calls add up to the drawing record, and each one's call is the one that
    // drew it.
    const DrawingRecord& drawn = core.DrawingCanvas().Record();
    std::uint64_t total = 0;
    for (std::size_t c = 0; c < record->Size(); ++c) {
        SCOPED_TRACE(c);
        std::uint64_t own = 0;
        for (const auto& [first, end] : record->OwnPoints(c)) {
            own += Segments(drawn, first, end);
            for (std::uint64_t p = first; p < end; ++p)
                if (Segments(drawn, p, p + 1) == 1) {
                    EXPECT_EQ(record->CallOfPoint(p), std::optional<std::uint32_t>(static_cast<std::uint32_t>(c)));
                }
        }
        EXPECT_EQ(own, 1u);
        total += own;
    }
    EXPECT_EQ(total, Segments(drawn, 0, drawn.PointCount()));
}

// A procedure without parameters keeps no values: as the first call of a fresh record and
// between calls that keep some.
TEST(CallRecord, KeepsCallsOfProceduresWithoutParameters)
{
    Workbench core;
    const std::unique_ptr<CallRecord> record =
        Recorded(core, u"lerne seite\n  Move 10\nende\nlerne ecke w\n  Turn w\n  seite\nende\nseite\necke 90\nseite\n"_s);
    ASSERT_EQ(record->Size(), 5u);
    EXPECT_EQ(record->Text(1), u"seite  Zeile 8"_s);
    EXPECT_EQ(record->Text(2), u"ecke  w = 90  Zeile 9"_s);
    EXPECT_EQ(record->Text(3), u"seite  Zeile 6"_s);
    EXPECT_EQ(record->Text(4), u"seite  Zeile 10"_s);
    EXPECT_EQ(record->Children(0), (std::vector<std::uint32_t>{1, 2, 4}));
    EXPECT_EQ(record->CallsPerDepth(), (std::vector<std::uint64_t>{1, 3, 1}));
    // Each stroke belongs to the call of seite that drew it.
    for (const std::uint32_t call : {1u, 3u, 4u})
        EXPECT_EQ(record->CallOfPoint(record->Points(call).second - 1), call);
}

// Löschen part-way through takes the strokes before it off the drawing: the calls that drew
// them keep none, and the strokes drawn after it belong to the calls that drew those.
TEST(CallRecord, AFillPartWayThroughLeavesEachStrokeToTheCallThatDrewIt)
{
    Workbench core;
    const std::unique_ptr<CallRecord> record = Recorded(
        core, u"lerne a\n  Move 100\nende\nlerne b\n  Turn 90\n  Move 100\nende\na\na\nLöschen\nb\nb\n"_s);
    ASSERT_EQ(record->Size(), 5u);
    ASSERT_TRUE(record->StrokesKnown());
    const DrawingRecord& drawn = core.DrawingCanvas().Record();
    for (const std::uint32_t gone : {1u, 2u})
        EXPECT_EQ(record->Points(gone).first, record->Points(gone).second) << gone;
    EXPECT_EQ(record->Points(0), std::make_pair(std::uint64_t{0}, std::uint64_t{drawn.PointCount()}));
    EXPECT_EQ(record->Points(3).first, 0u);
    EXPECT_EQ(record->Points(4).second, drawn.PointCount());
    for (const std::uint32_t call : {3u, 4u}) {
        EXPECT_EQ(record->CallOfPoint(record->Points(call).second - 1), call);
        EXPECT_EQ(record->OwnPoints(call), (std::vector{record->Points(call)}));
    }
    // Each stroke on the drawing has its call, and the pixel of the second b's names it.
    EXPECT_EQ(Segments(drawn, 0, drawn.PointCount()), 2u);
    const DrawingRecord::Point a = drawn.PointAt(drawn.PointCount() - 2), b = drawn.PointAt(drawn.PointCount() - 1);
    EXPECT_EQ(CallAtPixel(*record, core.DrawingCanvas(), int((a.x + b.x) / 2), int((a.y + b.y) / 2)),
              std::optional<std::uint32_t>(4));
}

// A run that fails deep in the recursion leaves calls open; once it has ended they are closed
// where the run ended, each holding the strokes drawn up to there.
TEST(CallRecord, ARunThatFailsDeepInsideClosesItsOpenCalls)
{
    Workbench core;
    std::unique_ptr<CallRecord> record;
    ASSERT_EQ(core.RunProgram(u"lerne f n\n  Move 10\n  wenn n = 0\n    Move 1/n\n  ende\n  f n-1\nende\nf 3\n"_s, true,
                              &record)
                  .kind,
              ProgramOutcome::Kind::RunFailed);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->Size(), 5u);
    const std::uint64_t points = core.DrawingCanvas().Record().PointCount();
    for (std::uint32_t c = 0; c < record->Size(); ++c) {
        EXPECT_FALSE(record->IsOpen(c)) << c;
        EXPECT_EQ(record->At(c).end, record->Size()) << c;  // each held the failing call
        EXPECT_EQ(record->Points(c).second, points) << c;
    }
    EXPECT_EQ(record->OpenCall(), 0u);
}

TEST(CallRecord, ThePixelOfAStrokeNamesTheCallsThatDrewIt)
{
    // koch 2 300 from the centre, heading 0: the first stroke runs from x = 400 to 500 on
    // row 350, drawn by the first koch 0 inside the first koch 1.
    Workbench core;
    core.DrawingCanvas().Record().SetRecording(true);
    const std::unique_ptr<CallRecord> record = Recorded(core, kKochProcedure + u"koch 2 300\n"_s);
    EXPECT_EQ(record->CallsPerDepth(), (std::vector<std::uint64_t>{1, 1, 4, 16}));
    const std::optional<std::uint32_t> call = CallAtPixel(*record, core.DrawingCanvas(), 410, 350);
    ASSERT_TRUE(call.has_value());
    QStringList chain;
    for (const std::uint32_t c : record->Chain(*call))
        chain << record->Text(c);
    EXPECT_EQ(chain, (QStringList{u"Hauptprogramm"_s, u"koch  n = 2  l = 300  Zeile 14"_s,
                                  u"koch  n = 1  l = 100  Zeile 5"_s, u"koch  n = 0  l = 33,33  Zeile 5"_s}));
    // Beyond the line's end pixel (excluded by the line rule) and off the figure: no call.
    EXPECT_FALSE(CallAtPixel(*record, core.DrawingCanvas(), 10, 10).has_value());
    const std::optional<std::uint32_t> last = CallAtPixel(*record, core.DrawingCanvas(), 690, 350);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(*last, record->Size() - 1);  // the last koch 0 drew the curve's end
}

// The picture coloured by depth: every pixel a stroke of the run set has the colour of the
// depth of the call that drew it last (the main program 0, ast 2 at 1, ast 1 at 2, ast 0 at 3),
// every other pixel is the canvas's, and the canvas itself is left as it was.
TEST(CallRecord, DepthPictureColoursEachStrokeByItsCallsDepth)
{
    Workbench core;
    const std::unique_ptr<CallRecord> record = Recorded(core, kBranchingTree);
    const Canvas& canvas = core.DrawingCanvas();
    const QImage before = canvas.Image().copy();
    ASSERT_EQ(DeepestDrawingDepth(*record, canvas), 3);
    const QImage picture = DepthPicture(*record, canvas);
    EXPECT_EQ(canvas.Image(), before);
    ASSERT_EQ(picture.size(), before.size());
    std::vector<int> pixelsPerDepth(4, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const std::optional<std::uint32_t> call = CallAtPixel(*record, canvas, x, y);
            if (!call) {
                ASSERT_EQ(picture.pixel(x, y), before.pixel(x, y)) << x << ", " << y;
                continue;
            }
            const int depth = record->At(*call).depth;
            ++pixelsPerDepth[static_cast<std::size_t>(depth)];
            ASSERT_EQ(picture.pixel(x, y), DepthColour(depth, 3).rgb()) << x << ", " << y << " depth " << depth;
        }
    for (int depth = 0; depth < 4; ++depth)
        EXPECT_GT(pixelsPerDepth[static_cast<std::size_t>(depth)], 0) << depth;
    // Neighbouring depths differ clearly.
    for (int depth = 0; depth < 3; ++depth)
        EXPECT_NE(DepthColour(depth, 3).rgb(), DepthColour(depth + 1, 3).rgb());
}

// A wide pen's strokes are coloured over their whole width, not along a thin middle line.
TEST(CallRecord, DepthPictureColoursWideStrokesWhole)
{
    Workbench core;
    const QImage blank = core.DrawingCanvas().Image().copy();
    const std::unique_ptr<CallRecord> record =
        Recorded(core, u"Stiftbreite 5\nStiftfarbe rot\nwiederhole 4\n  Move 100\n  Turn 90\nende\n"_s);
    const QImage drawn = core.DrawingCanvas().Image();
    const QImage picture = DepthPicture(*record, core.DrawingCanvas());
    int stroke = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) == blank.pixel(x, y))
                continue;
            ++stroke;
            ASSERT_EQ(picture.pixel(x, y), DepthColour(0, 0).rgb()) << x << ", " << y;
        }
    EXPECT_GT(stroke, 4 * 100 * 4);  // the pen is wide
}

// The SVG coloured by depth: the same segments in the same order as the plain SVG, each
// stroke of the run in its call's depth's colour (as CallOfPoint tells), lines drawn before
// and after the run in their own colours even where they continue one of the run's polylines,
// and a legend naming every depth in its colour. Without known strokes there is no document.
TEST(CallRecord, DepthSvgColoursEachSegmentLikeThePicture)
{
    Workbench core;
    TTurtle& turtle = core.Turtle();
    turtle.SetPenColor(clRed);
    turtle.Turn(90);
    turtle.Move(40);  // the run's first stroke continues this red polyline
    turtle.Turn(-90);
    std::unique_ptr<CallRecord> record;
    ASSERT_EQ(core.RunProgram(kBranchingTree, false, &record).kind, ProgramOutcome::Kind::Finished);
    ASSERT_NE(record, nullptr);
    turtle.SetPenColor(clBlue);
    turtle.Move(-30);
    const Canvas& canvas = core.DrawingCanvas();
    const DrawingRecord& drawn = canvas.Record();
    ASSERT_EQ(DeepestDrawingDepth(*record, canvas), 3);

    const QByteArray plainSvg = WriteSvg(canvas);
    const QByteArray depthSvg = DepthSvg(*record, canvas);
    EXPECT_EQ(WriteSvg(canvas), plainSvg);  // a view: the drawing is untouched
    const SvgStrokes plain = StrokedSegments(plainSvg);
    const SvgStrokes coloured = StrokedSegments(depthSvg);
    ASSERT_TRUE(plain.wellFormed);
    ASSERT_TRUE(coloured.wellFormed) << depthSvg.toStdString();
    EXPECT_GT(coloured.paths, plain.paths);  // the polylines that change depth are split

    // The record's segments in drawing order, with the colour each should have.
    std::vector<QString> expected;
    const auto hex = [](RgbColour c) { return QColor::fromRgb(c).name(); };
    for (std::size_t k = 0; k < drawn.Polylines().size(); ++k)
        for (std::uint64_t p = drawn.Polylines()[k].first + 1; p < drawn.PolylineEnd(k); ++p) {
            const auto [first, end] = record->Points(0);
            const std::optional<std::uint32_t> call = p >= first && p < end ? record->CallOfPoint(p) : std::nullopt;
            expected.push_back(call ? DepthColour(record->At(*call).depth, 3).name()
                                    : hex(drawn.Polylines()[k].color));
        }
    ASSERT_EQ(plain.segments.size(), expected.size());
    ASSERT_EQ(coloured.segments.size(), expected.size());
    std::vector<int> perDepth(4, 0);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(coloured.segments[i].SameEnds(plain.segments[i])) << i;
        EXPECT_EQ(coloured.segments[i].colour, expected[i]) << i;
        for (int depth = 0; depth < 4; ++depth)
            perDepth[static_cast<std::size_t>(depth)] += expected[i] == DepthColour(depth, 3).name();
    }
    for (int depth = 0; depth < 4; ++depth)
        EXPECT_GT(perDepth[static_cast<std::size_t>(depth)], 0) << depth;
    EXPECT_EQ(coloured.segments.front().colour, hex(clRed));
    EXPECT_EQ(coloured.segments.back().colour, hex(clBlue));

    // The legend lists every depth beside a swatch of its colour.
    for (int depth = 0; depth < 4; ++depth) {
        const QByteArray row = "fill=\"" + DepthColour(depth, 3).name().toUtf8() + "\"/><text x=\"36\" y=\"";
        EXPECT_TRUE(depthSvg.contains(row)) << depth;
        EXPECT_TRUE(depthSvg.contains(">" + DepthLabel(depth).toUtf8() + "</text>")) << depth;
    }
    EXPECT_TRUE(depthSvg.contains("Tiefe 0 (Hauptprogramm)"));

    Workbench unrecorded;
    unrecorded.DrawingCanvas().Record().SetRecording(false);
    const std::unique_ptr<CallRecord> unknown = Recorded(unrecorded, kBranchingTree);
    EXPECT_FALSE(unknown->StrokesKnown());
    EXPECT_TRUE(DepthSvg(*unknown, unrecorded.DrawingCanvas()).isEmpty());

    // Recording, but the drawing holds a shape its record cannot describe (drawn not-xor).
    Workbench incomplete;
    Canvas& notXor = incomplete.DrawingCanvas();
    notXor.SetPenMode(TPenMode::NotXor);
    notXor.Rectangle(10, 10, 50, 50);
    notXor.SetPenMode(TPenMode::Copy);
    ASSERT_FALSE(notXor.Record().Complete());
    std::unique_ptr<CallRecord> partly;
    ASSERT_EQ(incomplete.RunProgram(kBranchingTree, false, &partly).kind, ProgramOutcome::Kind::Finished);
    EXPECT_FALSE(partly->StrokesKnown());
    EXPECT_TRUE(DepthSvg(*partly, notXor).isEmpty());
}

TEST(CallRecord, JsonHoldsTheWholeTree)
{
    Workbench core;
    const std::unique_ptr<CallRecord> record = Recorded(core, kBranchingTree);
    const QJsonDocument json = QJsonDocument::fromJson(CallTreeJson(*record));
    ASSERT_TRUE(json.isObject());
    const QJsonObject root = json.object();
    EXPECT_EQ(root[u"name"_s].toString(), u"Hauptprogramm"_s);
    const QJsonObject ast2 = root[u"children"_s].toArray().at(0).toObject();
    EXPECT_EQ(ast2[u"values"_s].toObject()[u"n"_s].toDouble(), 2);
    EXPECT_EQ(ast2[u"line"_s].toInt(), 15);
    const QJsonArray ast1 = ast2[u"children"_s].toArray();
    ASSERT_EQ(ast1.size(), 2);
    EXPECT_EQ(ast1.at(1).toObject()[u"line"_s].toInt(), 7);
    EXPECT_EQ(ast1.at(1).toObject()[u"children"_s].toArray().size(), 2);
    EXPECT_TRUE(CallTreeSvg(*record).contains("ast  n = 1  l = 50  Zeile 7"));
}

TEST(CallRecord, BeyondItsBoundKeepsCountsPerDepth)
{
    Workbench core;
    CheckResult checked = CheckProgram(kKochProcedure + u"koch 3 300\nkoch 1 30\n"_s, &BuiltInFigures());
    ASSERT_TRUE(checked.Ok());
    const auto program = std::make_shared<const Program>(std::move(checked.program));
    CallRecord record(program, core.DrawingCanvas(), 10);
    Interpreter run(*program, core.Turtle(), &BuiltInFigures());
    run.SetCallLog(&record);
    ASSERT_EQ(run.Run(), Interpreter::Status::Finished);
    record.Finish();
    EXPECT_FALSE(record.Complete());
    EXPECT_EQ(record.Size(), 10u);
    EXPECT_EQ(record.CallsPerDepth(), (std::vector<std::uint64_t>{1, 2, 8, 16, 64}));
    // The calls kept form a tree whose ends all lie within the record.
    for (std::size_t c = 0; c < record.Size(); ++c) {
        EXPECT_LE(record.At(c).end, record.Size());
        EXPECT_GT(record.At(c).end, c);
    }
    const QJsonDocument json = QJsonDocument::fromJson(CallTreeJson(record));
    EXPECT_TRUE(json.object()[u"unvollständig"_s].toBool());
}

// Calls and values fill several of the record's blocks (a block holds 65 536 calls or 262 144
// values); three values per call leave the end of each values block unused. Every call keeps
// its own values across those seams, and a restarted record reuses its blocks without
// keeping anything of the last run.
TEST(CallRecord, ValuesStayWithTheirCallsAcrossBlocks)
{
    Workbench core;
    CheckResult checked = CheckProgram(
        u"lerne p a b c\nende\nsetze i = 0\nwiederhole 100000\n  setze i = i + 1\n  p i 2*i -i\nende\n"_s,
        &BuiltInFigures());
    ASSERT_TRUE(checked.Ok()) << checked.errors.join(u'\n').toStdString();
    const auto program = std::make_shared<const Program>(std::move(checked.program));
    CallRecord record(program, core.DrawingCanvas());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        record.Restart(program);
        Interpreter interpreter(*program, core.Turtle(), &BuiltInFigures());
        interpreter.SetCallLog(&record);
        ASSERT_EQ(interpreter.Run(), Interpreter::Status::Finished);
        record.Finish();
        ASSERT_EQ(record.Size(), 100001u);
        for (std::uint32_t c : {1u, 65535u, 65536u, 65537u, 87381u, 87382u, 87383u, 100000u}) {
            SCOPED_TRACE(c);
            const auto values = record.Values(c);
            ASSERT_EQ(values.size(), 3u);
            EXPECT_EQ(values[0].second, c);
            EXPECT_EQ(values[1].second, 2.0 * c);
            EXPECT_EQ(values[2].second, -double(c));
        }
    }
}

TEST(CallRecord, AtAPauseTheOpenCallsAreTheCallStack)
{
    // Paused anywhere in the recursion, the tree's open path is the call stack: the same
    // procedures with the same values, outermost first.
    Workbench core;
    RunSession run(core);
    TestClock clock(core.Session(), 0ns);
    struct Host : RunSession::Host {
        std::function<void()> onWait;
        void Show(const RunSession&) override {}
        void Wait(std::optional<std::chrono::nanoseconds>) override { onWait(); }
        void Wake() override {}
    } host;
    run.SetHost(&host);
    run.SetSpeed(RunSession::Speed::Einzelschritt);
    int pauses = 0;
    host.onWait = [&] {
        const CallRecord* record = run.Calls();
        ASSERT_NE(record, nullptr);
        const std::vector<std::uint32_t> path = record->Chain(record->OpenCall());
        const std::vector<RunSession::Frame>& stack = run.CallStack();
        ASSERT_EQ(path.size(), stack.size());
        for (std::size_t k = 0; k < path.size(); ++k) {
            EXPECT_EQ(record->Name(path[k]), stack[k].procedure);
            const auto values = record->Values(path[k]);
            ASSERT_LE(values.size(), stack[k].values.size());
            for (std::size_t v = 0; v < values.size(); ++v) {
                EXPECT_EQ(values[v].first, stack[k].values[v].first);
                EXPECT_EQ(std::optional<double>(values[v].second), stack[k].values[v].second);
            }
        }
        ++pauses;
        run.Order(RunSession::Command::StepInto);
    };
    run.Start(kKochProcedure + u"koch 2 300\n"_s, RunSession::Command::StepInto);
    EXPECT_EQ(run.LastSummary().ending, RunSession::Ending::Finished);
    EXPECT_GT(pauses, 80);  // every statement of the 21 calls
    run.SetHost(nullptr);
}

}  // namespace
