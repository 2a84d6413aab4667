// CallLog: the calls of a run as they happen (see the header).
#include "CallLog.h"

#include <new>

void CallLog::Reset()
{
    calls_.Clear();
    values_.Clear();
    unrecordedDepth_ = 0;
    unrecordedPerDepth_.clear();
    // Counted from the drawing's first point, so that a run without fills counts as the drawing does.
    origin_ = drawn_.PointsEver() - drawn_.PointCount();
    Call* root = values_.Start() ? calls_.Append() : nullptr;
    if (!root)
        throw std::bad_alloc();  // as a vector would: without its root the log is nothing
    *root = {};
    root->firstPoint = PointNow();
    open_ = openEntries_.data();
    *open_ = {root, 0, 0};
    size_ = 1;
    limit_ = maxCalls_;
}

void CallLog::Unrecorded()
{
    const std::size_t depth = static_cast<std::size_t>(open_->depth) + 1 + unrecordedDepth_;
    if (depth >= unrecordedPerDepth_.size())
        unrecordedPerDepth_.resize(depth + 1, 0);
    ++unrecordedPerDepth_[depth];
    ++unrecordedDepth_;
    limit_ = 0;
}

void CallLog::LeftUnrecorded()
{
    if (--unrecordedDepth_ == 0)
        limit_ = maxCalls_;
}
