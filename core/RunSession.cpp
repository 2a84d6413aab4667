// RunSession: a watched and controlled program run (see the header).
#include "RunSession.h"

#include "CallRecord.h"
#include "Canvas.h"

#include "DrawingSession.h"
#include "ProgramFigures.h"
#include "Workbench.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Formats a count with German digit grouping; only exactly 1 takes the singular, so 0 gives "0
// Striche".
QString Counted(std::uint64_t n, const QString& one, const QString& many)
{
    return QLocale(QLocale::German).toString(static_cast<qulonglong>(n)) + u' ' + (n == 1 ? one : many);
}

}  // namespace

QString RunSession::Frame::Text() const
{
    return CallText(procedure, values, line);
}

QString RunSession::Summary::Text() const
{
    // The cast cuts off fractions: a run of 999 µs shows as 0 ms.
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(runningTime).count();
    const QString counts = Counted(strokes, u"Strich"_s, u"Striche"_s) + u", "_s +
                           Counted(calls, u"Aufruf"_s, u"Aufrufe"_s) + u", größte Tiefe "_s +
                           QString::number(deepestDepth) + u", "_s + QLocale(QLocale::German).toString(ms) +
                           u" ms"_s;
    switch (ending) {
    case Ending::Finished:
        return u"fertig: "_s + counts;
    case Ending::Stopped:
        return u"abgebrochen: "_s + counts;
    case Ending::Failed:
        return u"Fehler: "_s + error;
    case Ending::None:
        break;
    }
    return QString();
}

RunSession::RunSession(Workbench& core)
    : core_(core)
{
}

RunSession::~RunSession() = default;

std::chrono::nanoseconds RunSession::Now() const
{
    return core_.Session().Now();
}

RunSession::Command RunSession::Take()
{
    // Reading empties the slot, so an order acts once.
    return std::exchange(pending_, Command::None);
}

bool RunSession::Acts(Command command) const
{
    // While no run is under way, Continue, StepInto and StepOver count as acting because they can
    // start one. StepOut needs a paused run.
    switch (command) {
    case Command::Continue:
    case Command::StepInto:
    case Command::StepOver:
        return !running_ || paused_;
    case Command::Pause:
        return running_ && !paused_;
    case Command::StepOut:
        return running_ && paused_;
    case Command::Stop:
        return running_;
    case Command::None:
        break;
    }
    return false;
}

void RunSession::Order(Command command)
{
    if (!running_ || command == Command::None)
        return;
    // There is one slot, not a queue: a later order replaces one not yet taken.
    pending_ = command;
    // Stop goes to the drawing session, which Drive's loop asks before each round. While
    // Interpreter::Run is under way nobody reads pending_, so a pause must also be requested from
    // the interpreter itself.
    if (command == Command::Stop)
        core_.Session().StopByUser();
    else if (command == Command::Pause && inRun_ && interpreter_)
        interpreter_->RequestPause();
    // Wake comes last, so the order is already in place when the wait ends.
    if (host_)
        host_->Wake();
}

RunSession::Command RunSession::WaitForCommand(std::optional<std::chrono::nanoseconds> until)
{
    // An order that came before the wait is answered at once.
    if (pending_ == Command::None)
        host_->Wait(until);
    // A stop wins over whatever is pending, wherever it was asked for.
    if (core_.Session().StopRequested())
        return Command::Stop;
    return Take();
}

RunSession::StartResult RunSession::Start(const QString& source, Command first)
{
    if (running_)
        return StartResult::Busy;
    CheckResult checked = CheckProgram(source, &BuiltInFigures(), core_.BackgroundList());
    // Assigned on success as well, which clears the errors of an earlier attempt.
    errors_ = checked.errors;
    if (!checked.Ok())
        return StartResult::HasErrors;
    // Tested after the check, so a faulty program reports its errors even while the workbench is
    // busy. Up to here the last run's summary, calls and output are still in place.
    if (core_.Session().Busy())
        return StartResult::Busy;
    running_ = true;
    paused_ = false;
    // The first command travels through the same slot as later orders; Drive takes it before its
    // loop.
    pending_ = first;
    line_ = 0;
    frames_.clear();
    summary_ = {};
    steps_ = 0;
    output_.clear();
    outputDropped_ = 0;
    const auto program = std::make_shared<const Program>(std::move(checked.program));
    // The function borrows the local `program` by reference, so it must have run by the time
    // RunProgramAction returns. The resets below rely on that too.
    core_.RunProgramAction(source, cleanStart_,
                           [&](TTurtle& turtle, ProgramContext& context) { Drive(turtle, program, context); });
    running_ = false;
    paused_ = false;
    inRun_ = false;
    pending_ = Command::None;
    interpreter_ = nullptr;
    line_ = 0;
    // Shown once more with running_ off, so the host can display the idle state and the summary.
    if (host_)
        host_->Show(*this);
    return StartResult::Ran;
}

void RunSession::Capture(const Interpreter& run)
{
    line_ = run.CurrentLine();
    std::vector<Interpreter::FrameView> views = run.CallStack();
    frames_.clear();
    frames_.reserve(views.size());
    for (Interpreter::FrameView& view : views)
        frames_.push_back({std::move(view.procedure), view.line, std::move(view.values)});
}

void RunSession::ShowPaused(const Interpreter& run)
{
    Capture(run);
    // The panel shows the turtle as the run has left it so far.
    core_.SetzteStartpunktNeu();
    core_.TurtleStatus();
    core_.Session().ShowNow();
    if (host_)
        host_->Show(*this);
}

void RunSession::Write(const QString& line)
{
    if (output_.size() < kMaxOutputLines) {
        output_ << line;
        return;
    }
    ++outputDropped_;
    const QString more = QStringLiteral("… und %1 weitere Zeilen").arg(outputDropped_);
    if (output_.size() == kMaxOutputLines)
        output_ << more;
    else
        output_.back() = more;
}

void RunSession::Drive(TTurtle& turtle, const std::shared_ptr<const Program>& program, ProgramContext& context)
{
    if (cleanStart_)
        StartClean(turtle);
    context.usesRandom = program->usesRandom;
    Interpreter run(*program, turtle, &BuiltInFigures());
    run.SetRandomSeed(context.seed);
    run.SetOutput([this, &context](const QString& line) {
        Write(line);
        if (context.output)
            context.output(line);
    });
    run.SetWindow(&core_);
    // Points at a local object, so it is cleared before Drive returns.
    interpreter_ = &run;
    if (!recordCalls_) {
        // With recording off, Calls() must give null rather than an older run's calls.
        record_.reset();
    } else {
        // The last run's record makes room for this one's, in the memory it had.
        if (record_)
            record_->Restart(program);
        else
            record_ = std::make_unique<CallRecord>(program, core_.DrawingCanvas());
        run.SetCallLog(record_.get());
    }
    DrawingSession& session = core_.Session();
    // The turtle's count is not reset here; the difference at the end gives this run's strokes.
    const std::uint64_t movesBefore = turtle.MoveCount();
    const std::chrono::nanoseconds started = Now();
    std::chrono::nanoseconds pausedFor{0};
    // The pace of a watched run: statement k after paceStart runs at paceStart + k · period.
    std::chrono::nanoseconds paceStart = started;
    std::uint64_t paced = 0;

    const auto step = [&](Command command) {
        ++steps_;
        switch (command) {
        case Command::StepOver:
            run.StepOver();
            break;
        case Command::StepOut:
            run.StepOut();
            break;
        default:
            run.Step();
            break;
        }
    };
    // A command while the run goes on: false when it ends the run.
    const auto apply = [&](Command command) {
        switch (command) {
        case Command::Stop:
            session.StopByUser();
            return false;
        case Command::Pause:
            paused_ = true;
            break;
        case Command::StepInto:
        case Command::StepOver:
        case Command::StepOut:
            paused_ = true;
            step(command);
            break;
        case Command::Continue:
        case Command::None:
            break;
        }
        return true;
    };

    // A step command begins paused at the first statement; F5 runs at the chosen speed.
    const Command first = Take();
    // Without a host nobody could end a pause, so such a run begins unpaused.
    paused_ = host_ && (first != Command::Continue || speed_ == Speed::Einzelschritt);
    // The interpreter's Paused means that it stands between statements with more to run; the
    // learner's pause is paused_. Each round handles one thing and then tests for the end and for
    // a stop again.
    while (run.State() == Interpreter::Status::Paused && !session.StopRequested()) {
        if (paused_) {
            ShowPaused(run);
            // Only the wait itself is counted as pause and later taken off the running time.
            const std::chrono::nanoseconds from = Now();
            const Command command = WaitForCommand(std::nullopt);
            pausedFor += Now() - from;
            // None from a wait without a time limit means the host returned without an order. The
            // run is stopped, since going round again could spin forever.
            if (command == Command::Stop || command == Command::None) {
                session.StopByUser();
                break;
            }
            // The pace restarts here, or the time spent paused would count as statements overdue.
            // At Einzelschritt, Continue runs one statement and stays paused.
            if (command == Command::Continue && speed_ != Speed::Einzelschritt) {
                paused_ = false;
                paceStart = Now();
                paced = 0;
            } else if (command != Command::Pause) {
                step(command == Command::Continue ? Command::StepInto : command);
            }
            continue;
        }
        // Catches orders given outside a wait, for example while the host was showing the run.
        if (pending_ != Command::None) {
            if (!apply(Take()))
                break;
            continue;
        }
        // The line and the calls are emptied first because nothing updates them while Run is under
        // way. inRun_ encloses exactly that call, so that Order knows when to request a pause.
        if (!host_ || speed_ == Speed::Sofort) {
            line_ = 0;
            frames_.clear();
            if (host_)
                host_->Show(*this);
            inRun_ = true;
            run.Run();
            inRun_ = false;
            // A pause asked for meanwhile left the run at a loop round or a call.
            if (run.State() == Interpreter::Status::Paused && Take() == Command::Pause)
                paused_ = true;
            continue;
        }
        // speed_ is read anew each round, so a change of speed during a run takes effect here.
        if (speed_ == Speed::Einzelschritt) {
            paused_ = true;
            continue;
        }
        // Watched: the statements due by now run; when none is due the run is shown and waits
        // for the next one, at least a display frame, so the screen follows the display's pace.
        const std::chrono::nanoseconds period = speed_ == Speed::Schnell ? kFastStatement : kSlowStatement;
        const std::chrono::nanoseconds now = Now();
        std::chrono::nanoseconds due = paceStart + period * static_cast<std::int64_t>(paced + 1);
        // At Schnell a statement falls due every 2.5 ms but a wait lasts at least a frame of
        // 16.667 ms, so six or seven then run in a row before the next Show. At Langsam the due
        // time usually lies beyond a frame and sets the wait.
        if (due > now) {
            Capture(run);
            host_->Show(*this);
            if (!apply(WaitForCommand(std::max(due, now + kFrame))))
                break;
            continue;
        }
        // Behind by more than a frame (a statement that drew a whole sub-figure): the pace
        // starts anew rather than running a burst of statements unseen.
        if (now - due > kFrame)
            paceStart = now - period * static_cast<std::int64_t>(paced + 1);
        ++paced;
        // Zeitlupe: a call from a statement at the chosen depth runs whole, at full speed.
        step(slowMotionDepth_ > 0 && run.Depth() >= slowMotionDepth_ ? Command::StepOver : Command::StepInto);
    }
    paused_ = false;
    inRun_ = false;
    if (record_) {
        record_->Finish();
        // Sets the watch that CallsOnDrawing consults once the run is over.
        core_.DrawingCanvas().Record().Watch(record_->Points(0).second);
    }

    summary_.strokes = turtle.MoveCount() - movesBefore;
    summary_.calls = run.Calls();
    summary_.deepestDepth = run.DeepestDepth();
    summary_.runningTime = Now() - started - pausedFor;
    switch (run.State()) {
    case Interpreter::Status::Finished:
        summary_.ending = Ending::Finished;
        frames_.clear();
        break;
    case Interpreter::Status::Failed:
        summary_.ending = Ending::Failed;
        summary_.error = run.Error();
        summary_.errorLine = run.ErrorLine();
        // The calls at the failing statement stay, where they explain it best.
        Capture(run);
        break;
    // Also reached when the loop was left with the interpreter still Paused, as after a stop
    // during a pause.
    default:
        summary_.ending = Ending::Stopped;
        frames_.clear();
        break;
    }
    // Must follow the switch: Capture sets line_ for a failed run, whose line stays available in
    // the summary.
    line_ = 0;
    interpreter_ = nullptr;
}

bool RunSession::CallsOnDrawing() const
{
    return record_ && (running_ || core_.DrawingCanvas().Record().WatchHolds());
}
