// The run session without a widget: where a stepped run pauses and what its call stack holds,
// the pace of a watched run on a clock the test moves, pausing at every speed without a
// statement too many, the summary less the pauses, the call stack after a stop and after a
// run-time error, and the clean start as one action that replays.
#include "DrawingSession.h"
#include "History.h"
#include "RunSession.h"
#include "ScriptReader.h"
#include "ScriptRunner.h"
#include "TestClock.h"
#include "Workbench.h"
#include "WorkbenchView.h"

#include "TestPrograms.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Command = RunSession::Command;
using Speed = RunSession::Speed;


const QString kKoch = kKochProcedure + u"koch %1 300\n"_s;  // 14

// A host as a window lends it, with the test's clock: a wait moves the clock to its end and
// then asks the test for a command.
class TestHost : public RunSession::Host {
public:
    TestHost(RunSession& run, TestClock& clock)
        : run_(run)
        , clock_(clock)
    {
        run.SetHost(this);
    }
    ~TestHost() override { run_.SetHost(nullptr); }

    void Show(const RunSession& run) override
    {
        ++shows;
        if (run.Paused())
            pauses.push_back(run.ExecutingLine());
    }
    void Wait(std::optional<std::chrono::nanoseconds> until) override
    {
        ++waits;
        if (until)
            clock_.AdvanceTo(*until);
        if (onWait)
            onWait(run_.Paused());
    }
    void Wake() override {}

    std::function<void(bool paused)> onWait;
    std::vector<int> pauses;  // the line shown at each pause
    int shows = 0;
    int waits = 0;

private:
    RunSession& run_;
    TestClock& clock_;
};

// A window for the core's drawing session that lets a test act while a run draws.
class PollingView : public WorkbenchView {
public:
    void ShowTitle(const QString&) override {}
    void ShowBusy(bool) override {}
    void ShowDrawing(bool) override {}
    void ShowForm() override {}
    void ProcessEvents() override
    {
        if (onEvents)
            onEvents();
    }
    void Close() override {}
    std::function<void()> onEvents;
};

class RunSessionTest : public ::testing::Test {
protected:
    RunSessionTest()
        : clock(core.Session(), 0ns)
        , host(run, clock)
    {
        core.SetDecimalSeparator(u',');
        run.SetCleanStart(false);
    }

    // Starts with `first` and answers every pause with the next of `commands` (then Stop).
    std::vector<int> Pauses(const QString& source, std::vector<Command> commands, Command first = Command::StepInto)
    {
        std::size_t next = 0;
        host.onWait = [&](bool paused) {
            if (paused)
                run.Order(next < commands.size() ? commands[next++] : Command::Stop);
        };
        host.pauses.clear();
        EXPECT_EQ(run.Start(source, first), RunSession::StartResult::Ran);
        host.onWait = nullptr;
        return host.pauses;
    }

    Workbench core;
    RunSession run{core};
    TestClock clock;
    TestHost host;
};

TEST_F(RunSessionTest, StepsPauseOnTheStatementsThatRun)
{
    struct Case {
        std::vector<Command> commands;
        std::vector<int> lines;
        std::uint64_t moves;  // drawn when the commands are used up and the run stops
    };
    const Case cases[] = {
        // Into every call: f 0 skips its block; each call returns at its `ende`.
        {std::vector<Command>(50, Command::StepInto), {7, 2, 3, 4, 2, 3, 4, 2, 6, 6, 6}, 2},
        // Over the whole recursion from the main program.
        {{Command::StepOver, Command::StepOver}, {7}, 2},
        // Into f 2, over its call of f 1 (which draws one stroke), then out.
        {{Command::StepInto, Command::StepInto, Command::StepInto, Command::StepOver, Command::StepOut},
         {7, 2, 3, 4, 6},
         2},
        // Pause and Continue at Einzelschritt step on; a Pause while paused does nothing.
        {{Command::Pause, Command::StepInto}, {7, 7, 2}, 0},
    };
    run.SetSpeed(Speed::Einzelschritt);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        const std::uint64_t before = core.Turtle().MoveCount();
        EXPECT_EQ(Pauses(kCountDown, c.commands), c.lines);
        EXPECT_EQ(core.Turtle().MoveCount() - before, c.moves);
    }
}

TEST_F(RunSessionTest, CallStackAtAPauseHoldsEachCallWithItsValuesAndLine)
{
    std::vector<RunSession::Frame> stack;
    run.SetSpeed(Speed::Einzelschritt);
    host.onWait = [&](bool) {
        if (run.CallStack().size() == 4 && stack.empty())
            stack = run.CallStack();
        run.Order(stack.empty() ? Command::StepInto : Command::Stop);
    };
    run.Start(kKoch.arg(3), Command::StepInto);
    ASSERT_EQ(stack.size(), 4u);
    const std::vector<RunSession::Frame> want = {
        {u"Hauptprogramm"_s, 14, {}},
        {u"koch"_s, 5, {{u"n"_s, 3.0}, {u"l"_s, 300.0}}},
        {u"koch"_s, 5, {{u"n"_s, 2.0}, {u"l"_s, 100.0}}},
    };
    EXPECT_EQ(std::vector(stack.begin(), stack.begin() + 3), want);
    EXPECT_EQ(stack[3].Text(), u"koch  n = 1  l = 33,33  Zeile 2"_s);
    EXPECT_EQ((RunSession::Frame{u"f"_s, 9, {{u"x"_s, -0.001}, {u"y"_s, std::nullopt}, {u"z"_s, 2.5e12}}}).Text(),
              u"f  x = 0  y = –  z = 2,5E+12  Zeile 9"_s);
    // Stopped: the calls are gone with the run.
    EXPECT_EQ(run.LastSummary().ending, RunSession::Ending::Stopped);
    EXPECT_TRUE(run.CallStack().empty());
    EXPECT_EQ(run.ExecutingLine(), 0);
}

TEST_F(RunSessionTest, DefaultPaceDrawsKochFourWithinSecondsShownOncePerFrame)
{
    // Schnell is the default speed: Koch 4 (256 strokes, 1 365 statements) in a few seconds
    // of the clock, the screen shown once per display frame, not once per statement.
    ASSERT_EQ(run.GetSpeed(), Speed::Schnell);
    const std::chrono::nanoseconds start = clock.Time();
    ASSERT_EQ(run.Start(kKoch.arg(4)), RunSession::StartResult::Ran);
    const std::chrono::nanoseconds took = clock.Time() - start;
    EXPECT_EQ(run.LastSummary().ending, RunSession::Ending::Finished);
    EXPECT_EQ(run.LastSummary().strokes, 256u);
    EXPECT_GT(took, 2s);
    EXPECT_LT(took, 5s);
    EXPECT_EQ(run.LastSummary().runningTime, took);
    // Each frame runs the statements due in it: about 6.7 at 2,5 ms a statement.
    const auto frames = took / RunSession::kFrame;
    EXPECT_LE(host.shows, frames + 2);
    EXPECT_GE(host.shows, frames - 2);
    EXPECT_GT(run.Steps(), 6u * static_cast<std::uint64_t>(host.shows));

    // Langsam shows every statement, one at a time.
    run.SetSpeed(Speed::Langsam);
    host.shows = 0;
    const std::chrono::nanoseconds slowStart = clock.Time();
    run.Start(kCountDown);
    EXPECT_EQ(run.Steps(), 11u);
    EXPECT_EQ(clock.Time() - slowStart, 11 * RunSession::kSlowStatement);
    EXPECT_EQ(host.shows, 12);  // before each statement, and once at the end
}

TEST_F(RunSessionTest, PauseStopsBeforeTheNextStatementAtEverySpeed)
{
    for (const Speed speed : {Speed::Schnell, Speed::Langsam}) {
        SCOPED_TRACE(static_cast<int>(speed));
        run.SetSpeed(speed);
        std::uint64_t stepsAtOrder = 0;
        std::uint64_t stepsAtPause = 0;
        int lineAtOrder = 0;
        int lineAtPause = 0;
        host.onWait = [&](bool paused) {
            if (paused) {
                stepsAtPause = run.Steps();
                lineAtPause = run.ExecutingLine();
                run.Order(Command::Stop);
            } else if (run.Steps() >= 20 && stepsAtOrder == 0) {
                stepsAtOrder = run.Steps();
                lineAtOrder = run.ExecutingLine();
                run.Order(Command::Pause);
            }
        };
        run.Start(kKoch.arg(3));
        EXPECT_EQ(stepsAtPause, stepsAtOrder);
        EXPECT_EQ(lineAtPause, lineAtOrder);
        EXPECT_NE(lineAtPause, 0);
    }
}

TEST_F(RunSessionTest, PauseAtSofortLeavesTheRunWhereItGoesOnUnchanged)
{
    // F6 while the program runs in one go: the run pauses at a loop round or a call, shows
    // where it is, and goes on to the same picture and the same count of turtle commands.
    const QString source = kKoch.arg(5) + u"wiederhole 200\n  Turn 1\nende\n"_s;
    Workbench plain;
    ASSERT_EQ(plain.RunProgram(source).kind, ProgramOutcome::Kind::Finished);

    PollingView view;
    core.Session().SetView(&view);
    TestClock ticking(core.Session(), 20ms);  // every poll of the turtle processes events
    run.SetSpeed(Speed::Sofort);
    int polls = 0;
    view.onEvents = [&] {
        if (++polls == 3)
            run.Order(Command::Pause);
    };
    std::vector<std::uint64_t> movesAtPause;
    host.onWait = [&](bool paused) {
        ASSERT_TRUE(paused);
        movesAtPause.push_back(core.Turtle().MoveCount());
        EXPECT_NE(run.ExecutingLine(), 0);
        EXPECT_FALSE(run.CallStack().empty());
        run.Order(Command::Continue);
    };
    run.Start(source);
    core.Session().SetView(nullptr);
    ASSERT_EQ(movesAtPause.size(), 1u);
    EXPECT_GT(movesAtPause[0], 0u);
    EXPECT_LT(movesAtPause[0], 1024u);
    EXPECT_EQ(run.LastSummary().ending, RunSession::Ending::Finished);
    EXPECT_EQ(core.DrawingCanvas().Image(), plain.DrawingCanvas().Image());
    EXPECT_EQ(core.Turtle().CommandsBegun(), plain.Turtle().CommandsBegun());
    EXPECT_EQ(StateText(core), StateText(plain));
}

TEST_F(RunSessionTest, SlowMotionDepthRunsDeeperCallsWhole)
{
    // Watched, the run shows each statement at a depth up to the chosen one; a call from there
    // draws its whole sub-figure in one step. F6 then pauses it, F5 goes on.
    struct Case {
        int depth;
        std::vector<int> lines;            // the first lines shown
        std::vector<std::uint64_t> moves;  // drawn when each of them is shown
    };
    const Case cases[] = {
        {1, {14, 2, 5, 6, 7, 8}, {0, 0, 0, 16, 16, 32}},
        {2, {14, 2, 5, 2, 5, 6, 7}, {0, 0, 0, 0, 0, 4, 4}},
    };
    run.SetSpeed(Speed::Langsam);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        run.SetSlowMotionDepth(c.depth);
        std::vector<int> lines;
        std::vector<std::uint64_t> moves;
        std::size_t deepest = 0;
        bool pausedByF6 = false;
        const std::uint64_t before = core.Turtle().MoveCount();
        host.onWait = [&](bool paused) {
            if (paused) {
                pausedByF6 = true;
                run.Order(Command::Continue);
                return;
            }
            if (lines.size() < c.lines.size()) {
                lines.push_back(run.ExecutingLine());
                moves.push_back(core.Turtle().MoveCount() - before);
                if (lines.size() == c.lines.size())
                    run.Order(Command::Pause);
            }
            deepest = std::max(deepest, run.CallStack().size() - 1);
        };
        run.Start(kKoch.arg(3));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(moves, c.moves);
        EXPECT_TRUE(pausedByF6);
        EXPECT_EQ(deepest, static_cast<std::size_t>(c.depth));
        EXPECT_EQ(core.Turtle().MoveCount() - before, 64u);
        EXPECT_TRUE(run.LastSummary().Text().startsWith(u"fertig: 64 Striche, 85 Aufrufe, größte Tiefe 4"_s));
    }
}

TEST_F(RunSessionTest, SummaryLeavesOutPausedTime)
{
    run.SetSpeed(Speed::Einzelschritt);
    host.onWait = [&](bool) {
        clock.AdvanceTo(clock.Time() + 10s);  // the learner thinks before each step
        run.Order(Command::StepInto);
    };
    run.Start(kCountDown, Command::StepInto);
    EXPECT_EQ(run.LastSummary().ending, RunSession::Ending::Finished);
    EXPECT_EQ(run.LastSummary().runningTime, 0ns);
    EXPECT_EQ(run.LastSummary().Text(), u"fertig: 2 Striche, 3 Aufrufe, größte Tiefe 3, 0 ms"_s);

    // At Langsam the waits between statements are running time.
    run.SetSpeed(Speed::Langsam);
    host.onWait = nullptr;
    run.Start(kCountDown);
    EXPECT_EQ(run.LastSummary().runningTime, 11 * RunSession::kSlowStatement);
}

TEST_F(RunSessionTest, RunTimeErrorKeepsTheCallsThatLedToIt)
{
    run.SetSpeed(Speed::Sofort);
    run.Start(u"lerne tief n\n  Move 1\n  tief n+1\nende\ntief 1\n"_s);
    const RunSession::Summary& summary = run.LastSummary();
    ASSERT_EQ(summary.ending, RunSession::Ending::Failed);
    EXPECT_EQ(summary.errorLine, 3);
    EXPECT_TRUE(summary.error.startsWith(u"Zeile 3: Rekursion zu tief"_s)) << summary.error.toStdString();
    EXPECT_TRUE(summary.Text().startsWith(u"Fehler: Zeile 3"_s));
    const std::vector<RunSession::Frame>& stack = run.CallStack();
    ASSERT_EQ(stack.size(), static_cast<std::size_t>(kMaxCallDepth) + 1);
    EXPECT_EQ(stack.front(), (RunSession::Frame{u"Hauptprogramm"_s, 5, {}}));
    EXPECT_EQ(stack[1], (RunSession::Frame{u"tief"_s, 3, {{u"n"_s, 1.0}}}));
    EXPECT_EQ(stack.back(), (RunSession::Frame{u"tief"_s, 3, {{u"n"_s, double(kMaxCallDepth)}}}));
    EXPECT_EQ(run.ExecutingLine(), 0);
    EXPECT_FALSE(run.Running());
}

TEST_F(RunSessionTest, CommandsActOnlyWhereTheyCan)
{
    struct Case {
        Command command;
        bool idle, running, paused;
    };
    const Case cases[] = {
        {Command::Continue, true, false, true}, {Command::Pause, false, true, false},
        {Command::StepInto, true, false, true}, {Command::StepOver, true, false, true},
        {Command::StepOut, false, false, true}, {Command::Stop, false, true, true},
    };
    std::vector<std::vector<bool>> seen;  // idle, running, paused for each case
    for (const Case& c : cases)
        seen.push_back({run.Acts(c.command)});
    run.SetSpeed(Speed::Langsam);
    host.onWait = [&](bool paused) {
        for (std::size_t i = 0; i < std::size(cases); ++i)
            if (seen[i].size() == (paused ? 2u : 1u))
                seen[i].push_back(run.Acts(cases[i].command));
        run.Order(paused ? Command::Stop : Command::Pause);
    };
    run.Start(kCountDown);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i], (std::vector<bool>{cases[i].idle, cases[i].running, cases[i].paused}));
    }
    EXPECT_FALSE(run.Acts(Command::Stop));
}

TEST_F(RunSessionTest, CleanStartIsPartOfTheOneActionAndReplays)
{
    run.SetSpeed(Speed::Sofort);
    core.SetField(ScriptControl::MoveField, u"50"_s);
    core.Click(ScriptControl::MoveButton);
    core.SetField(ScriptControl::TurnField, u"30"_s);
    core.Click(ScriptControl::TurnButton);
    const QImage before = core.DrawingCanvas().Image().copy();
    const QString program = u"Move 40\nTurn 90\nMove 20\n"_s;

    for (const bool clean : {true, false}) {
        SCOPED_TRACE(clean);
        run.SetCleanStart(clean);
        run.Start(program);
        // The same program on a fresh workbench: the clean start's picture; drawn on: not.
        Workbench fresh;
        fresh.RunProgram(program);
        EXPECT_EQ(core.DrawingCanvas().Image() == fresh.DrawingCanvas().Image(), clean);
        EXPECT_EQ(core.Turtle().GetX() == fresh.Turtle().GetX(), clean);

        // The session's line replays to the same pixels and state.
        const QString script = core.SessionScript();
        EXPECT_TRUE(script.contains(clean ? u"\nProgrammNeu: \"Move 40"_s : u"\nProgramm: \"Move 40"_s));
        Workbench replay;
        replay.SetDecimalSeparator(u',');
        const ScriptReadResult read = ReadScript(script.toUtf8());
        ASSERT_TRUE(read.Ok());
        RunScript(replay, read.actions, [](const QString&) {});
        EXPECT_EQ(replay.DrawingCanvas().Image(), core.DrawingCanvas().Image());
        EXPECT_EQ(StateText(replay), StateText(core));

        // One undo step takes the whole run back, the clean start with it.
        EXPECT_EQ(core.UndoHistory().UndoName(), u"Programm"_s);
        core.Undo();
        EXPECT_EQ(core.DrawingCanvas().Image(), before);
    }
    // A program with errors changes nothing, also with the clean start.
    run.SetCleanStart(true);
    EXPECT_EQ(run.Start(u"Moev 10\n"_s), RunSession::StartResult::HasErrors);
    EXPECT_EQ(run.Errors().size(), 1);
    EXPECT_EQ(core.DrawingCanvas().Image(), before);
}

// The editor's run acts on the window too, step by step: at a pause the background list and
// the turtle box show what the run has done so far and the pen is the run's; the run's end
// (here a stop) gives the style back, and one undo takes the window's changes back with the
// drawing. A background the list does not offer is an error before the run.
TEST_F(RunSessionTest, SteppedWindowStatementsShowAtPausesAndUndoAsOne)
{
    const QImage before = core.DrawingCanvas().Image().copy();
    const QString program = u"Hintergrund gelb\nZeigen\nStiftbreite 7\nMove 40\nVerbergen\nMove 40\n"_s;
    std::vector<std::pair<int, int>> seen;  // the list's entry and the pen's width at each pause
    std::vector<bool> shown;
    int pause = 0;
    host.onWait = [&](bool paused) {
        if (!paused)
            return;
        seen.emplace_back(core.Form().List(ScriptControl::BackgroundList).index, core.Turtle().GetPenWidth());
        shown.push_back(core.Form().Box(ScriptControl::ShowTurtleBox));
        run.Order(++pause < 5 ? Command::StepInto : Command::Stop);
    };
    ASSERT_EQ(run.Start(program, Command::StepInto), RunSession::StartResult::Ran);
    host.onWait = nullptr;
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 1}, {2, 1}, {2, 1}, {2, 7}, {2, 7}}));
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(run.LastSummary().ending, RunSession::Ending::Stopped);
    EXPECT_EQ(core.Turtle().GetPenWidth(), 1);
    EXPECT_EQ(core.DrawingCanvas().Pixel(5, 5), clYellow);
    EXPECT_TRUE(core.Turtle().IsVisible());

    EXPECT_EQ(core.UndoHistory().UndoName(), u"Programm"_s);
    core.Undo();
    EXPECT_EQ(core.DrawingCanvas().Image(), before);
    EXPECT_EQ(core.Form().List(ScriptControl::BackgroundList).index, 0);
    EXPECT_FALSE(core.Form().Box(ScriptControl::ShowTurtleBox));
    EXPECT_FALSE(core.Turtle().IsVisible());

    EXPECT_EQ(run.Start(u"Hintergrund Blau\n"_s), RunSession::StartResult::HasErrors);
    ASSERT_EQ(run.Errors().size(), 1);
    EXPECT_TRUE(run.Errors()[0].contains(u"möglich sind weiß, aqua, gelb, lindgrün."_s)) << run.Errors()[0].toStdString();
}

// The record's strokes stay pointed at while they are on the drawing: a later action and its
// undo leave them there; undoing the run, clearing, a new background, or the undo of a clean
// start's clearing take them away, and a redo does not make the old record current again.
TEST_F(RunSessionTest, RecordBelongsToAnOlderDrawingOnceItsStrokesAreGone)
{
    const struct {
        const char* name;
        bool cleanStart;
        std::function<void(Workbench&)> after;
        bool onDrawing;
    } cases[] = {
        {"nichts", false, [](Workbench&) {}, true},
        {"Move danach", false, [](Workbench& c) { c.Click(ScriptControl::MoveButton); }, true},
        {"Move danach, rückgängig",
         false,
         [](Workbench& c) {
             c.Click(ScriptControl::MoveButton);
             c.Undo();
         },
         true},
        {"Lauf rückgängig", false, [](Workbench& c) { c.Undo(); }, false},
        {"Lauf rückgängig und wiederhergestellt",
         false,
         [](Workbench& c) {
             c.Undo();
             c.Redo();
         },
         false},
        {"sauberer Start rückgängig", true, [](Workbench& c) { c.Undo(); }, false},
        {"Löschen", false, [](Workbench& c) { c.Click(ScriptControl::ClearButton); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core.Click(ScriptControl::ClearButton);
        core.Click(ScriptControl::MoveButton);  // something before the run
        run.SetSpeed(Speed::Sofort);
        run.SetCleanStart(c.cleanStart);
        ASSERT_EQ(run.Start(kKoch.arg(2)), RunSession::StartResult::Ran);
        ASSERT_TRUE(run.CallsOnDrawing());
        c.after(core);
        EXPECT_EQ(run.CallsOnDrawing(), c.onDrawing);
    }
}

}  // namespace

