/*
 * Records drawing actions as steps that can be undone and redone. Begin keeps the picture and
 * window state from before an action; End reduces them to the changed rectangle and files a step.
 * Undo and Redo move steps between two stacks, while bytes_ counts the pixels held in both.
 */
#include "History.h"

#include "Canvas.h"

void History::Begin(Canvas& canvas, const WindowSide& before)
{
    if (!enabled_)
        return;
    picture_ = canvas.Image();
    canvas.StartChanges();
    before_ = before;
    recording_ = true;
}

void History::End(const QString& name, Canvas& canvas, const WindowSide& after)
{
    if (!recording_)
        return;
    recording_ = false;
    QRect rect = canvas.Changes() & picture_.rect();
    if (before_.turtle.SameAs(after.turtle) && before_.texts == after.texts) {
        // Only pixels can tell whether the action changed anything (clearing a clear canvas
        // does not); they are compared only then, as a drawing always changes the state.
        if (rect.isEmpty() || picture_.copy(rect) == canvas.Image().copy(rect)) {
            picture_ = QImage();
            return;
        }
    }
    QImage old;
    // A change covering the whole picture takes over the saved image instead of copying it.
    if (rect == picture_.rect())
        old = std::move(picture_);
    else if (!rect.isEmpty())
        old = picture_.copy(rect);
    picture_ = QImage();
    // Braces evaluate left to right, so old is tested before it is moved away.
    Step step{name, old.isNull() ? QRect() : rect, std::move(old), before_, after};
    // A new action invalidates the undone steps; their bytes must be subtracted before the list is
    // cleared.
    for (const Step& dropped : redo_)
        bytes_ -= dropped.pixels.sizeInBytes();
    redo_.clear();
    bytes_ += step.pixels.sizeInBytes();
    undo_.push_back(std::move(step));
    Trim();
}

void History::Swap(Canvas& canvas, Step& step)
{
    if (step.rect.isEmpty())
        return;
    // Exchanging pixels lets one saved piece serve both directions: after an undo it holds the
    // picture for redo.
    QImage current = canvas.Image().copy(step.rect);
    canvas.PutPixels(step.rect, step.pixels);
    step.pixels = std::move(current);
}

std::optional<WindowSide> History::Undo(Canvas& canvas)
{
    if (undo_.empty())
        return std::nullopt;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    Swap(canvas, step);
    const WindowSide side = step.before;
    redo_.push_back(std::move(step));
    return side;
}

std::optional<WindowSide> History::Redo(Canvas& canvas)
{
    if (redo_.empty())
        return std::nullopt;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    Swap(canvas, step);
    const WindowSide side = step.after;
    undo_.push_back(std::move(step));
    return side;
}

void History::Trim()
{
    // Oldest steps go first. A single step larger than kMaxBytes is dropped too, leaving nothing
    // to undo.
    while (!undo_.empty() && (bytes_ > kMaxBytes || Steps() > kMaxSteps)) {
        bytes_ -= undo_.front().pixels.sizeInBytes();
        undo_.pop_front();
    }
}
