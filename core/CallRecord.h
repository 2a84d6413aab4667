// CallRecord: the tree of every call a program run made, tied to the strokes each call drew.
//
// The root is the main program; every procedure call is a node with its procedure, the values
// of its parameters, the line it was called from, its depth and its parent. Calls are kept in
// the order they opened (pre-order), each with the index past its last descendant, so a
// call's sub-tree is one range of the record and its children are found by hopping from one
// sub-tree to the next. The strokes are the canvas's drawing record: a call keeps the range
// of record points its drawing (its sub-calls' included) added, so a stroke (the segment that
// ends at a record point) belongs to the deepest call whose range holds it, at no cost per
// stroke. A call costs sizeof(Call) plus 8 bytes per parameter, in blocks that stay with the
// record from run to run. The run writes the calls into the CallLog this record is; the
// record adds what a reader asks of them.
//
// Beyond kMaxCalls calls the record keeps no more nodes, only the number of calls at each
// depth (Complete() says false); where the canvas's drawing record was incomplete (its own
// bound) the strokes cannot be told (StrokesKnown() false).
#pragma once

#include "CallLog.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Canvas;
struct Program;

// A call as the call stack and the call tree write it: "koch  n = 1  l = 33,33  Zeile 5"
// (German digits, at most two decimals, "–" for a value not set yet).
QString CallText(const QString& procedure, const std::vector<std::pair<QString, std::optional<double>>>& values,
                 int line);

class CallRecord : public CallLog {
public:
    using CallLog::Call;
    using CallLog::kMaxCalls;

    // `canvas` is the one the run draws on; it must outlive the record.
    CallRecord(std::shared_ptr<const Program> program, const Canvas& canvas, std::size_t maxCalls = kMaxCalls);
    // Empties the record for a new run of `program`, keeping the memory it had (a run that
    // fills it again writes to memory it has touched before).
    void Restart(std::shared_ptr<const Program> program);
    ~CallRecord();

    // Closes the calls still open (a run stopped or failed inside them). Call once the run ends.
    void Finish();

    std::size_t Size() const { return size_; }
    // The innermost open call that is a node (the root once the run has ended).
    std::uint32_t OpenCall() const { return open_->index; }
    bool IsOpen(std::size_t call) const { return calls_[call].end == 0; }
    bool HasChildren(std::size_t call) const { return EndOf(call) > call + 1; }
    // The drawing record points the call's sub-tree added so far that are still on the
    // drawing: [first, end), empty where a fill of the surface (Löschen) has taken them away.
    std::pair<std::uint64_t, std::uint64_t> Points(std::size_t call) const
    {
        return {OnDrawing(calls_[call].firstPoint), OnDrawing(EndPointOf(call))};
    }
    const Call& At(std::size_t call) const { return calls_[call]; }
    const QString& Name(std::size_t call) const;
    // The parameters' names and values.
    std::vector<std::pair<QString, double>> Values(std::size_t call) const;
    std::vector<std::uint32_t> Children(std::size_t call) const;
    // The calls from the root down to `call`.
    std::vector<std::uint32_t> Chain(std::size_t call) const;
    // A call as the call stack writes it ("koch  n = 1  l = 100  Zeile 9", the line it was
    // called from; the main program as "Hauptprogramm").
    QString Text(std::size_t call) const;

    // Whether every call is a node, and the number of calls at each depth (the root at 0;
    // counted on asking, from the nodes and the calls beyond the bound).
    bool Complete() const { return unrecordedPerDepth_.empty(); }
    std::vector<std::uint64_t> CallsPerDepth() const;
    // Whether each stroke of the run is known (the canvas recorded every one, and the run's
    // points fit the count of a call).
    bool StrokesKnown() const { return strokesKnown_ && (finished_ || PointsSinceStart() <= UINT32_MAX); }
    // The deepest call that drew the segment ending at drawing record point `point`.
    std::optional<std::uint32_t> CallOfPoint(std::uint64_t point) const;
    // The record points whose segments `call` drew itself, not its sub-calls (runs of
    // [first, end)).
    std::vector<std::pair<std::uint64_t, std::uint64_t>> OwnPoints(std::size_t call) const;
    // Bytes the record holds.
    std::size_t Bytes() const;

private:
    // A call's ends, for an open call what it has reached so far.
    std::uint32_t EndOf(std::size_t call) const
    {
        return calls_[call].end ? calls_[call].end : size_;
    }
    std::uint64_t EndPointOf(std::size_t call) const { return calls_[call].end ? calls_[call].endPoint : PointNow(); }
    std::uint64_t PointsSinceStart() const { return drawn_.PointsEver() - origin_; }
    // Where the drawing's first point lies in the run's count of points (past those that fills
    // during the run have taken away), as at the run's end once it has ended.
    std::uint64_t DrawingStart() const { return finished_ ? drawingStart_ : DrawingStartNow(); }
    std::uint64_t DrawingStartNow() const { return drawn_.PointsEver() - drawn_.PointCount() - origin_; }
    // A point of the run's count as a point of the drawing (the drawing's first where a fill
    // has taken it away).
    std::uint64_t OnDrawing(std::uint64_t point) const { return std::max(point, DrawingStart()) - DrawingStart(); }

    std::shared_ptr<const Program> program_;
    const Canvas& canvas_;
    bool strokesKnown_ = true;
    bool finished_ = false;
    std::uint64_t drawingStart_ = 0;
};
