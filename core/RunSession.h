// RunSession: a program run that a learner watches and controls (the program editor's run).
//
// It checks a program and runs it as one action of the workbench (one undo step, one session
// line, whatever way the run ends), at a pace the learner chooses:
// - Sofort: in one go, as fast as the interpreter runs, the drawing shown as it grows;
// - Schnell: like a pen, kFastStatement per statement (a Koch curve of depth 4, about 1 400
//   statements, in about 3.5 s), the executing line and the calls shown once per display frame;
// - Langsam: kSlowStatement per statement, slow enough to read each line;
// - Einzelschritt: paused after every statement.
// At every speed the run can be paused (at Sofort it leaves at its next loop round or call),
// stepped into, over and out of calls, continued and stopped. "Zeitlupe bis Tiefe" lets calls
// deeper than a depth run whole at full speed while the outer ones are watched.
//
// What the run shows (the executing line, the call stack with each call's values, the summary
// with the running time less the pauses) is data here; the editor only displays it, and tests
// read it without a widget. The window lends the run a Host: it waits for the learner's next
// command (running its event loop) and shows the run's state. Time comes from the drawing
// session's clock, which a test sets, so no test depends on the machine's speed.
//
// At a pause the panel's start-point fields and status labels show where the turtle is, and
// Paused() tells the window to show the turtle there even with "Turtle zeigen" off (a view: the
// canvas is not touched).
#pragma once

#include "CallRecord.h"
#include "Interpreter.h"
#include "ProgramRun.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Workbench;
class TTurtle;

class RunSession {
public:
    enum class Speed : std::uint8_t { Sofort, Schnell, Langsam, Einzelschritt };
    // What the learner asks of a run (the editor's buttons and their keys F5 to F8, Esc).
    enum class Command : std::uint8_t { None, Continue, Pause, StepInto, StepOver, StepOut, Stop };
    // How the last run ended.
    enum class Ending : std::uint8_t { None, Finished, Stopped, Failed };

    static constexpr std::chrono::nanoseconds kFastStatement = std::chrono::microseconds(2500);
    static constexpr std::chrono::nanoseconds kSlowStatement = std::chrono::milliseconds(400);
    // How often a watched run is shown: once per frame of a 60 Hz display.
    static constexpr std::chrono::nanoseconds kFrame = std::chrono::microseconds(16667);

    // One active call: the procedure ("Hauptprogramm" for the main program), the line it runs
    // or whose call it waits for, its parameters and then the variables it has set.
    struct Frame {
        QString procedure;
        int line = 0;
        std::vector<std::pair<QString, std::optional<double>>> values;
        // As the call stack shows it: "koch  n = 1  l = 33,33  Zeile 5".
        QString Text() const;
        bool operator==(const Frame&) const = default;
    };

    struct Summary {
        Ending ending = Ending::None;
        std::uint64_t strokes = 0;  // Move commands of the run
        std::uint64_t calls = 0;
        int deepestDepth = 0;
        std::chrono::nanoseconds runningTime{0};  // from start to end, less the pauses
        QString error;  // a failed run's "Zeile K: …"
        int errorLine = 0;
        // "fertig: 64 Striche, 85 Aufrufe, größte Tiefe 4, 12 ms", "abgebrochen: …", "Fehler: …".
        QString Text() const;
    };

    // What the window lends a run.
    class Host {
    public:
        virtual ~Host() = default;
        // Shows the run as it is now: at every pause, and once per frame while it is watched.
        virtual void Show(const RunSession& run) = 0;
        // Waits until the clock reaches `until` (without end when there is none) or until Wake
        // is called; meanwhile the learner's commands come through Order.
        virtual void Wait(std::optional<std::chrono::nanoseconds> until) = 0;
        // Ends a Wait under way (Order calls it).
        virtual void Wake() = 0;
    };

    explicit RunSession(Workbench& core);
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    void SetHost(Host* host) { host_ = host; }
    void SetSpeed(Speed speed) { speed_ = speed; }
    Speed GetSpeed() const { return speed_; }
    // Calls deeper than this run whole at full speed when watched (0: every depth is watched).
    void SetSlowMotionDepth(int depth) { slowMotionDepth_ = depth; }
    int SlowMotionDepth() const { return slowMotionDepth_; }
    // Whether a run begins on a cleared drawing with the turtle at home (pen down, heading 0).
    void SetCleanStart(bool clean) { cleanStart_ = clean; }
    bool CleanStart() const { return cleanStart_; }

    enum class StartResult : std::uint8_t { Ran, HasErrors, Busy };
    // Checks `source` and runs it; returns when the run has ended. `first` Continue runs at the
    // speed; StepInto and StepOver begin paused at the first statement. Nothing runs where the
    // program has errors (Errors()) or the workbench is busy.
    StartResult Start(const QString& source, Command first = Command::Continue);
    // The learner's command for the run under way; it acts before the next statement runs.
    void Order(Command command);
    // Whether a command would act now (for enabling its button).
    bool Acts(Command command) const;

    bool Running() const { return running_; }
    bool Paused() const { return running_ && paused_; }
    // The line of the statement that runs next, while the run is shown (0 at Sofort and idle).
    int ExecutingLine() const { return line_; }
    // The active calls, outermost first: at a pause and while watched; empty after a run that
    // finished or was stopped; the calls at the failing statement after a run-time error.
    const std::vector<Frame>& CallStack() const { return frames_; }
    const Summary& LastSummary() const { return summary_; }
    const QStringList& Errors() const { return errors_; }
    // The record of every call of the run under way or of the last one (null before the
    // first run, or where recording is off).
    const CallRecord* Calls() const { return record_.get(); }
    void SetRecordCalls(bool record) { recordCalls_ = record; }
    // The lines the run under way or the last one wrote with `schreibe`: the first
    // kMaxOutputLines of them, then one line saying how many more there were.
    static constexpr qsizetype kMaxOutputLines = 10000;
    const QStringList& Output() const { return output_; }
    // Whether the strokes of the record's run are still on the drawing: during the run, and
    // after it until an undo takes them away, the drawing is cleared or filled, or another
    // picture is put in its place (the record then belongs to an older drawing).
    bool CallsOnDrawing() const;
    // Statements (steps) run since the run began, for tests of the pace.
    std::uint64_t Steps() const { return steps_; }

private:
    struct Run;
    void Drive(TTurtle& turtle, const std::shared_ptr<const Program>& program, ProgramContext& context);
    void Write(const QString& line);
    void Capture(const Interpreter& run);
    void ShowPaused(const Interpreter& run);
    std::chrono::nanoseconds Now() const;
    Command Take();
    // Waits through the host; returns the command given meanwhile (Stop where a stop was asked
    // for elsewhere, None where the time ran out).
    Command WaitForCommand(std::optional<std::chrono::nanoseconds> until);

    Workbench& core_;
    Host* host_ = nullptr;
    Speed speed_ = Speed::Schnell;
    int slowMotionDepth_ = 0;
    bool cleanStart_ = true;

    bool running_ = false;
    bool paused_ = false;
    bool inRun_ = false;  // Interpreter::Run is under way (a pause must ask it to leave)
    Command pending_ = Command::None;
    Interpreter* interpreter_ = nullptr;
    int line_ = 0;
    std::vector<Frame> frames_;
    Summary summary_;
    QStringList errors_;
    std::uint64_t steps_ = 0;
    QStringList output_;
    std::uint64_t outputDropped_ = 0;
    bool recordCalls_ = true;
    std::unique_ptr<CallRecord> record_;
};
