// CallRecord: the calls of a run and the strokes they drew (see the header).
#include "CallRecord.h"

#include "Canvas.h"
#include "Program.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <new>

using namespace Qt::Literals::StringLiterals;

namespace {

// A value as the call stack shows it: German digits, at most two decimals.
QString ShownValue(double value)
{
    const QLocale german(QLocale::German);
    // NaN, infinities and magnitudes from 1e9 up get six significant digits, because fixed
    // notation would become very long.
    if (!std::isfinite(value) || std::abs(value) >= 1e9)
        return german.toString(value, 'g', 6);
    QString text = german.toString(value, 'f', 2);
    // 1234.5 arrives as "1.234,50", becomes "1234,50" here and "1234,5" below. For 100 the loop
    // takes the zeros of "100,00" and stops at the comma, so the zeros of the whole number stay.
    text.remove(german.groupSeparator());
    if (text.contains(u',')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u','))
            text.chop(1);
    }
    // A small negative value such as -0.001 rounds to "-0,00" and is trimmed to "-0".
    if (text == u"-0"_s)
        text = u"0"_s;
    return text;
}

}  // namespace

QString CallText(const QString& procedure, const std::vector<std::pair<QString, std::optional<double>>>& values, int line)
{
    QString text = procedure;
    for (const auto& [name, value] : values)
        text += u"  "_s + name + u" = "_s + (value ? ShownValue(*value) : u"–"_s);
    return text + u"  Zeile "_s + QString::number(line);
}

CallRecord::CallRecord(std::shared_ptr<const Program> program, const Canvas& canvas, std::size_t maxCalls)
    : CallLog(canvas.Record(), maxCalls)
    , canvas_(canvas)
{
    Restart(std::move(program));
}

CallRecord::~CallRecord() = default;

void CallRecord::Restart(std::shared_ptr<const Program> program)
{
    program_ = std::move(program);
    strokesKnown_ = true;
    finished_ = false;
    Reset();
}

void CallRecord::Finish()
{
    // A second call must not move the ends and the drawing start that the first one fixed.
    if (finished_)
        return;
    finished_ = true;
    unrecordedDepth_ = 0;
    limit_ = maxCalls_;
    const std::uint32_t point = PointNow();
    // The stack of open calls runs from its first entry up to and including open_. Each of them
    // gets the same end, since the record stops inside all of them at once.
    for (OpenEntry* entry = openEntries_.data(); entry <= open_; ++entry) {
        entry->call->end = size_;
        entry->call->endPoint = point;
    }
    open_ = openEntries_.data();
    strokesKnown_ = canvas_.Record().Complete() && canvas_.Record().Recording() && PointsSinceStart() <= UINT32_MAX;
    // finished_ is already set, so DrawingStart() would return the stored member itself; the live
    // value has to come from DrawingStartNow(). From here on, later drawing on the canvas no
    // longer shifts the start.
    drawingStart_ = DrawingStartNow();
}

// Starts from the counts of calls that got no node and adds the nodes to them. With unrecorded
// counts {0, 0, 5} and nodes at depths 0, 1 and 1 the result is {1, 2, 5}.
std::vector<std::uint64_t> CallRecord::CallsPerDepth() const
{
    std::vector<std::uint64_t> counts(unrecordedPerDepth_.begin(), unrecordedPerDepth_.end());
    for (std::size_t call = 0; call < size_; ++call) {
        const auto depth = static_cast<std::size_t>(calls_[call].depth);
        if (depth >= counts.size())
            counts.resize(depth + 1, 0);
        ++counts[depth];
    }
    return counts;
}

const QString& CallRecord::Name(std::size_t call) const
{
    return program_->procedures[static_cast<std::size_t>(calls_[call].procedure)].name;
}

std::vector<std::pair<QString, double>> CallRecord::Values(std::size_t call) const
{
    const Call& c = calls_[call];
    const Procedure& procedure = program_->procedures[static_cast<std::size_t>(c.procedure)];
    std::vector<std::pair<QString, double>> values;
    if (c.procedure == 0)
        return values;
    // Parameters take the first slots of a procedure, and their values lie side by side from
    // firstValue on, in the same order.
    for (std::int32_t k = 0; k < procedure.parameters; ++k)
        values.emplace_back(procedure.slotNames[static_cast<std::size_t>(k)], values_[c.firstValue + static_cast<std::size_t>(k)]);
    return values;
}

std::vector<std::uint32_t> CallRecord::Children(std::size_t call) const
{
    std::vector<std::uint32_t> children;
    const std::uint32_t end = EndOf(call);
    // The first child directly follows its parent, and each child's end is the next sibling's
    // index. If call 0 ends at 6, call 1 at 4 and call 4 at 6, the children of 0 are 1 and 4. An
    // open child reaches to size_, which ends the loop.
    for (std::uint32_t child = static_cast<std::uint32_t>(call) + 1; child < end; child = EndOf(child))
        children.push_back(child);
    return children;
}

std::vector<std::uint32_t> CallRecord::Chain(std::size_t call) const
{
    std::vector<std::uint32_t> chain;
    // The index is signed because a negative parent ends the climb.
    for (std::int32_t c = static_cast<std::int32_t>(call); c >= 0; c = calls_[static_cast<std::size_t>(c)].parent)
        chain.push_back(static_cast<std::uint32_t>(c));
    std::reverse(chain.begin(), chain.end());
    return chain;
}

QString CallRecord::Text(std::size_t call) const
{
    if (call == 0)
        return Name(call);
    std::vector<std::pair<QString, std::optional<double>>> values;
    for (auto& [name, value] : Values(call))
        values.emplace_back(std::move(name), value);
    return CallText(Name(call), values, calls_[call].line);
}

std::optional<std::uint32_t> CallRecord::CallOfPoint(std::uint64_t drawingPoint) const
{
    // Searched in the run's count of points, where the calls' ranges are.
    const std::uint64_t point = drawingPoint + DrawingStart();
    if (!StrokesKnown() || point < calls_[0].firstPoint || point >= EndPointOf(0))
        return std::nullopt;
    // Goes down one level per round, into the child whose range holds the point, until no child
    // does. If the root holds [0, 10) and its children [2, 5) and [5, 9), point 6 leads into the
    // second child, while point 9 stays with the root.
    std::uint32_t at = 0;
    for (;;) {
        std::uint32_t inner = at;
        for (std::uint32_t child = at + 1; child < EndOf(at); child = EndOf(child)) {
            // Siblings start in drawing order, so once one begins past the point, the later ones
            // do too.
            if (calls_[child].firstPoint > point)
                break;
            if (point < EndPointOf(child)) {
                inner = child;
                break;
            }
        }
        if (inner == at)
            return at;
        at = inner;
    }
}

// Collects the gaps before, between and after the children's ranges. A call over [10, 30) with
// children [12, 15) and [20, 30) yields [10, 12) and [15, 20) if the drawing starts at 0. If it
// starts at 11, they become [0, 1) and [4, 9).
std::vector<std::pair<std::uint64_t, std::uint64_t>> CallRecord::OwnPoints(std::size_t call) const
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
    const auto add = [&](std::uint64_t from, std::uint64_t to) {
        // Compared after the shift to the drawing, so that a gap which a fill has taken away
        // entirely is dropped like an empty one.
        if (OnDrawing(to) > OnDrawing(from))
            runs.emplace_back(OnDrawing(from), OnDrawing(to));
    };
    std::uint64_t from = calls_[call].firstPoint;
    for (const std::uint32_t child : Children(call)) {
        add(from, calls_[child].firstPoint);
        from = EndPointOf(child);
    }
    add(from, EndPointOf(call));
    return runs;
}

std::size_t CallRecord::Bytes() const
{
    return calls_.Bytes() + values_.Bytes() + unrecordedPerDepth_.capacity() * sizeof(std::uint64_t);
}
