// CallLog: where a run writes its calls as they happen, for the record of calls a learner
// explores (core's CallRecord reads it as a tree tied to the strokes).
//
// The interpreter writes into it directly at every call and return: the few stores of the
// hot path are inlined into the interpreter's loop, where a virtual call would cost as much
// again in the registers the loop has to save and reload around it.
//
// Calls are kept in the order they opened (pre-order), each with the index past its last
// descendant and the range of points its drawing (its sub-calls' included) added, counted
// from the run's start across fills of the surface. Beyond the bound the log keeps no more calls, only their number at each depth.
#pragma once

#include "ChunkedArray.h"
#include "DrawingRecord.h"
#include "Program.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CallLog {
public:
    // 10 million calls and their values fit in well under 1 GB.
    static constexpr std::size_t kMaxCalls = 10'000'000;

    struct Call {
        std::int32_t procedure = 0;  // 0: the main program
        std::int32_t line = 0;       // the line it was called from (0 for the main program)
        std::int32_t parent = -1;
        std::int32_t depth = 0;
        std::uint32_t end = 0;         // past the last call of its sub-tree (0 while open)
        std::uint32_t firstValue = 0;  // its parameters' values in the values log
        // The points its sub-tree added, [first, end), counted as PointNow counts them
        // (CallRecord::Points gives them as points of the drawing).
        std::uint32_t firstPoint = 0;
        std::uint32_t endPoint = 0;
    };
    static_assert(sizeof(Call) == 32);

    // A call of `procedure` opened from the statement on `line`; `parameters` holds the values
    // of its `count` parameters, valid during the call only.
    [[gnu::always_inline]] void Entered(std::int32_t procedure, const double* parameters, std::uint32_t count, int line)
    {
        // The hot path of a recorded run: a few stores into memory the last call touched.
        if (size_ >= limit_) [[unlikely]] {
            Unrecorded();
            return;
        }
        double* values = values_.AppendRun(count);
        Call* call = values ? calls_.Append() : nullptr;
        if (!call) [[unlikely]] {
            // Out of memory: as beyond the bound (what was already taken is simply not referred to).
            Unrecorded();
            return;
        }
        // A loop, not std::copy_n: procedures have a few parameters, and a call of memmove for
        // each would cost more than the copying.
        for (std::uint32_t k = 0; k < count; ++k)
            values[k] = parameters[k];
        const OpenEntry parent = *open_;
        *call = {procedure,
                 line,
                 static_cast<std::int32_t>(parent.index),
                 parent.depth + 1,
                 0,
                 static_cast<std::uint32_t>(values_.IndexOf(values)),
                 PointNow(),
                 0};
        *++open_ = {call, size_++, parent.depth + 1};
    }
    // The innermost open call returned.
    [[gnu::always_inline]] void Left()
    {
        if (unrecordedDepth_ > 0) [[unlikely]] {
            LeftUnrecorded();
            return;
        }
        const OpenEntry entry = *open_;
        if (entry.index == 0) [[unlikely]]
            return;  // the root closes when the run ends
        entry.call->end = size_;
        entry.call->endPoint = PointNow();
        --open_;
    }

protected:
    CallLog(const DrawingRecord& drawn, std::size_t maxCalls)
        : drawn_(drawn)
        , maxCalls_(static_cast<std::uint32_t>(std::max<std::size_t>(1, std::min<std::size_t>(maxCalls, UINT32_MAX - 1))))
        , openEntries_(static_cast<std::size_t>(kMaxCallDepth) + 2)
    {
    }
    ~CallLog() = default;

    // The drawing's points up to now, counted from its first at the run's start and on across
    // fills of the surface (a call's range holds the points it drew even where a fill has
    // taken them away since).
    std::uint32_t PointNow() const { return static_cast<std::uint32_t>(drawn_.PointsEver() - origin_); }
    // Empties the log for a new run, keeping its memory, and opens the root (the main program).
    void Reset();
    // A call beyond the bound, or where memory ran out: counted at its depth, down to its end.
    void Unrecorded();
    void LeftUnrecorded();

    // The open calls that are kept, the root first and the innermost at open_: room in
    // openEntries_ for the deepest the interpreter allows (it fails a run before a call
    // deeper than kMaxCallDepth), each with where it lies and its depth, so that opening and
    // leaving one costs no search or test of the room.
    struct OpenEntry {
        Call* call;
        std::uint32_t index;
        std::int32_t depth;
    };
    static_assert(sizeof(OpenEntry) == 16);
    OpenEntry* open_ = nullptr;
    const DrawingRecord& drawn_;  // the canvas's, read at every call
    std::uint64_t origin_ = 0;    // the points fills had taken away before the run
    std::uint32_t size_ = 0;      // calls kept, the root included
    std::uint32_t limit_ = 0;     // maxCalls_, or 0 while calls not kept are open
    std::uint32_t maxCalls_;
    // Blocks that a restarted log keeps, so that a run after the first writes to memory it
    // has touched before and nothing is ever copied as the log grows.
    ChunkedArray<Call> calls_;
    ChunkedArray<double> values_;
    std::vector<OpenEntry> openEntries_;
    std::uint64_t unrecordedDepth_ = 0;  // open calls beyond the bound, above the innermost kept one
    std::vector<std::uint64_t> unrecordedPerDepth_;
};
