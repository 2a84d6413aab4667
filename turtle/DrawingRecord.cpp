// DrawingRecord: the canvas's drawing as shapes (see the header).
#include "DrawingRecord.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// 131072 points of 16 bytes make 2 MiB. It serves as both size and alignment of a chunk, and Bytes
// charges it in full however few points the chunk holds.
constexpr std::size_t kChunkBytes = DrawingRecord::kChunkPoints * sizeof(DrawingRecord::Point);

// Counts elements, not capacity, so CutFrom takes off exactly what AddShape added for the same
// shape.
std::size_t ShapeBytes(const DrawingRecord::Shape& shape)
{
    return sizeof(DrawingRecord::Shape) + shape.points.size() * sizeof(TPoint) + shape.offsets.size() * sizeof(float) +
           static_cast<std::size_t>(shape.text.size() + shape.fontName.size() + shape.fontFace.size()) *
               sizeof(QChar);
}

}  // namespace

void DrawingRecord::FreeChunk::operator()(Point* chunk) const
{
    std::free(chunk);
}

DrawingRecord::Chunk DrawingRecord::AllocateChunk()
{
    void* memory = std::aligned_alloc(kChunkBytes, kChunkBytes);
#if defined(MADV_HUGEPAGE)
    if (memory)
        madvise(memory, kChunkBytes, MADV_HUGEPAGE);  // a hint; without it, ordinary pages
#endif
    return Chunk(static_cast<Point*>(memory));
}

// Moves the chunks from index `from` onwards into spare_ until that is full; the resize frees
// those that found no room.
void DrawingRecord::KeepSpare(std::vector<Chunk>& chunks, std::size_t from)
{
    for (std::size_t k = from; k < chunks.size() && spare_.size() < kSpareChunks; ++k)
        spare_.push_back(std::move(chunks[k]));
    chunks.resize(std::min(from, chunks.size()));
}

DrawingRecord::DrawingRecord() = default;
DrawingRecord::~DrawingRecord() = default;

// Takes the contents and the recording switch; the spares, pause count and filled-away count stay
// with other.
DrawingRecord::DrawingRecord(DrawingRecord&& other) noexcept
{
    SwapContents(other);
    enabled_ = other.enabled_;
    UpdateTaking();
}

DrawingRecord& DrawingRecord::operator=(DrawingRecord&& other) noexcept
{
    if (this != &other) {
        // Takes the old contents and frees them at the end of the block, so other ends up empty
        // instead of holding them.
        DrawingRecord gone;
        SwapContents(gone);
        SwapContents(other);
    }
    return *this;
}

std::size_t DrawingRecord::Bytes() const
{
    return chunks_.size() * kChunkBytes + polylines_.size() * sizeof(Polyline) + shapeBytes_;
}

void DrawingRecord::SetRecording(bool on)
{
    enabled_ = on;
    // Switching on again doesn't restore complete_, since drawing may have been missed meanwhile;
    // a Reset or a cut back to a complete position does.
    if (!on)
        complete_ = false;
    UpdateTaking();
}

// A refusal also calls Full, which ends recording but keeps what is there. Spare chunks aren't
// counted. With 63 chunks and one polyline header, a 64th chunk would pass 128 MiB, so the points
// stop at 63 × 131072 = 8257536.
bool DrawingRecord::Fits(std::size_t moreBytes)
{
    if (Bytes() + moreBytes <= kMaxBytes)
        return true;
    Full();
    return false;
}

void DrawingRecord::Full()
{
    complete_ = false;
    openColor_ = kNoColor;
    UpdateTaking();
}

bool DrawingRecord::NewChunk()
{
    if (next_ != chunkEnd_)
        return true;
    if (!Fits(kChunkBytes))
        return false;
    Chunk chunk;
    if (!spare_.empty()) {
        chunk = std::move(spare_.back());
        spare_.pop_back();
    } else {
        chunk = AllocateChunk();
    }
    if (!chunk) {  // out of memory: the record gives up, the drawing goes on
        Full();
        return false;
    }
    // The base leaves out the last chunk, so it stays 0 for the first and becomes 131072 with the
    // second.
    if (chunkBegin_)
        chunkBase_ += kChunkPoints;
    chunks_.push_back(std::move(chunk));
    chunkBegin_ = next_ = chunks_.back().get();
    chunkEnd_ = chunkBegin_ + kChunkPoints;
    return true;
}

void DrawingRecord::PushPoint(double x, double y)
{
    *next_ = {x, y};
    last_ = next_++;
}

bool DrawingRecord::StartPolyline(double x, double y, RgbColour color, int width)
{
    // The header has 8 bits for the width. The cap also keeps the top byte of StrokeKey at 254 or
    // below, so with a 24-bit colour the stored key can't equal kNoColor.
    width = std::clamp(width, 1, kMaxLineWidth);
    // Point indices are 32 bits; the byte bound keeps them far below that.
    if (!Fits(sizeof(Polyline)) || (next_ == chunkEnd_ && !NewChunk()))
        return false;
    polylines_.push_back({static_cast<std::uint32_t>(PointCount()), color, static_cast<std::uint32_t>(width)});
    PushPoint(x, y);
    openColor_ = StrokeKey(color, width);
    return true;
}

void DrawingRecord::AddShape(Shape shape)
{
    if (!taking_)
        return;
    const std::size_t bytes = ShapeBytes(shape);
    if (!Fits(bytes))
        return;
    shape.polylinesBefore = static_cast<std::uint32_t>(polylines_.size());
    shapes_.push_back(std::move(shape));
    shapeBytes_ += bytes;
    // The next line must start a new polyline, or it would count as drawn before this shape.
    openColor_ = kNoColor;
}

void DrawingRecord::ClearContents(RgbColour background)
{
    watchHolds_ = false;
    KeepSpare(chunks_, 0);
    chunkBegin_ = next_ = chunkEnd_ = nullptr;
    chunkBase_ = 0;
    polylines_.clear();
    polylines_.shrink_to_fit();
    shapes_.clear();
    shapes_.shrink_to_fit();
    shapeBytes_ = 0;
    background_ = background;
    complete_ = enabled_;
    // last_ may still point into a chunk given up above; BeginLine compares the key before it
    // reads last_, so this keeps it from being used.
    openColor_ = kNoColor;
    UpdateTaking();
}

void DrawingRecord::Reset(RgbColour background)
{
    if (paused_ > 0)
        return;
    // Has to come before the contents go, as PointCount is 0 afterwards.
    pointsFilledAway_ += PointCount();
    // While kept contents wait to be taken, those of a later fill are dropped, so TakeCleared
    // gives the state before the first fill.
    if (keepCleared_ && !cleared_) {
        cleared_ = std::make_unique<DrawingRecord>();
        SwapContents(*cleared_);
    }
    ClearContents(background);
}

void DrawingRecord::LeftOut()
{
    if (paused_ > 0 || !complete_)
        return;
    complete_ = false;
    openColor_ = kNoColor;
    UpdateTaking();
}

void DrawingRecord::ReopenLast()
{
    openColor_ = kNoColor;
    if (polylines_.empty() || (!shapes_.empty() && shapes_.back().polylinesBefore == polylines_.size()))
        return;
    const std::size_t n = PointCount();
    if (n == 0)
        return;
    openColor_ = StrokeKey(polylines_.back().color, static_cast<int>(polylines_.back().width));
    last_ = &chunks_[(n - 1) / kChunkPoints][(n - 1) % kChunkPoints];
}

// Fills the tail before cutting, because the cut gives the points away. With polylines starting at
// points 0 and 12, a cut at 10 points and 1 polyline gives the tail a header starting at 2; its
// points 0 and 1 belong to the polyline that stays.
DrawingRecord DrawingRecord::CutFrom(const Position& at)
{
    DrawingRecord tail;
    tail.background_ = background_;
    tail.complete_ = complete_;
    const std::size_t points = PointCount();
    const std::size_t from = std::min(at.points, points);
    if (from < watchedEnd_)
        watchHolds_ = false;
    // The tail's polylines count their first points from the cut. Points before the tail's
    // first polyline continue the last polyline that stays, and continue it again when the
    // tail is appended.
    for (std::size_t k = std::min(at.polylines, polylines_.size()); k < polylines_.size(); ++k)
        tail.polylines_.push_back({static_cast<std::uint32_t>(polylines_[k].first - from), polylines_[k].color, polylines_[k].width});
    tail.chunks_.reserve((points - from + kChunkPoints - 1) / kChunkPoints);
    for (std::size_t i = from; i < points; ++i) {
        if (tail.next_ == tail.chunkEnd_ && !tail.NewChunk())
            break;
        const Point p = PointAt(i);
        *tail.next_++ = p;
    }
    const std::size_t firstShape = std::min(at.shapes, shapes_.size());
    for (std::size_t k = firstShape; k < shapes_.size(); ++k) {
        Shape shape = std::move(shapes_[k]);
        // A shape after 3 polylines, cut after 1, gets 2; the min keeps the unsigned subtraction
        // from wrapping.
        shape.polylinesBefore -= static_cast<std::uint32_t>(std::min<std::size_t>(at.polylines, shape.polylinesBefore));
        tail.shapeBytes_ += ShapeBytes(shape);
        tail.shapes_.push_back(std::move(shape));
    }

    // Cut this record back.
    shapes_.resize(firstShape);
    shapeBytes_ -= tail.shapeBytes_;
    polylines_.resize(std::min(at.polylines, polylines_.size()));
    // Rounded up: 131073 points keep 2 chunks, with next_ one point into the second. 131072 keep
    // 1, with next_ at chunkEnd_, so the next point asks for a new chunk.
    const std::size_t keepChunks = (from + kChunkPoints - 1) / kChunkPoints;
    KeepSpare(chunks_, keepChunks);
    if (keepChunks == 0) {
        chunkBegin_ = next_ = chunkEnd_ = nullptr;
        chunkBase_ = 0;
    } else {
        chunkBase_ = (keepChunks - 1) * kChunkPoints;
        chunkBegin_ = chunks_.back().get();
        chunkEnd_ = chunkBegin_ + kChunkPoints;
        next_ = chunkBegin_ + (from - chunkBase_);
    }
    complete_ = at.complete && enabled_;
    UpdateTaking();
    ReopenLast();
    return tail;
}

// Shifts the tail's indices by what is already here, undoing CutFrom's subtraction: a header at 2
// appended to 10 points goes back to 12.
void DrawingRecord::Append(DrawingRecord&& tail)
{
    const std::size_t base = PointCount();
    const std::size_t polylineBase = polylines_.size();
    const std::size_t points = tail.PointCount();
    // The tail was cut from a record within the bound, so it fits again where it was cut.
    std::size_t copied = 0;
    for (; copied < points; ++copied) {
        if (next_ == chunkEnd_ && !NewChunk())
            break;
        *next_++ = tail.PointAt(copied);
    }
    // Copying can stop early at the byte bound or for lack of memory; a header whose first point
    // wasn't copied would point past the end, so it is left out.
    for (const Polyline& line : tail.polylines_)
        if (line.first < copied)
            polylines_.push_back({static_cast<std::uint32_t>(line.first + base), line.color, line.width});
    for (Shape& shape : tail.shapes_) {
        shape.polylinesBefore += static_cast<std::uint32_t>(polylineBase);
        shapes_.push_back(std::move(shape));
    }
    shapeBytes_ += tail.shapeBytes_;
    // The tail carries the completeness from the time of the cut, which replaces this record's
    // own.
    complete_ = tail.complete_ && copied == points && enabled_;
    UpdateTaking();
    ReopenLast();
    tail = DrawingRecord();
}

void DrawingRecord::KeepCleared(bool on)
{
    keepCleared_ = on;
    if (!on)
        cleared_.reset();
}

std::optional<DrawingRecord> DrawingRecord::TakeCleared()
{
    if (!cleared_)
        return std::nullopt;
    std::optional<DrawingRecord> old(std::move(*cleared_));
    // Emptied so that the next Reset can keep contents again.
    cleared_.reset();
    return old;
}

// The recording switch, pause count and spares stay with each object, so taking_ and the open
// polyline are worked out anew on both sides.
void DrawingRecord::SwapContents(DrawingRecord& other)
{
    watchHolds_ = other.watchHolds_ = false;
    std::swap(background_, other.background_);
    std::swap(complete_, other.complete_);
    std::swap(chunks_, other.chunks_);
    std::swap(chunkBegin_, other.chunkBegin_);
    std::swap(next_, other.next_);
    std::swap(chunkEnd_, other.chunkEnd_);
    std::swap(chunkBase_, other.chunkBase_);
    std::swap(polylines_, other.polylines_);
    std::swap(shapes_, other.shapes_);
    std::swap(shapeBytes_, other.shapeBytes_);
    std::swap(last_, other.last_);
    // A record that was off stays incomplete whatever it receives.
    if (!enabled_)
        complete_ = false;
    if (!other.enabled_)
        other.complete_ = false;
    UpdateTaking();
    other.UpdateTaking();
    ReopenLast();
    other.ReopenLast();
}
