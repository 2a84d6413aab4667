#include "History.h"

#include "Canvas.h"

#include <cstring>

namespace {

// Whether two pictures of the same format agree inside rect, compared row by row in place.
bool SamePixels(const QImage& a, const QImage& b, const QRect& rect)
{
    const auto bytes = static_cast<std::size_t>(rect.width()) * 4;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        if (std::memcmp(a.constScanLine(y) + rect.left() * 4, b.constScanLine(y) + rect.left() * 4, bytes) != 0)
            return false;
    return true;
}

// Whether a record restarted during an action equals the one it replaced, cut back to where
// the action began: clearing a clear canvas changes nothing.
bool SameRecord(const DrawingRecord& a, const DrawingRecord& b)
{
    return a.Empty() && b.Empty() && a.Background() == b.Background() && a.Complete() == b.Complete();
}

}  // namespace

qsizetype History::Step::Bytes() const
{
    return pixels.sizeInBytes() + (record ? static_cast<qsizetype>(record->Bytes()) : 0);
}

qsizetype History::CountBytes() const
{
    qsizetype sum = 0;
    for (const std::deque<Step>* steps : {&undo_, &redo_})
        for (const Step& step : *steps)
            sum += step.Bytes();
    return sum;
}

void History::Begin(Canvas& canvas, const WindowSide& before)
{
    if (!enabled_)
        return;
    picture_ = canvas.Image();
    canvas.StartChanges();
    recordAt_ = canvas.Record().Where();
    canvas.Record().KeepCleared(true);
    before_ = before;
    recording_ = true;
}

bool History::End(const QString& name, Canvas& canvas, const WindowSide& after)
{
    if (!recording_)
        return true;
    recording_ = false;
    DrawingRecord& record = canvas.Record();
    std::optional<DrawingRecord> replaced = record.TakeCleared();
    record.KeepCleared(false);
    if (replaced)
        replaced->CutFrom(recordAt_);  // as it was before the action, without what it added first
    const bool recordChanged = replaced ? !SameRecord(*replaced, record) : !(record.Where() == recordAt_);
    QRect rect = canvas.Changes() & picture_.rect();
    if (!recordChanged && before_.turtle.SameEffect(after.turtle) && before_.texts == after.texts) {
        // Only pixels can tell whether the action changed anything (clearing a clear canvas
        // does not); they are compared only then, as a drawing always changes the state.
        if (rect.isEmpty() || SamePixels(picture_, canvas.Image(), rect)) {
            picture_ = QImage();
            return false;
        }
    }
    QImage old;
    if (rect == picture_.rect())
        old = std::move(picture_);
    else if (!rect.isEmpty())
        old = picture_.copy(rect);
    picture_ = QImage();
    Step step{name, old.isNull() ? QRect() : rect, std::move(old), before_, after, recordAt_, replaced.has_value(),
              std::move(replaced)};
    for (const Step& dropped : redo_)
        bytes_ -= dropped.Bytes();
    redo_.clear();
    bytes_ += step.Bytes();
    undo_.push_back(std::move(step));
    Trim();
    return true;
}

void History::Swap(Canvas& canvas, Step& step, bool undo)
{
    bytes_ -= step.Bytes();
    if (step.restarted)
        canvas.Record().SwapContents(*step.record);
    else if (undo)
        step.record = canvas.Record().CutFrom(step.recordAt);
    else if (step.record) {
        canvas.Record().Append(std::move(*step.record));
        step.record.reset();
    }
    if (!step.rect.isEmpty()) {
        QImage current = canvas.Image().copy(step.rect);
        canvas.PutPixels(step.rect, step.pixels);
        step.pixels = std::move(current);
    }
    bytes_ += step.Bytes();
}

std::optional<WindowSide> History::Take(Canvas& canvas, std::deque<Step>& from, std::deque<Step>& to, bool undo)
{
    if (from.empty())
        return std::nullopt;
    Step step = std::move(from.back());
    from.pop_back();
    Swap(canvas, step, undo);
    const WindowSide side = undo ? step.before : step.after;
    to.push_back(std::move(step));
    return side;
}

std::optional<WindowSide> History::Undo(Canvas& canvas)
{
    return Take(canvas, undo_, redo_, true);
}

std::optional<WindowSide> History::Redo(Canvas& canvas)
{
    return Take(canvas, redo_, undo_, false);
}

void History::Trim()
{
    while (!undo_.empty() && (bytes_ > kMaxBytes || Steps() > kMaxSteps)) {
        bytes_ -= undo_.front().Bytes();
        undo_.pop_front();
    }
}
