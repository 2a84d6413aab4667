// DrawingSession: runs the workbench's handlers and is the turtle's host while they draw.
//
// Handlers run on the UI thread. While one draws in a window (a WorkbenchView), the session
// shows the drawing as it grows (the part that changed, at most every kDisplayIntervalMs) and
// lets the window answer the system, with user input dropped rather than queued for later: Esc
// asks the drawing to stop, and closing the window stops it and closes the window once the
// handler has run its refresh steps. Without a view (quelmo-render, tests) a poll does nothing.
// A stopped drawing keeps what it drew; the window's title says it was stopped until
// the next action of any kind.
//
// A drawing that runs longer than kProgressAfterMs shows a busy pointer, and the title says
// what is drawn, how far it is (a percentage of the moves the handler expects, or the number
// of turtle commands done where it expects none) and that Esc stops it. The title is written
// at most every kProgressIntervalMs, from the display step, so drawing pays nothing for it.
//
// All of this state (nesting depths, stop flag, deferred close, stopped title, display
// throttle) lives here, so the core (Workbench) only asks the session to run a handler.
#pragma once

#include "UCTurtleK.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class WorkbenchView;

class DrawingSession : public TurtleHost {
public:
    // How often a growing drawing is shown: about once per frame of a 60 Hz screen.
    static constexpr int kDisplayIntervalMs = 16;

    static constexpr int kProgressAfterMs = 300;
    static constexpr int kProgressIntervalMs = 250;

    static const QString kIdleTitle;
    static const QString kStoppedTitle;

    // `turtle` is the one whose commands the progress counts.
    explicit DrawingSession(TTurtle& turtle);
    ~DrawingSession() override;

    // The window that shows the drawing, its title and progress, processes events while a
    // drawing runs and is closed by a put-off close; null: none.
    void SetView(WorkbenchView* view) { view_ = view; }

    // Runs a handler. A handler started inside another one (a box toggled by code) belongs to
    // the outer one: it keeps the outer one's stop request, and the outer one drops the input
    // and closes. After the handler: what it drew is shown, input that arrived during it is
    // dropped, the title says whether it was stopped, then `afterRefresh` runs (the core's
    // error report), and a close asked for meanwhile happens last.
    void Run(const std::function<void()>& handler, const std::function<void()>& afterRefresh);

    // The clock of the display and progress intervals and of the turtle's delays: the time in
    // nanoseconds, and sleeping (a monotonic clock and the thread's sleep unless set; a test
    // sets a clock it advances itself, so what it checks does not depend on the machine's speed).
    void SetClock(std::function<std::chrono::nanoseconds()> now, std::function<void(std::chrono::nanoseconds)> sleep)
    {
        now_ = std::move(now);
        sleep_ = std::move(sleep);
    }
    std::chrono::nanoseconds Now() const override { return now_ ? now_() : TurtleHost::Now(); }
    void Sleep(std::chrono::nanoseconds duration) override { sleep_ ? sleep_(duration) : TurtleHost::Sleep(duration); }

    // How long a drawing runs before it shows its progress (kProgressAfterMs unless set; the
    // window benchmark sets 0 to measure what showing progress costs).
    void SetProgressAfterMs(int ms) { progressAfterMs_ = ms; }

    // What the running handler draws, for the progress in the title, and how many moves it
    // will make (0: not known). A later call replaces an earlier one.
    void Describe(const QString& what, double expectedMoves = 0);
    // What the running (or last) handler said it draws.
    QString What() const { return what_; }

    // Where the user stopped the last outermost handler (Esc, or closing the window): the number
    // of turtle commands it had begun when the stop was asked, counting the one under way.
    // Nothing when it was not stopped by the user while it drew (a stop asked by
    // StopAfterCommands does not count).
    std::optional<std::uint64_t> UserStopPoint() const { return userStopPoint_; }
    // Stops the next outermost handler that draws the way the user's Esc did at that point:
    // once it has begun `commands` turtle commands (a replay of a stopped drawing). Handlers
    // that begin no turtle command meanwhile (a pointer move) leave it for the next one.
    void StopAfterCommands(std::uint64_t commands);
    // Takes back a stop asked for by StopAfterCommands that no handler used.
    void CancelStopAfter();

    // Puts a stopped title into the window (work that is no single handler, such as a script,
    // was stopped); the next action of any kind puts back kIdleTitle, as after a stopped drawing.
    void ShowStopped(const QString& title);

    // True while a handler runs or events are processed for a drawing.
    bool Busy() const { return handlerDepth_ > 0 || eventDepth_ > 0; }

    // A close of the window while busy stops the drawing and is put off until the drawing has
    // ended; returns true when it was put off (the caller ignores the close event).
    bool PutOffClose();

    // The user asks the drawing to stop (Esc): the first request while the outermost handler
    // draws is noted as its stop point.
    void StopByUser();

    // TurtleHost: shows what changed at most every kDisplayIntervalMs unless urgent, and
    // processes pending events with user input dropped.
    void Poll(bool urgent) override;

    // Shows what was drawn so far at once, without processing events (a paused program).
    void ShowNow();

private:
    void ProcessEventsDroppingInput();
    void ShowProgress();
    void EndProgress();
    // The one way a put-off close happens: queued, so it never runs inside the code that was
    // drawing, once the session is idle.
    void CloseIfAsked();

    void ShowTitle(const QString& title);

    TTurtle& turtle_;
    WorkbenchView* view_ = nullptr;
    std::function<std::chrono::nanoseconds()> now_;
    std::function<void(std::chrono::nanoseconds)> sleep_;
    qint64 NowMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(Now()).count(); }
    qint64 displayedAt_ = 0;  // ms, when the drawing was last shown
    int handlerDepth_ = 0;  // Run calls under way (a handler may start another one)
    int eventDepth_ = 0;  // ProcessEventsDroppingInput calls under way
    bool processedEvents_ = false;  // the running handler let events through
    bool closeAsked_ = false;  // the window was closed while busy
    bool titleSaysStopped_ = false;
    bool drawing_ = false;  // the outermost handler runs (its drawing can be cut short)
    std::uint64_t begunAtStart_ = 0;
    std::optional<std::uint64_t> userStopPoint_;
    bool stopArmed_ = false;

    // Progress of the outermost handler.
    qint64 startedAt_ = 0;   // ms
    qint64 progressAt_ = 0;  // ms, when the title last showed the progress
    QString what_;
    double expectedMoves_ = 0;
    std::uint64_t movesAtStart_ = 0;
    std::uint64_t commandsAtStart_ = 0;
    bool showingProgress_ = false;
    int progressAfterMs_ = kProgressAfterMs;
};
