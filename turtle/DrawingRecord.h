// DrawingRecord: what was drawn on the canvas since its last fill of the whole surface, as
// shapes rather than pixels, for vector export (SVG) and printing.
//
// The canvas owns one record beside its image. It holds the background colour (the colour of
// the last fill that covered the whole surface, white at first) and, in drawing order:
//  - polylines: the turtle's lines at the full precision of its positions (canvas pixels with
//    fractions, pixel (i, j) covering [i, i+1] × [j, j+1] with i, j its integer coordinates);
//    a line that starts where the last one ended, in the same colour and with nothing drawn in
//    between, continues that polyline, so a figure of n segments costs n+1 points;
//  - shapes the canvas draws from integer coordinates: rectangles, polygons, ellipses (pen
//    and brush colour, filled or not) and texts (font, colour, cell, solid background).
// A fill of the whole surface starts the record afresh with that colour as its background.
//
// Lines are reported by whoever knows their exact ends (the turtle, through Canvas::RecordLine);
// the canvas's shape operations record themselves. Drawing in not-xor mode cannot be
// described as shapes over a background (its colour depends on the pixels under it), so it
// makes the record incomplete, except while a Pause is held: the turtle's sprite is drawn
// and erased in not-xor mode under a Pause and is no part of the drawing.
//
// Memory is bounded: points (16 bytes each, a pair of doubles) are kept in chunks of
// kChunkPoints (at most kSpareChunks more are kept for reuse after a restart), and once points,
// polyline headers (8 bytes each) and shapes together would pass kMaxBytes the record stops
// growing and reports itself incomplete (Complete() false) until the canvas is filled again or
// an undo cuts it back. SetRecording(false) switches it off (for measuring its cost); the
// record is then incomplete as well.
//
// Undo support: Where() names the record's current length; CutFrom moves everything after
// such a position into a separate record (the tail) and Append puts a tail back. A fill that
// restarts the record while KeepCleared is on keeps the old contents for TakeCleared, so an
// undo step can hold them.
#pragma once

#include "CanvasTypes.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DrawingRecord {
public:
    // At most this many bytes of points, polyline headers and shapes: 8 M points, enough for
    // a dragon curve of depth 22 or a Koch curve of depth 11 (4 M segments each).
    static constexpr std::size_t kMaxBytes = std::size_t{128} << 20;
    // 2 MiB per chunk: one huge page where the system gives them, so that filling a chunk
    // costs one page fault instead of 512.
    static constexpr std::size_t kChunkPoints = std::size_t{1} << 17;
    // Chunks a restarted or cut-back record keeps for reuse instead of giving them back: a
    // figure drawn again after clearing then writes to memory it has touched before.
    static constexpr std::size_t kSpareChunks = 16;

    struct Point {
        double x;
        double y;
    };
    // Polyline k holds the points Polylines()[k].first … PolylineEnd(k)-1. Its width is the
    // pen's in pixels: 1 is the canvas's one-pixel line, a wider one a round-capped stroke. The
    // width shares the colour's word (a colour has 24 bits), so a header stays 8 bytes.
    static constexpr int kMaxLineWidth = 255;
    struct Polyline {
        std::uint32_t first;
        RgbColour color : 24;
        std::uint32_t width : 8 = 1;
    };
    static_assert(sizeof(Polyline) == 8);
    enum class ShapeKind : std::uint8_t { Rectangle, Polygon, Ellipse, Text };
    struct Shape {
        ShapeKind kind = ShapeKind::Rectangle;
        bool filled = false;  // brush (rectangle, polygon, ellipse) or cell background (text)
        RgbColour pen = clBlack;  // outline; the font colour of a text
        RgbColour brush = clWhite;
        // Drawn after this many polylines and before the next.
        std::uint32_t polylinesBefore = 0;
        // Rectangle and ellipse: the box as Canvas takes it (x2, y2 exclusive), normalised.
        // Text: the cell, (x1, y1) its top-left pixel, x2 - x1 by y2 - y1 pixels.
        std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::vector<TPoint> points{};  // polygon corners
        // Text.
        QString text{};
        QString fontName{};  // as set on the canvas ("Arial")
        QString fontFace{};  // the face that drew it ("Liberation Sans")
        int pixelSize = 0;
        int ascent = 0;    // baseline below the cell's top
        bool bold = false;
        // Where each character (code point; a lone surrogate counts as one) starts, from x1, as
        // the canvas placed it: its hinted advances differ from the face's design widths.
        std::vector<float> offsets{};
    };

    // Where the record stands: what an undo step cuts back to.
    struct Position {
        std::size_t points = 0;
        std::size_t polylines = 0;
        std::size_t shapes = 0;
        bool complete = true;
        bool operator==(const Position&) const = default;
    };

    DrawingRecord();
    ~DrawingRecord();
    DrawingRecord(DrawingRecord&& other) noexcept;
    DrawingRecord& operator=(DrawingRecord&& other) noexcept;
    DrawingRecord(const DrawingRecord&) = delete;
    DrawingRecord& operator=(const DrawingRecord&) = delete;

    // ---- contents ----
    RgbColour Background() const { return background_; }
    // True when the record describes everything on the canvas: nothing was left out (bound,
    // not-xor drawing, recording switched off) since the last fill of the whole surface.
    bool Complete() const { return complete_; }
    std::size_t PointCount() const { return chunkBase_ + static_cast<std::size_t>(next_ - chunkBegin_); }
    // Points added since the record was made, those that fills of the whole surface took away
    // included: it only grows while something is drawn, so a run's calls can count their
    // strokes in it across a fill (Löschen) part-way through.
    std::uint64_t PointsEver() const { return pointsFilledAway_ + PointCount(); }
    Point PointAt(std::size_t i) const { return chunks_[i / kChunkPoints][i % kChunkPoints]; }
    const std::vector<Polyline>& Polylines() const { return polylines_; }
    std::size_t PolylineEnd(std::size_t k) const
    {
        return k + 1 < polylines_.size() ? polylines_[k + 1].first : PointCount();
    }
    const std::vector<Shape>& Shapes() const { return shapes_; }
    bool Empty() const { return polylines_.empty() && shapes_.empty(); }
    // Memory held for the contents (points counted by whole chunks).
    std::size_t Bytes() const;

    // ---- recording ----
    // Off: nothing is recorded and the record counts as incomplete until the next fill.
    void SetRecording(bool on);
    bool Recording() const { return enabled_; }

    // A line from (ax, ay) to (bx, by) in canvas pixels, drawn in `color`, `width` pixels wide.
    void Line(double ax, double ay, double bx, double by, RgbColour color, int width = 1)
    {
        Point* end = BeginLine(ax, ay, color, width);
        end->x = bx;
        end->y = by;
        EndLine(end);
    }
    // The same in two halves, for the turtle's Move, which stores the end it computes straight
    // into the record (reading it back first would stall): BeginLine returns where the end of
    // a line from (ax, ay) goes, and EndLine(that place) keeps it there. A place returned but
    // not kept is simply reused. When nothing is taken, the place is a scratch point.
    // A polyline continues only with lines of its colour and width.
    Point* BeginLine(double ax, double ay, RgbColour color, int width = 1)
    {
        if (!taking_)
            return &scratch_;
        const RgbColour key = StrokeKey(color, width);
        if (key != openColor_ || ax != last_->x || ay != last_->y) [[unlikely]] {
            if (!StartPolyline(ax, ay, color, width))
                return &scratch_;
        }
        if (next_ == chunkEnd_) [[unlikely]] {
            if (!NewChunk())
                return &scratch_;
        }
        return next_;
    }
    void EndLine(Point* end)
    {
        if (end == next_)
            last_ = next_++;
    }
    Point* Scratch() { return &scratch_; }
    void AddShape(Shape shape);
    // The whole surface was filled with `background`: the record starts afresh.
    void Reset(RgbColour background);
    // Something was drawn that the record cannot describe.
    void LeftOut();
    // Whether shapes and lines are being taken (recording on, no pause, within the bound).
    bool Taking() const { return taking_; }
    // Whether drawing counts at all: false while a Pause is held.
    bool Paused() const { return paused_ > 0; }

    // While a Pause lives, nothing drawn is recorded and nothing counts as left out.
    class Pause {
    public:
        explicit Pause(DrawingRecord& record) : record_(record) { record_.SetPaused(+1); }
        ~Pause() { record_.SetPaused(-1); }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        DrawingRecord& record_;
    };

    // ---- undo ----
    Position Where() const { return {PointCount(), polylines_.size(), shapes_.size(), complete_}; }
    // Moves everything after `at` (a position of the current contents) into the returned tail
    // and cuts the record back to `at`, completeness included.
    DrawingRecord CutFrom(const Position& at);
    // Puts a tail back (the reverse of CutFrom, at the position it was cut from).
    void Append(DrawingRecord&& tail);
    // While on, the first Reset keeps the contents it replaces, for TakeCleared.
    void KeepCleared(bool on);
    std::optional<DrawingRecord> TakeCleared();
    // A watch on the record's first `end` points (the strokes of a program run, which the
    // call tree's views point into): it holds until a fill of the surface, an undo that cuts
    // back below `end` or an exchange of contents takes any of them away. Redo does not
    // bring it back.
    void Watch(std::uint64_t end)
    {
        watchedEnd_ = end;
        watchHolds_ = true;
    }
    bool WatchHolds() const { return watchHolds_; }
    // Exchanges the contents (background, shapes, completeness) with another record's.
    void SwapContents(DrawingRecord& other);

private:
    bool StartPolyline(double x, double y, RgbColour color, int width);
    // The colour with the width above it: what a line must match to continue the open polyline.
    // Width 1 adds nothing, so the turtle's one-pixel lines compare their colour alone.
    static constexpr RgbColour StrokeKey(RgbColour color, int width)
    {
        return color | static_cast<RgbColour>(width - 1) << 24;
    }
    bool NewChunk();
    bool Fits(std::size_t moreBytes);
    void PushPoint(double x, double y);
    void Full();
    void UpdateTaking() { taking_ = enabled_ && complete_ && paused_ == 0; }
    void SetPaused(int delta)
    {
        paused_ += delta;
        UpdateTaking();
    }
    // After the contents changed other than by appending: the end of the last polyline is the
    // point a line must start at to continue it, unless a shape came after it.
    void ReopenLast();
    void ClearContents(RgbColour background);

    // Contents.
    RgbColour background_ = clWhite;
    bool complete_ = true;
    struct FreeChunk {
        void operator()(Point* chunk) const;
    };
    using Chunk = std::unique_ptr<Point[], FreeChunk>;
    static Chunk AllocateChunk();
    void KeepSpare(std::vector<Chunk>& chunks, std::size_t from);

    std::vector<Chunk> chunks_;
    Point* chunkBegin_ = nullptr;  // the last chunk's points
    Point* next_ = nullptr;        // where the next point goes in it
    Point* chunkEnd_ = nullptr;
    std::size_t chunkBase_ = 0;    // points before the last chunk
    std::uint64_t pointsFilledAway_ = 0;  // points of the contents fills replaced (PointsEver)
    std::vector<Polyline> polylines_;
    std::vector<Shape> shapes_;
    std::size_t shapeBytes_ = 0;

    // The polyline a line may continue: its StrokeKey (kNoColor when none) and last point.
    static constexpr RgbColour kNoColor = 0xFFFFFFFFu;
    RgbColour openColor_ = kNoColor;
    const Point* last_ = nullptr;
    Point scratch_{};

    std::vector<Chunk> spare_;  // not part of the contents: stays with this record

    // Switches.
    bool enabled_ = true;
    std::uint64_t watchedEnd_ = 0;
    bool watchHolds_ = false;
    bool taking_ = true;
    int paused_ = 0;
    bool keepCleared_ = false;
    std::unique_ptr<DrawingRecord> cleared_;
};
