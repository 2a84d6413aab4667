#include "DrawingSession.h"

#include "WorkbenchView.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

const QString DrawingSession::kIdleTitle = QStringLiteral("Quelmo");
const QString DrawingSession::kStoppedTitle = QStringLiteral("Quelmo – Zeichnung abgebrochen");

namespace {

// Counts a nesting level up for as long as it lives, also when a handler throws.
class DepthScope {
public:
    explicit DepthScope(int& depth)
        : depth_(depth)
    {
        ++depth_;
    }
    ~DepthScope() { --depth_; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& depth_;
};

}  // namespace

DrawingSession::DrawingSession(TTurtle& turtle)
    : turtle_(turtle)
{
    displayedAt_ = NowMs();
}

DrawingSession::~DrawingSession() = default;

void DrawingSession::Run(const std::function<void()>& handler, const std::function<void()>& afterRefresh)
{
    const bool outermost = handlerDepth_ == 0;
    if (outermost) {
        ClearStop();
        processedEvents_ = false;
        if (titleSaysStopped_) {
            titleSaysStopped_ = false;
            ShowTitle(kIdleTitle);
        }
        what_.clear();
        expectedMoves_ = 0;
        movesAtStart_ = turtle_.MoveCount();
        commandsAtStart_ = movesAtStart_ + turtle_.TurnCount();
        startedAt_ = NowMs();
        begunAtStart_ = turtle_.CommandsBegun();
        userStopPoint_.reset();
    }
    {
        const DepthScope running(handlerDepth_);
        struct ProgressEnd {
            DrawingSession& session;
            bool outermost;
            ~ProgressEnd()
            {
                if (outermost)
                    session.EndProgress();
            }
        } progressEnd{*this, outermost};
        struct DrawingEnd {
            DrawingSession& session;
            bool outermost;
            ~DrawingEnd()
            {
                if (!outermost)
                    return;
                session.drawing_ = false;
                // A stop asked for is used up by the first handler that draws.
                if (session.stopArmed_ && session.turtle_.CommandsBegun() != session.begunAtStart_) {
                    session.stopArmed_ = false;
                    session.turtle_.StopAtCommand(TTurtle::kNoStop);
                }
            }
        } drawingEnd{*this, outermost};
        if (outermost)
            drawing_ = true;
        handler();
        if (outermost)
            drawing_ = false;
        if (view_)
            view_->ShowDrawing(false);
        if (outermost && processedEvents_) {
            // Input that arrived after the last poll belongs to the drawing too: it is dropped
            // now rather than run once the handler has returned.
            ProcessEventsDroppingInput();
        }
    }
    if (outermost && StopRequested()) {
        titleSaysStopped_ = true;
        ShowTitle(kStoppedTitle);
    }
    if (afterRefresh)
        afterRefresh();
    if (outermost)
        CloseIfAsked();
}

void DrawingSession::ShowStopped(const QString& title)
{
    titleSaysStopped_ = true;
    ShowTitle(title);
}

void DrawingSession::Describe(const QString& what, double expectedMoves)
{
    what_ = what;
    expectedMoves_ = expectedMoves;
}

void DrawingSession::StopAfterCommands(std::uint64_t commands)
{
    turtle_.StopAtCommand(turtle_.CommandsBegun() + commands);
    stopArmed_ = true;
}

void DrawingSession::CancelStopAfter()
{
    if (!stopArmed_)
        return;
    stopArmed_ = false;
    turtle_.StopAtCommand(TTurtle::kNoStop);
}

void DrawingSession::StopByUser()
{
    // The first request while the outermost handler draws marks the point; one after its
    // drawing has ended cut nothing short.
    if (drawing_ && !StopRequested())
        userStopPoint_ = turtle_.CommandsBegun() - begunAtStart_;
    RequestStop();
}

bool DrawingSession::PutOffClose()
{
    if (!Busy())
        return false;
    StopByUser();
    closeAsked_ = true;
    return true;
}

void DrawingSession::Poll(bool urgent)
{
    if (!view_)
        return;
    const qint64 now = NowMs();
    if (!urgent && now - displayedAt_ < kDisplayIntervalMs)
        return;
    view_->ShowDrawing(true);
    if (handlerDepth_ > 0 && now - startedAt_ >= progressAfterMs_ &&
        (!showingProgress_ || now - progressAt_ >= kProgressIntervalMs))
        ShowProgress();
    ProcessEventsDroppingInput();
    displayedAt_ = NowMs();
}

void DrawingSession::ShowProgress()
{
    if (!showingProgress_) {
        showingProgress_ = true;
        view_->ShowBusy(true);
    }
    progressAt_ = NowMs();

    QString title = kIdleTitle + QStringLiteral(" – ") + (what_.isEmpty() ? QStringLiteral("Zeichnung") : what_);
    const std::uint64_t moves = turtle_.MoveCount() - movesAtStart_;
    const std::uint64_t commands = turtle_.MoveCount() + turtle_.TurnCount() - commandsAtStart_;
    // Up to 2^53 moves a percentage means something; beyond that (a depth typed by mistake)
    // it would stand at 0 for ever, and the count of commands shows that work goes on.
    if (expectedMoves_ >= 1 && expectedMoves_ <= 0x1p53) {
        const double percent = std::min(99.0, std::floor(100.0 * static_cast<double>(moves) / expectedMoves_));
        title += QStringLiteral(": ") + QString::number(percent, 'f', 0) + QStringLiteral(" %");
    } else if (commands > 0) {
        title += QStringLiteral(": ") + QLocale().toString(static_cast<qulonglong>(commands)) +
                 QStringLiteral(" Befehle");
    }
    title += QStringLiteral(" – Esc bricht ab");
    ShowTitle(title);
}

void DrawingSession::EndProgress()
{
    if (!showingProgress_)
        return;
    showingProgress_ = false;
    if (view_)
        view_->ShowBusy(false);
    ShowTitle(kIdleTitle);
}

void DrawingSession::ProcessEventsDroppingInput()
{
    if (!view_)
        return;
    ++eventDepth_;
    processedEvents_ = true;
    view_->ProcessEvents();
    if (--eventDepth_ == 0) {
        // A handler called by code (not through Run) has no end to wait for: the close
        // happens as soon as the program next waits for events.
        if (handlerDepth_ == 0)
            CloseIfAsked();
    }
}

void DrawingSession::CloseIfAsked()
{
    if (!closeAsked_)
        return;
    closeAsked_ = false;
    if (view_)
        view_->Close();
}

void DrawingSession::ShowTitle(const QString& title)
{
    if (view_)
        view_->ShowTitle(title);
}

void DrawingSession::ShowNow()
{
    if (view_)
        view_->ShowDrawing(true);
}
