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
    if (!std::isfinite(value) || std::abs(value) >= 1e9)
        return german.toString(value, 'g', 6);
    QString text = german.toString(value, 'f', 2);
    text.remove(german.groupSeparator());
    if (text.contains(u',')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u','))
            text.chop(1);
    }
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
    : canvas_(canvas)
    , drawn_(canvas.Record())
    , maxCalls_(std::max<std::size_t>(1, std::min<std::size_t>(maxCalls, UINT32_MAX - 1)))
{
    Restart(std::move(program));
}

CallRecord::~CallRecord() = default;

void CallRecord::Restart(std::shared_ptr<const Program> program)
{
    program_ = std::move(program);
    parameters_.clear();
    for (const Procedure& procedure : program_->procedures)
        parameters_.push_back(static_cast<std::uint32_t>(procedure.parameters));
    calls_.Clear();
    values_.Clear();
    openCount_ = 0;
    // Depths never pass the interpreter's bound: counting needs no test of the size.
    callsPerDepth_.assign(static_cast<std::size_t>(kMaxCallDepth) + 2, 0);
    open_.resize(static_cast<std::size_t>(kMaxCallDepth) + 2);
    unrecordedDepth_ = 0;
    complete_ = true;
    strokesKnown_ = true;
    finished_ = false;
    Open();
}

void CallRecord::Open()
{
    // The root: the main program, open for the whole run.
    Call root;
    root.firstPoint = PointNow();
    Call* slot = calls_.Append();
    if (!slot)
        throw std::bad_alloc();  // as a vector would: without its root the record is nothing
    *slot = root;
    open_[0] = {slot, 0};
    openCount_ = 1;
    callsPerDepth_[0] = 1;
}

void CallRecord::Entered(std::int32_t procedure, const double* parameters, int line)
{
    // The hot path of a recorded run: a few stores into memory the last call touched.
    const std::size_t depth = openCount_ + unrecordedDepth_;
    ++callsPerDepth_[depth];
    const auto index = static_cast<std::uint32_t>(calls_.Size());
    if (unrecordedDepth_ > 0 || index >= maxCalls_ || openCount_ == open_.size()) [[unlikely]] {
        // Beyond the bound: counts only, down to the end of this call.
        complete_ = false;
        ++unrecordedDepth_;
        return;
    }
    const std::uint32_t count = parameters_[static_cast<std::size_t>(procedure)];
    double* values = values_.AppendRun(count);  // null for none, or where memory ran out
    Call* call = values || count == 0 ? calls_.Append() : nullptr;
    if (!call) [[unlikely]] {
        // Out of memory: as beyond the bound (values already kept are simply not referred to).
        complete_ = false;
        ++unrecordedDepth_;
        return;
    }
    // A loop, not std::copy_n: procedures have a few parameters, and a call of memmove for
    // each would cost more than the copying.
    for (std::uint32_t k = 0; k < count; ++k)
        values[k] = parameters[k];
    *call = {procedure,
             line,
             static_cast<std::int32_t>(open_[openCount_ - 1].index),
             static_cast<std::int32_t>(depth),
             0,
             static_cast<std::uint32_t>(values_.Size() - count),
             PointNow(),
             0};
    open_[openCount_++] = {call, index};
}

void CallRecord::Left()
{
    if (unrecordedDepth_ > 0) {
        --unrecordedDepth_;
        return;
    }
    if (openCount_ <= 1)
        return;  // the root closes in Finish
    Call& call = *open_[--openCount_].call;
    call.end = static_cast<std::uint32_t>(calls_.Size());
    call.endPoint = PointNow();
}

void CallRecord::Finish()
{
    if (finished_)
        return;
    finished_ = true;
    unrecordedDepth_ = 0;
    const std::uint32_t point = PointNow();
    for (std::size_t k = 0; k < openCount_; ++k) {
        const std::uint32_t index = open_[k].index;
        calls_[index].end = static_cast<std::uint32_t>(calls_.Size());
        calls_[index].endPoint = point;
    }
    openCount_ = 0;
    strokesKnown_ = canvas_.Record().Complete() && canvas_.Record().Recording();
    // What the run does not reach is no depth of it.
    while (callsPerDepth_.size() > 1 && callsPerDepth_.back() == 0)
        callsPerDepth_.pop_back();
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
    for (std::int32_t k = 0; k < procedure.parameters; ++k)
        values.emplace_back(procedure.slotNames[static_cast<std::size_t>(k)], values_[c.firstValue + static_cast<std::size_t>(k)]);
    return values;
}

std::vector<std::uint32_t> CallRecord::Children(std::size_t call) const
{
    std::vector<std::uint32_t> children;
    const std::uint32_t end = EndOf(call);
    for (std::uint32_t child = static_cast<std::uint32_t>(call) + 1; child < end; child = EndOf(child))
        children.push_back(child);
    return children;
}

std::vector<std::uint32_t> CallRecord::Chain(std::size_t call) const
{
    std::vector<std::uint32_t> chain;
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

std::optional<std::uint32_t> CallRecord::CallOfPoint(std::uint64_t point) const
{
    if (!strokesKnown_ || point < calls_[0].firstPoint || point >= EndPointOf(0))
        return std::nullopt;
    std::uint32_t at = 0;
    for (;;) {
        std::uint32_t inner = at;
        for (std::uint32_t child = at + 1; child < EndOf(at); child = EndOf(child)) {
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

std::vector<std::pair<std::uint64_t, std::uint64_t>> CallRecord::OwnPoints(std::size_t call) const
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
    std::uint64_t from = calls_[call].firstPoint;
    for (const std::uint32_t child : Children(call)) {
        if (calls_[child].firstPoint > from)
            runs.emplace_back(from, calls_[child].firstPoint);
        from = EndPointOf(child);
    }
    if (EndPointOf(call) > from)
        runs.emplace_back(from, EndPointOf(call));
    return runs;
}

std::size_t CallRecord::Bytes() const
{
    return calls_.Bytes() + values_.Bytes() + callsPerDepth_.capacity() * sizeof(std::uint64_t);
}
