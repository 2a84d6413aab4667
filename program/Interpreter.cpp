// Interpreter: the instruction loop over an explicit frame stack (see the header).
//
// How it keeps up with the built-in figures (bench/bench_programs.cpp):
//  - the checker fuses a variable or constant and one operation into the instruction that uses
//    the value (a condition, a command, a call's argument), and each such shape has a handler per
//    common operator and kind of constant (Code), so most statements are one dispatch;
//  - a call's arguments are bound as doubles straight into the frame it opens;
//  - values computed on the x87 unit go to memory only as the doubles they are bound to and come
//    back through the x87 unit; a command's double comes from a variable or constant in memory,
//    or from an SSE product that is exact: reading a double the x87 unit has just stored into an
//    SSE register stalls the processor for about as long as a whole Move takes (FastMath.h);
//  - when running (not stepping), a jump to a procedure's end returns in place.
#include "Interpreter.h"

#include "FastMath.h"
#include "ProgramWords.h"
#include "UCTurtleK.h"
#include "WholeCoordinate.h"

#include <bit>
#include <climits>
#include <iterator>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
constexpr long double kDegree = 3.14159265358979323846264338327950288L / 180.0L;
// Slots for the first calls' frames, so that a shallow recursion never grows them.
constexpr std::size_t kLocalsRoom = 1024;

// The interpreter's opcodes: every Op, and then for the fused shapes of the common operators one
// opcode per shape and operator, so that these get a handler each (no second dispatch on `sub`).
#define QUELMO_FOR_EACH_ARITHMETIC_FAMILY(X)                                                       \
    X(LocalConst) X(ConstLocal) X(LocalLocal) X(MoveLocalConst) X(MoveConstLocal) X(MoveLocalLocal) \
    X(TurnLocalConst) X(TurnConstLocal) X(TurnLocalLocal) X(ArgLocalConst) X(ArgConstLocal) X(ArgLocalLocal)
#define QUELMO_FOR_EACH_CONDITION_FAMILY(X) X(LocalConstIf) X(ConstLocalIf) X(LocalLocalIf)
// The shapes with a constant have a second set of handlers for a constant that is a double,
// loaded as such (loading an 80-bit value is several times slower).
#define QUELMO_FOR_EACH_DOUBLE_ARITHMETIC_FAMILY(X)                                        \
    X(LocalConst) X(ConstLocal) X(MoveLocalConst) X(MoveConstLocal) X(TurnLocalConst) \
    X(TurnConstLocal) X(ArgLocalConst) X(ArgConstLocal)
#define QUELMO_FOR_EACH_DOUBLE_CONDITION_FAMILY(X) X(LocalConstIf) X(ConstLocalIf)
#define QUELMO_OP(NAME) Op::NAME,
constexpr Op kArithmeticFamilies[] = {QUELMO_FOR_EACH_ARITHMETIC_FAMILY(QUELMO_OP)};
constexpr Op kConditionFamilies[] = {QUELMO_FOR_EACH_CONDITION_FAMILY(QUELMO_OP)};
constexpr Op kDoubleArithmeticFamilies[] = {QUELMO_FOR_EACH_DOUBLE_ARITHMETIC_FAMILY(QUELMO_OP)};
constexpr Op kDoubleConditionFamilies[] = {QUELMO_FOR_EACH_DOUBLE_CONDITION_FAMILY(QUELMO_OP)};
#undef QUELMO_OP
constexpr Op kArithmetic[] = {Op::Add, Op::Sub, Op::Mul, Op::Div};
constexpr Op kComparisons[] = {Op::Eq, Op::Ne, Op::Lt, Op::Le, Op::Gt, Op::Ge};
constexpr int kBaseOps = static_cast<int>(kInstructionCount);
constexpr int kArithmeticCodes = static_cast<int>(std::size(kArithmeticFamilies) * std::size(kArithmetic));
constexpr int kConditionCodes = static_cast<int>(std::size(kConditionFamilies) * std::size(kComparisons));
constexpr int kDoubleArithmeticCodes = static_cast<int>(std::size(kDoubleArithmeticFamilies) * std::size(kArithmetic));
constexpr int kDoubleConditionCodes = static_cast<int>(std::size(kDoubleConditionFamilies) * std::size(kComparisons));
// Arguments whose value always rounds to a finite double (see Unchecked) have handlers that bind
// them without testing that, by constant kind (extended, double) and operator.
constexpr Op kUncheckedFamilies[] = {Op::ArgLocalConst, Op::ArgConstLocal};
constexpr int kUncheckedCodes = static_cast<int>(std::size(kUncheckedFamilies) * 2 * std::size(kArithmetic));
constexpr int kCodes =
    kBaseOps + kArithmeticCodes + kConditionCodes + kDoubleArithmeticCodes + kDoubleConditionCodes + kUncheckedCodes;
static_assert(kCodes <= 256, "opcodes are bytes");

template <std::size_t N>
constexpr int IndexOf(const Op (&list)[N], Op op)
{
    for (std::size_t i = 0; i < N; ++i)
        if (list[i] == op)
            return static_cast<int>(i);
    return -1;
}

// Whether the shape's second operand is its constant: a division there needs no test for zero
// when the constant is not (a division by a zero constant keeps the shape's general handler).
constexpr bool ConstantDivisor(Op op)
{
    return op == Op::LocalConst || op == Op::MoveLocalConst || op == Op::TurnLocalConst || op == Op::ArgLocalConst ||
           op == Op::LocalConstIf;
}

// Whether a value of the shape `op` with operator `sub` and the constant c always rounds to a
// finite double, whatever finite double the local holds: a sum with a constant of at most 2^969
// stays below the largest double and half its last place, a product with one of at most 1 and a
// quotient by one of at least 1 no larger than the local.
bool Unchecked(Op op, Op sub, long double c)
{
    const long double magnitude = std::fabs(c);
    switch (sub) {
    case Op::Add:
    case Op::Sub:
        return magnitude <= 0x1p969L;
    case Op::Mul:
        return magnitude <= 1;
    case Op::Div:
        return op == Op::ArgLocalConst && magnitude >= 1;
    default:
        return false;
    }
}

// The opcode of an instruction of `op` with operator `sub`, and with a constant that is a double.
constexpr int Code(Op op, Op sub, bool doubleConstant = false, bool unchecked = false)
{
    if (unchecked) {
        constexpr int first = kBaseOps + kArithmeticCodes + kConditionCodes + kDoubleArithmeticCodes + kDoubleConditionCodes;
        if (const int f = IndexOf(kUncheckedFamilies, op), o = IndexOf(kArithmetic, sub); f >= 0 && o >= 0)
            return first + (f * 2 + (doubleConstant ? 1 : 0)) * static_cast<int>(std::size(kArithmetic)) + o;
    }
    if (doubleConstant) {
        constexpr int first = kBaseOps + kArithmeticCodes + kConditionCodes;
        if (const int f = IndexOf(kDoubleArithmeticFamilies, op), o = IndexOf(kArithmetic, sub); f >= 0 && o >= 0)
            return first + f * static_cast<int>(std::size(kArithmetic)) + o;
        if (const int f = IndexOf(kDoubleConditionFamilies, op), o = IndexOf(kComparisons, sub); f >= 0 && o >= 0)
            return first + kDoubleArithmeticCodes + f * static_cast<int>(std::size(kComparisons)) + o;
    }
    if (const int f = IndexOf(kArithmeticFamilies, op), o = IndexOf(kArithmetic, sub); f >= 0 && o >= 0)
        return kBaseOps + f * static_cast<int>(std::size(kArithmetic)) + o;
    if (const int f = IndexOf(kConditionFamilies, op), o = IndexOf(kComparisons, sub); f >= 0 && o >= 0)
        return kBaseOps + kArithmeticCodes + f * static_cast<int>(std::size(kComparisons)) + o;
    return static_cast<int>(op);
}

// The largest double, for the fast half of FitsDouble (a double in memory: the x87 unit loads it
// faster than an extended constant).
constexpr double kLargestDouble = std::numeric_limits<double>::max();

// x·c on SSE, when that is exactly the product and so the same as the product in any precision:
// x has no more significant bits than c leaves of 53 (its low bits under `mask` are zero, see
// ProductMask), and the product is a normal double. Otherwise false (x unset included: NaN).
inline __attribute__((always_inline)) bool ExactProduct(double x, double c, std::uint64_t mask, double& product)
{
    product = x * c;
    // |product| from the least to the largest normal double: one unsigned comparison of its bits.
    constexpr std::uint64_t kLeast = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::min());
    constexpr std::uint64_t kLargest = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::max());
    const std::uint64_t magnitude = std::bit_cast<std::uint64_t>(product) & ~(std::uint64_t{1} << 63);
    return ((std::bit_cast<std::uint64_t>(x) & mask) == 0) & (magnitude - kLeast <= kLargest - kLeast);
}

// The mask for ExactProduct with a constant c: its significant bits' count of low fraction bits
// (all bits for a c with 53 of them or a subnormal c, which then leaves only +0 to pass).
std::uint64_t ProductMask(double c)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(c);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (((bits >> 52) & 0x7FF) == 0)
        return fraction == 0 ? 0 : ~std::uint64_t{0};
    const int significant = 53 - std::countr_zero(fraction | (std::uint64_t{1} << 52));
    return significant >= 53 ? ~std::uint64_t{0} : (std::uint64_t{1} << significant) - 1;
}

// runde (half to even), ganz or abs of a double: a double, computed on SSE (adding and
// subtracting 2^52 rounds a smaller magnitude to whole in the default rounding mode).
inline __attribute__((always_inline)) double WholeFunction(Word word, double x)
{
    const double magnitude = std::fabs(x);
    switch (word) {
    case Word::Runde:
        return magnitude < 0x1p52 ? std::copysign((magnitude + 0x1p52) - 0x1p52, x) : x;
    case Word::Ganz:
        return magnitude < 0x1p52 ? std::copysign(static_cast<double>(static_cast<std::int64_t>(x)), x) : x;
    default:
        return magnitude;
    }
}

// 10000 as "10 000".
QString Thousands(int n)
{
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return digits;
}

}  // namespace

Interpreter::Interpreter(const Program& program, TTurtle& turtle, const FigureCatalog* figures)
    : program_(program), turtle_(turtle), figures_(figures), savedPen_(turtle.GetPenColor()), fill_(clBlue)
{
    stack_.resize(static_cast<std::size_t>(program_.maxStack) + kStackMargin);
    localsTop_ = program_.procedures.front().slotNames.size();
    for (const Procedure& p : program_.procedures)
        maxParameters_ = std::max(maxParameters_, static_cast<std::size_t>(p.parameters));
    locals_.assign(localsTop_ + maxParameters_ + kLocalsRoom, kUnset);
    // The frames' room for the deepest recursion allowed, so that no call moves them.
    frames_.resize(static_cast<std::size_t>(kMaxCallDepth) + 1);
    frames_[0] = {locals_.data(), 0, -1, false};
    frameCount_ = 1;
    deepestFrame_ = frames_.data();
    lastFrame_ = frames_.data() + kMaxCallDepth;
    for (const Procedure& p : program_.procedures)
        callees_.push_back({p.entry, p.parameters, p.slotNames.size(), p.slotNames.size() + maxParameters_});
    pc_ = program_.procedures.front().entry;
    stackEnd_ = StackEnd();
    for (const long double c : program_.constants) {
        const double rounded = static_cast<double>(c);
        constants_.push_back({c, rounded, ProductMask(rounded)});
    }
    // The code with the interpreter's opcodes; for running (no stops at statements), a jump to
    // a procedure's end returns in place.
    stepCode_ = program_.code;
    for (Instruction& in : stepCode_) {
        if (IndexOf(kDoubleArithmeticFamilies, in.op) < 0 && IndexOf(kDoubleConditionFamilies, in.op) < 0) {
            in.op = static_cast<Op>(Code(in.op, in.sub));
            continue;
        }
        // A shape with a constant: its handler depends on the constant too.
        const Constant& c = constants_[static_cast<std::size_t>(in.b)];
        if (ConstantDivisor(in.op) && in.sub == Op::Div && c.value == 0)
            continue;  // the shape's general handler, with its test for zero
        const bool doubleConstant = static_cast<long double>(c.rounded) == c.value;
        const bool unchecked = IndexOf(kUncheckedFamilies, in.op) >= 0 && Unchecked(in.op, in.sub, c.value);
        in.op = static_cast<Op>(Code(in.op, in.sub, doubleConstant, unchecked));
    }
    runCode_ = stepCode_;
    for (Instruction& in : runCode_) {
        if (in.op != Op::Jump)
            continue;
        std::int32_t target = in.a;
        for (int hops = 0; hops < 8 && stepCode_[static_cast<std::size_t>(target)].op == Op::Jump; ++hops)
            target = stepCode_[static_cast<std::size_t>(target)].a;
        if (stepCode_[static_cast<std::size_t>(target)].op == Op::Return)
            in = stepCode_[static_cast<std::size_t>(target)];
        else
            in.a = target;
    }
    if (turtle_.GetPenColor() != clBlack)
        turtle_.SetPenColor(clBlack);
    // A run begins with a turtle tick: a stop asked for before its first statement (a stepped
    // run stopped at once) falls on a command, so a replay that stops at the same count of
    // commands stops at the same place.
    turtle_.Tick();
}

Interpreter::~Interpreter()
{
    if (status_ == Status::Paused && turtle_.GetPenColor() != savedPen_)
        turtle_.SetPenColor(savedPen_);
}

Interpreter::Status Interpreter::Run()
{
    return Execute<false>(INT_MAX);
}

Interpreter::Status Interpreter::Step()
{
    return Execute<true>(INT_MAX);
}

Interpreter::Status Interpreter::StepOver()
{
    return Execute<true>(Depth());
}

Interpreter::Status Interpreter::StepOut()
{
    return Execute<true>(Depth() - 1);
}

void Interpreter::Finish(Status status)
{
    status_ = status;
    if (turtle_.GetPenColor() != savedPen_)
        turtle_.SetPenColor(savedPen_);
}

template <bool Stepping>
Interpreter::Status Interpreter::Execute(int maxDepth)
{
    if (status_ != Status::Paused)
        return status_;
    lastCode_ = Stepping ? &stepCode_ : &runCode_;
    // A pause asked for while the run ran applies to that run only.
    const struct ClearPause {
        bool& flag;
        ~ClearPause() { flag = false; }
    } clearPause{pauseRequested_};
    try {
        Loop<Stepping>(maxDepth);
    } catch (const RunError& e) {
        errorLine_ = (Stepping ? stepCode_ : runCode_)[static_cast<std::size_t>(pc_)].line;
        error_ = QStringLiteral("Zeile %1: %2").arg(errorLine_).arg(e.message);
        Finish(Status::Failed);
    } catch (const TurtleStopped&) {
        Finish(Status::Stopped);
    }
    return status_;
}

int Interpreter::CurrentLine() const
{
    return status_ == Status::Paused ? program_.code[static_cast<std::size_t>(pc_)].line : 0;
}

std::vector<Interpreter::FrameView> Interpreter::CallStack() const
{
    std::vector<FrameView> views;
    for (std::size_t i = 0; i < frameCount_; ++i) {
        const Frame& f = frames_[i];
        const Procedure& p = program_.procedures[static_cast<std::size_t>(f.procedure)];
        FrameView view;
        view.procedure = p.name;
        const std::int32_t at = i + 1 < frameCount_ ? frames_[i + 1].returnPc - 1 : pc_;
        view.line = (*lastCode_)[static_cast<std::size_t>(at)].line;
        for (std::size_t k = 0; k < p.slotNames.size(); ++k) {
            if (p.slotNames[k].isEmpty())
                continue;
            const std::size_t index = static_cast<std::size_t>(f.locals - locals_.data()) + k;
            const double v = index < localsTop_ ? locals_[index] : kUnset;
            view.values.emplace_back(p.slotNames[k], std::isnan(v) ? std::nullopt : std::optional<double>(v));
        }
        views.push_back(std::move(view));
    }
    return views;
}

namespace {

QString NoValue(long double v)
{
    return std::isnan(v) ? QStringLiteral("keine Zahl") : QStringLiteral("zu groß");
}

}  // namespace

void Interpreter::RefuseValue(long double v, const char16_t* what) const
{
    throw RunError{QStringLiteral("Der Wert für %1 ist %2.").arg(Quoted(QString::fromUtf16(what)), NoValue(v))};
}

void Interpreter::RefuseStore(long double v, std::int32_t procedure, std::int32_t slot) const
{
    const Procedure& p = program_.procedures[static_cast<std::size_t>(procedure)];
    throw RunError{QStringLiteral("Der Wert für %1 ist %2.")
                       .arg(Quoted(p.slotNames[static_cast<std::size_t>(slot)]), NoValue(v))};
}

void Interpreter::RefuseParameter(long double v, std::int32_t procedure, std::int32_t k) const
{
    const Procedure& p = program_.procedures[static_cast<std::size_t>(procedure)];
    throw RunError{QStringLiteral("Der Wert für %1 von %2 ist %3.")
                       .arg(Quoted(p.slotNames[static_cast<std::size_t>(k)]), Quoted(p.name), NoValue(v))};
}

void Interpreter::NoteUnfit(long double v, std::int32_t parameter)
{
    // The first parameter that does not fit is the one refused (as the call tests them in order).
    if (!unfit_ || parameter < unfitParameter_) {
        unfit_ = true;
        unfitValue_ = v;
        unfitParameter_ = parameter;
    }
}

void Interpreter::RefuseUnset(std::int32_t procedure, std::int32_t slot) const
{
    const Procedure& p = program_.procedures[static_cast<std::size_t>(procedure)];
    throw RunError{QStringLiteral("%1 hat noch keinen Wert.").arg(Quoted(p.slotNames[static_cast<std::size_t>(slot)]))};
}

std::int32_t Interpreter::WholeNumber(long double value, const QString& what) const
{
    if (!(value == std::truncl(value)) || value < INT32_MIN || value > INT32_MAX)
        throw RunError{QStringLiteral("%1 braucht eine ganze Zahl, nicht %2.").arg(Quoted(what), FormatNumber(value))};
    return static_cast<std::int32_t>(value);
}

RgbColour Interpreter::Colour(long double r, long double g, long double b) const
{
    RgbColour colour = 0;
    for (const long double v : {r, g, b}) {
        if (!(v >= 0 && v <= 255))
            throw RunError{QStringLiteral("Ein Farbwert liegt zwischen 0 und 255, nicht bei %1.").arg(FormatNumber(v))};
        colour = (colour << 8) | static_cast<RgbColour>(std::nearbyintl(v));
    }
    return colour;
}

bool Interpreter::FitsDouble(long double value)
{
    // Values up to the largest double need one comparison with a double; beyond it, those below
    // the midpoint to the next power of two still round to it (the midpoint rounds up, to even).
    const long double magnitude = std::fabs(value);
    return magnitude <= engine_math::LoadExtended(kLargestDouble) || magnitude < 0x1.fffffffffffff8p1023L;
}

double Interpreter::Bind(long double value, const char16_t* what) const
{
    if (FitsDouble(value)) [[likely]]
        return static_cast<double>(value);
    RefuseValue(value, what);
}

void Interpreter::GrowLocals(std::size_t need, Frame* innermost, double*& locals, double*& top)
{
    // The frames' places as indices while the slots move.
    std::vector<std::size_t> at;
    for (const Frame* f = frames_.data(); f <= innermost; ++f)
        at.push_back(static_cast<std::size_t>(f->locals - locals_.data()));
    const std::size_t topAt = static_cast<std::size_t>(top - locals_.data());
    locals_.resize(2 * (topAt + need), kUnset);
    for (std::size_t k = 0; k < at.size(); ++k)
        frames_[k].locals = locals_.data() + at[k];
    locals = innermost->locals;
    top = locals_.data() + topAt;
}

template <Op kOp, bool kCheckDivisor>
long double Interpreter::Arithmetic(long double x, long double y)
{
    if constexpr (kOp == Op::Add)
        return x + y;
    else if constexpr (kOp == Op::Sub)
        return x - y;
    else if constexpr (kOp == Op::Mul)
        return x * y;
    else if constexpr (kOp == Op::Div) {
        if constexpr (kCheckDivisor) {
            if (y == 0) [[unlikely]]
                throw RunError{QStringLiteral("Division durch null.")};
        }
        return x / y;
    } else if constexpr (kOp == Op::Mod) {
        if (y == 0) [[unlikely]]
            throw RunError{QStringLiteral("Division durch null (mod 0).")};
        long double r = std::fmod(x, y);
        if (r != 0 && ((r < 0) != (y < 0)))
            r += y;
        return r;
    } else if constexpr (kOp == Op::Eq)
        return x == y ? 1 : 0;
    else if constexpr (kOp == Op::Ne)
        return x != y ? 1 : 0;
    else if constexpr (kOp == Op::Lt)
        return x < y ? 1 : 0;
    else if constexpr (kOp == Op::Le)
        return x <= y ? 1 : 0;
    else if constexpr (kOp == Op::Gt)
        return x > y ? 1 : 0;
    else
        return x >= y ? 1 : 0;
}

// The instruction loop dispatches through a table of label addresses (a GCC and Clang
// extension), each handler jumping on to the next instruction's handler itself, so that every
// kind of instruction has a branch of its own for the processor to predict. Fused instructions
// of the common operators have a handler per operator and kind of constant (see Code).
template <bool Stepping>
void Interpreter::Loop([[maybe_unused]] int maxDepth)
{
    const Instruction* const code = (Stepping ? stepCode_ : runCode_).data();
    const Constant* const constants = constants_.data();
    const Instruction* ip = code + pc_;  // the next instruction
    const Instruction* in = ip;          // the instruction under way
    long double* sp = stack_.data() + sp_;
    Frame* frame = frames_.data() + frameCount_ - 1;  // the innermost frame
    double* locals = frame->locals;
    double* top = locals_.data() + localsTop_;  // where the next call's parameters are bound
    // Until the step has passed the start of a statement: a step begins at one, except at the
    // program's start when its first line is a loop (whose stop is its head's test, after the
    // count), and that statement is the one the step runs, not where it ends.
    [[maybe_unused]] bool first = true;
    // The loop's state back into the members, where it leaves.
    const auto writeBack = [&] {
        frameCount_ = static_cast<std::size_t>(frame - frames_.data()) + 1;
        localsTop_ = static_cast<std::size_t>(top - locals_.data());
    };
    const auto leave = [&](const Instruction* at) {
        writeBack();
        pc_ = static_cast<std::int32_t>(at - code);
        sp_ = static_cast<std::size_t>(sp - stack_.data());
    };
    const auto fail = [](const QString& message) { throw RunError{message}; };
    // A slot's value, loaded and tested on the x87 unit (a slot not yet set holds NaN).
    const auto local = [&](std::int32_t slot) __attribute__((always_inline)) -> long double {
        const long double v = engine_math::LoadExtended(locals[slot]);
        if (v != v) [[unlikely]]
            RefuseUnset(frame->procedure, slot);
        return v;
    };
    // A slot's value as the double it holds, for a command: no x87 unit on the way.
    const auto slot = [&](std::int32_t slot) __attribute__((always_inline)) -> double {
        const double v = locals[slot];
        if (v != v) [[unlikely]]
            RefuseUnset(frame->procedure, slot);
        return v;
    };
    // A constant rounded to double, for a command.
    const auto constant = [&](std::int32_t index, const char16_t* what) __attribute__((always_inline)) -> double {
        const double v = constants[index].rounded;
        if (!(v - v == 0)) [[unlikely]]
            RefuseValue(constants[index].value, what);
        return v;
    };
    // A binary operation by its operator (for the operators without handlers of their own).
    const auto binary = [&](Op op, long double x, long double y) -> long double {
        switch (op) {
        case Op::Add:
            return Arithmetic<Op::Add>(x, y);
        case Op::Sub:
            return Arithmetic<Op::Sub>(x, y);
        case Op::Mul:
            return Arithmetic<Op::Mul>(x, y);
        case Op::Div:
            return Arithmetic<Op::Div>(x, y);
        case Op::Mod:
            return Arithmetic<Op::Mod>(x, y);
        case Op::Eq:
            return Arithmetic<Op::Eq>(x, y);
        case Op::Ne:
            return Arithmetic<Op::Ne>(x, y);
        case Op::Lt:
            return Arithmetic<Op::Lt>(x, y);
        case Op::Le:
            return Arithmetic<Op::Le>(x, y);
        case Op::Gt:
            return Arithmetic<Op::Gt>(x, y);
        default:
            return Arithmetic<Op::Ge>(x, y);
        }
    };
    // An argument bound as a double into the parameter of the call it stands before.
    // One that does not fit is noted and refused by the call, after the other arguments were
    // computed and the call ticked and checked its depth (what may fail there fails first).
    const auto bind = [&](long double v) __attribute__((always_inline)) {
        if (!FitsDouble(v)) [[unlikely]]
            NoteUnfit(v, in->arg);
        engine_math::StoreDouble(top[in->arg], v);
    };
    // Back to the caller's frame: the callee's slots become the top again.
    const auto returnTo = [&]() __attribute__((always_inline)) {
        if (callObserver_) [[unlikely]]
            callObserver_->Left();
        top = frame->locals;
        ip = code + frame->returnPc;
        --frame;
        locals = frame->locals;
    };

    const void* labels[kCodes];
#define QUELMO_LABEL(NAME, ...) labels[static_cast<int>(Op::NAME)] = &&Do##NAME;
#define QUELMO_ARITHMETIC_LABELS(NAME)                     \
    labels[Code(Op::NAME, Op::Add)] = &&Do##NAME##Add; \
    labels[Code(Op::NAME, Op::Sub)] = &&Do##NAME##Sub; \
    labels[Code(Op::NAME, Op::Mul)] = &&Do##NAME##Mul; \
    labels[Code(Op::NAME, Op::Div)] = &&Do##NAME##Div;
#define QUELMO_COMPARISON_LABELS(NAME)                   \
    labels[Code(Op::NAME, Op::Eq)] = &&Do##NAME##Eq; \
    labels[Code(Op::NAME, Op::Ne)] = &&Do##NAME##Ne; \
    labels[Code(Op::NAME, Op::Lt)] = &&Do##NAME##Lt; \
    labels[Code(Op::NAME, Op::Le)] = &&Do##NAME##Le; \
    labels[Code(Op::NAME, Op::Gt)] = &&Do##NAME##Gt; \
    labels[Code(Op::NAME, Op::Ge)] = &&Do##NAME##Ge;
#define QUELMO_DOUBLE_ARITHMETIC_LABELS(NAME)                    \
    labels[Code(Op::NAME, Op::Add, true)] = &&Do##NAME##DAdd; \
    labels[Code(Op::NAME, Op::Sub, true)] = &&Do##NAME##DSub; \
    labels[Code(Op::NAME, Op::Mul, true)] = &&Do##NAME##DMul; \
    labels[Code(Op::NAME, Op::Div, true)] = &&Do##NAME##DDiv;
#define QUELMO_DOUBLE_COMPARISON_LABELS(NAME)                  \
    labels[Code(Op::NAME, Op::Eq, true)] = &&Do##NAME##DEq; \
    labels[Code(Op::NAME, Op::Ne, true)] = &&Do##NAME##DNe; \
    labels[Code(Op::NAME, Op::Lt, true)] = &&Do##NAME##DLt; \
    labels[Code(Op::NAME, Op::Le, true)] = &&Do##NAME##DLe; \
    labels[Code(Op::NAME, Op::Gt, true)] = &&Do##NAME##DGt; \
    labels[Code(Op::NAME, Op::Ge, true)] = &&Do##NAME##DGe;
#define QUELMO_UNCHECKED_LABELS(NAME, D, DOUBLE)                             \
    labels[Code(Op::NAME, Op::Add, DOUBLE, true)] = &&Do##NAME##D##UAdd; \
    labels[Code(Op::NAME, Op::Sub, DOUBLE, true)] = &&Do##NAME##D##USub; \
    labels[Code(Op::NAME, Op::Mul, DOUBLE, true)] = &&Do##NAME##D##UMul; \
    labels[Code(Op::NAME, Op::Div, DOUBLE, true)] = &&Do##NAME##D##UDiv;
    QUELMO_UNCHECKED_LABELS(ArgLocalConst, , false)
    QUELMO_UNCHECKED_LABELS(ArgConstLocal, , false)
    QUELMO_UNCHECKED_LABELS(ArgLocalConst, D, true)
    QUELMO_UNCHECKED_LABELS(ArgConstLocal, D, true)
#undef QUELMO_UNCHECKED_LABELS
    QUELMO_FOR_EACH_DOUBLE_ARITHMETIC_FAMILY(QUELMO_DOUBLE_ARITHMETIC_LABELS)
    QUELMO_FOR_EACH_DOUBLE_CONDITION_FAMILY(QUELMO_DOUBLE_COMPARISON_LABELS)
#undef QUELMO_DOUBLE_ARITHMETIC_LABELS
#undef QUELMO_DOUBLE_COMPARISON_LABELS
    QUELMO_INSTRUCTIONS(QUELMO_LABEL)
    QUELMO_FOR_EACH_ARITHMETIC_FAMILY(QUELMO_ARITHMETIC_LABELS)
    QUELMO_FOR_EACH_CONDITION_FAMILY(QUELMO_COMPARISON_LABELS)
#undef QUELMO_LABEL
#undef QUELMO_ARITHMETIC_LABELS
#undef QUELMO_COMPARISON_LABELS

    // The loop's instruction pointers, stack pointer and frame stay in registers; pc_ is set
    // where the loop leaves, by a step's end or by an exception (for the line of an error).
#define QUELMO_NEXT()                                                  \
    do {                                                               \
        in = ip;                                                       \
        if constexpr (Stepping) {                                      \
            if (in->statement) {                                       \
                if (!first && frame - frames_.data() <= maxDepth) {    \
                    leave(in);                                         \
                    return;                                            \
                }                                                      \
                first = false;                                         \
            }                                                          \
        }                                                              \
        ++ip;                                                          \
        goto* labels[static_cast<std::uint8_t>(in->op)];               \
    } while (false)
    try {

    // The fused shapes' handlers: one per operator (kOp), and the general one (in->sub).
#define QUELMO_SHAPES(NAME, X, Y, BODY)                                                             \
    Do##NAME:                                                                                       \
    {                                                                                               \
        const long double v = binary(in->sub, X, Y);                                                \
        BODY;                                                                                       \
        QUELMO_NEXT();                                                                              \
    }
#define QUELMO_HANDLER(LABEL, NAME, OP, X, Y, BODY)                                                 \
    LABEL:                                                                                          \
    {                                                                                               \
        const long double v = Arithmetic<Op::OP, !ConstantDivisor(Op::NAME)>(X, Y);                 \
        BODY;                                                                                       \
        QUELMO_NEXT();                                                                              \
    }
#define QUELMO_ONE(NAME, OP, X, Y, BODY) QUELMO_HANDLER(Do##NAME##OP, NAME, OP, X, Y, BODY)
#define QUELMO_ONE_D(NAME, OP, X, Y, BODY) QUELMO_HANDLER(Do##NAME##D##OP, NAME, OP, X, Y, BODY)
#define QUELMO_ARITHMETIC(NAME, X, Y, BODY) \
    QUELMO_SHAPES(NAME, X, Y, BODY)         \
    QUELMO_ONE(NAME, Add, X, Y, BODY)       \
    QUELMO_ONE(NAME, Sub, X, Y, BODY)       \
    QUELMO_ONE(NAME, Mul, X, Y, BODY)       \
    QUELMO_ONE(NAME, Div, X, Y, BODY)
#define QUELMO_ARITHMETIC_D(NAME, X, Y, BODY) \
    QUELMO_ONE_D(NAME, Add, X, Y, BODY)      \
    QUELMO_ONE_D(NAME, Sub, X, Y, BODY)      \
    QUELMO_ONE_D(NAME, Mul, X, Y, BODY)      \
    QUELMO_ONE_D(NAME, Div, X, Y, BODY)
    // A command of a product with a constant that is a double: on SSE when it is exact.
#define QUELMO_COMMAND_D(NAME, X, Y, COMMAND)                                                      \
    QUELMO_ONE_D(NAME, Add, X, Y, turtle_.COMMAND(Bind(v, u"" #COMMAND)))                         \
    QUELMO_ONE_D(NAME, Sub, X, Y, turtle_.COMMAND(Bind(v, u"" #COMMAND)))                         \
    QUELMO_ONE_D(NAME, Div, X, Y, turtle_.COMMAND(Bind(v, u"" #COMMAND)))                         \
    Do##NAME##DMul:                                                                                \
    {                                                                                              \
        double product;                                                                            \
        if (ExactProduct(locals[in->a], constants[in->b].rounded, constants[in->b].productMask, product)) \
            [[likely]] turtle_.COMMAND(product);                                                   \
        else                                                                                       \
            turtle_.COMMAND(Bind(Arithmetic<Op::Mul, false>(X, Y), u"" #COMMAND));                       \
        QUELMO_NEXT();                                                                             \
    }
#define QUELMO_CONDITION_D(NAME, X, Y)                                           \
    QUELMO_ONE_D(NAME, Eq, X, Y, ip = v == 0 ? code + ip->a : ip + 1)             \
    QUELMO_ONE_D(NAME, Ne, X, Y, ip = v == 0 ? code + ip->a : ip + 1)             \
    QUELMO_ONE_D(NAME, Lt, X, Y, ip = v == 0 ? code + ip->a : ip + 1)             \
    QUELMO_ONE_D(NAME, Le, X, Y, ip = v == 0 ? code + ip->a : ip + 1)             \
    QUELMO_ONE_D(NAME, Gt, X, Y, ip = v == 0 ? code + ip->a : ip + 1)             \
    QUELMO_ONE_D(NAME, Ge, X, Y, ip = v == 0 ? code + ip->a : ip + 1)
#define QUELMO_CONDITION(NAME, X, Y)                                            \
    QUELMO_SHAPES(NAME, X, Y, ip = v == 0 ? code + ip->a : ip + 1)                \
    QUELMO_ONE(NAME, Eq, X, Y, ip = v == 0 ? code + ip->a : ip + 1)               \
    QUELMO_ONE(NAME, Ne, X, Y, ip = v == 0 ? code + ip->a : ip + 1)               \
    QUELMO_ONE(NAME, Lt, X, Y, ip = v == 0 ? code + ip->a : ip + 1)               \
    QUELMO_ONE(NAME, Le, X, Y, ip = v == 0 ? code + ip->a : ip + 1)               \
    QUELMO_ONE(NAME, Gt, X, Y, ip = v == 0 ? code + ip->a : ip + 1)               \
    QUELMO_ONE(NAME, Ge, X, Y, ip = v == 0 ? code + ip->a : ip + 1)

    QUELMO_NEXT();

    QUELMO_ARITHMETIC(LocalConst, local(in->a), constants[in->b].value, *sp++ = v)
    QUELMO_ARITHMETIC(ConstLocal, constants[in->b].value, local(in->a), *sp++ = v)
    QUELMO_ARITHMETIC(LocalLocal, local(in->a), local(in->b), *sp++ = v)
    QUELMO_ARITHMETIC(MoveLocalConst, local(in->a), constants[in->b].value, turtle_.Move(Bind(v, u"Move")))
    QUELMO_ARITHMETIC(MoveConstLocal, constants[in->b].value, local(in->a), turtle_.Move(Bind(v, u"Move")))
    QUELMO_ARITHMETIC(MoveLocalLocal, local(in->a), local(in->b), turtle_.Move(Bind(v, u"Move")))
    QUELMO_ARITHMETIC(TurnLocalConst, local(in->a), constants[in->b].value, turtle_.Turn(Bind(v, u"Turn")))
    QUELMO_ARITHMETIC(TurnConstLocal, constants[in->b].value, local(in->a), turtle_.Turn(Bind(v, u"Turn")))
    QUELMO_ARITHMETIC(TurnLocalLocal, local(in->a), local(in->b), turtle_.Turn(Bind(v, u"Turn")))
    QUELMO_ARITHMETIC(ArgLocalConst, local(in->a), constants[in->b].value, bind(v))
    QUELMO_ARITHMETIC(ArgConstLocal, constants[in->b].value, local(in->a), bind(v))
    QUELMO_ARITHMETIC(ArgLocalLocal, local(in->a), local(in->b), bind(v))
    // A condition tested in place of the JumpIfFalse that follows it.
    QUELMO_CONDITION(LocalConstIf, local(in->a), constants[in->b].value)
    QUELMO_CONDITION(ConstLocalIf, constants[in->b].value, local(in->a))
    QUELMO_CONDITION(LocalLocalIf, local(in->a), local(in->b))
    // The same with a constant that is a double.
#define QUELMO_DOUBLE engine_math::LoadExtended(constants[in->b].rounded)
    QUELMO_ARITHMETIC_D(LocalConst, local(in->a), QUELMO_DOUBLE, *sp++ = v)
    QUELMO_ARITHMETIC_D(ConstLocal, QUELMO_DOUBLE, local(in->a), *sp++ = v)
    QUELMO_COMMAND_D(MoveLocalConst, local(in->a), QUELMO_DOUBLE, Move)
    QUELMO_COMMAND_D(MoveConstLocal, QUELMO_DOUBLE, local(in->a), Move)
    QUELMO_COMMAND_D(TurnLocalConst, local(in->a), QUELMO_DOUBLE, Turn)
    QUELMO_COMMAND_D(TurnConstLocal, QUELMO_DOUBLE, local(in->a), Turn)
    QUELMO_ARITHMETIC_D(ArgLocalConst, local(in->a), QUELMO_DOUBLE, bind(v))
    QUELMO_ARITHMETIC_D(ArgConstLocal, QUELMO_DOUBLE, local(in->a), bind(v))
    QUELMO_CONDITION_D(LocalConstIf, local(in->a), QUELMO_DOUBLE)
    QUELMO_CONDITION_D(ConstLocalIf, QUELMO_DOUBLE, local(in->a))
    // Arguments bound without the test whether they fit a double.
#define QUELMO_UNCHECKED(NAME, D, X, Y)                                                                       \
    QUELMO_HANDLER(Do##NAME##D##UAdd, NAME, Add, X, Y, engine_math::StoreDouble(top[in->arg], v))           \
    QUELMO_HANDLER(Do##NAME##D##USub, NAME, Sub, X, Y, engine_math::StoreDouble(top[in->arg], v))           \
    QUELMO_HANDLER(Do##NAME##D##UMul, NAME, Mul, X, Y, engine_math::StoreDouble(top[in->arg], v))           \
    QUELMO_HANDLER(Do##NAME##D##UDiv, NAME, Div, X, Y, engine_math::StoreDouble(top[in->arg], v))
    QUELMO_UNCHECKED(ArgLocalConst, , local(in->a), constants[in->b].value)
    QUELMO_UNCHECKED(ArgConstLocal, , constants[in->b].value, local(in->a))
    QUELMO_UNCHECKED(ArgLocalConst, D, local(in->a), QUELMO_DOUBLE)
    QUELMO_UNCHECKED(ArgConstLocal, D, QUELMO_DOUBLE, local(in->a))
#undef QUELMO_UNCHECKED
#undef QUELMO_DOUBLE
#undef QUELMO_ARITHMETIC_D
#undef QUELMO_COMMAND_D
#undef QUELMO_CONDITION_D
#undef QUELMO_SHAPES
#undef QUELMO_HANDLER
#undef QUELMO_ONE_D
#undef QUELMO_ONE
#undef QUELMO_ARITHMETIC
#undef QUELMO_CONDITION

DoPushConst:
    *sp++ = constants[in->a].value;
    QUELMO_NEXT();
DoPushLocal:
    *sp++ = local(in->a);
    QUELMO_NEXT();
DoAdd:
    --sp;
    sp[-1] += sp[0];
    QUELMO_NEXT();
DoSub:
    --sp;
    sp[-1] -= sp[0];
    QUELMO_NEXT();
DoMul:
    --sp;
    sp[-1] *= sp[0];
    QUELMO_NEXT();
DoDiv:
    --sp;
    sp[-1] = Arithmetic<Op::Div>(sp[-1], sp[0]);
    QUELMO_NEXT();
DoMod:
    --sp;
    sp[-1] = Arithmetic<Op::Mod>(sp[-1], sp[0]);
    QUELMO_NEXT();
DoNeg:
    sp[-1] = -sp[-1];
    QUELMO_NEXT();
DoEq:
    --sp;
    sp[-1] = sp[-1] == sp[0] ? 1 : 0;
    QUELMO_NEXT();
DoNe:
    --sp;
    sp[-1] = sp[-1] != sp[0] ? 1 : 0;
    QUELMO_NEXT();
DoLt:
    --sp;
    sp[-1] = sp[-1] < sp[0] ? 1 : 0;
    QUELMO_NEXT();
DoLe:
    --sp;
    sp[-1] = sp[-1] <= sp[0] ? 1 : 0;
    QUELMO_NEXT();
DoGt:
    --sp;
    sp[-1] = sp[-1] > sp[0] ? 1 : 0;
    QUELMO_NEXT();
DoGe:
    --sp;
    sp[-1] = sp[-1] >= sp[0] ? 1 : 0;
    QUELMO_NEXT();
DoNot:
    sp[-1] = sp[-1] == 0 ? 1 : 0;
    QUELMO_NEXT();
DoToBool:
    sp[-1] = sp[-1] != 0 ? 1 : 0;
    QUELMO_NEXT();
DoJumpIfZeroKeep:
    if (sp[-1] == 0)
        ip = code + in->a;
    else
        --sp;
    QUELMO_NEXT();
DoJumpIfNonZeroKeep:
    if (sp[-1] != 0)
        ip = code + in->a;
    else
        --sp;
    QUELMO_NEXT();
DoFunction:
{
    sp -= in->b;
    const long double x = sp[0];
    long double r = 0;
    switch (static_cast<Word>(in->a)) {
    case Word::Wurzel:
        if (x < 0)
            fail(QStringLiteral("Die Wurzel einer negativen Zahl (%1) gibt es nicht.").arg(FormatNumber(x)));
        r = std::sqrt(x);
        break;
    case Word::Sin:
        r = std::sin(std::fmod(x, 360.0L) * kDegree);
        break;
    case Word::Cos:
        r = std::cos(std::fmod(x, 360.0L) * kDegree);
        break;
    case Word::Tan:
        r = std::tan(std::fmod(x, 360.0L) * kDegree);
        break;
    case Word::Abs:
        r = std::fabs(x);
        break;
    case Word::Runde:
        // Half to even, in the default rounding mode (rint: nearbyint's result without its
        // slow save and restore of the floating-point state).
        r = std::rint(x);
        break;
    case Word::Ganz:
        r = std::trunc(x);
        break;
    case Word::Min:
        r = std::fmin(x, sp[1]);
        break;
    case Word::Max:
        r = std::fmax(x, sp[1]);
        break;
    default:
        break;
    }
    if (std::isnan(r))
        fail(QStringLiteral("%1 hat hier keinen Wert.").arg(Quoted(QString::fromUtf16(InfoOf(static_cast<Word>(in->a)).spelling))));
    *sp++ = r;
    QUELMO_NEXT();
}
DoFunctionLocal:
    *sp++ = WholeFunction(static_cast<Word>(in->b), slot(in->a));
    QUELMO_NEXT();
DoMoveFunctionLocal:
    turtle_.Move(WholeFunction(static_cast<Word>(in->b), slot(in->a)));
    QUELMO_NEXT();
DoTurnFunctionLocal:
    turtle_.Turn(WholeFunction(static_cast<Word>(in->b), slot(in->a)));
    QUELMO_NEXT();
DoStore:
{
    const long double v = *--sp;
    if (!FitsDouble(v)) [[unlikely]]
        RefuseStore(v, frame->procedure, in->a);
    engine_math::StoreDouble(locals[in->a], v);
    QUELMO_NEXT();
}
DoJump:
    ip = code + in->a;
    QUELMO_NEXT();
DoJumpBack:
    if constexpr (!Stepping) {
        if (pauseRequested_) [[unlikely]] {
            leave(in);
            return;
        }
    }
    turtle_.Tick();
    ip = code + in->a;
    QUELMO_NEXT();
DoJumpIfFalse:
    if (*--sp == 0)
        ip = code + in->a;
    QUELMO_NEXT();
DoRepeatInit:
{
    const long double n = *--sp;
    if (!(n == std::trunc(n)))
        fail(QStringLiteral("%1 braucht eine ganze Zahl, nicht %2.").arg(Quoted(QStringLiteral("wiederhole")), FormatNumber(n)));
    locals[in->a] = n > 0 ? static_cast<double>(n) : 0.0;
    QUELMO_NEXT();
}
DoRepeatTest:
    if (locals[in->a] <= 0)
        ip = code + in->b;
    else
        locals[in->a] -= 1;
    QUELMO_NEXT();
DoArgConst:
{
    const double v = constants[in->a].rounded;
    if (!(v - v == 0)) [[unlikely]]
        NoteUnfit(constants[in->a].value, in->arg);
    top[in->arg] = v;
    QUELMO_NEXT();
}
DoArgLocal:
    // A local is a double already.
    engine_math::StoreDouble(top[in->arg], local(in->a));
    QUELMO_NEXT();
DoCall:
{
    if constexpr (!Stepping) {
        if (pauseRequested_) [[unlikely]] {
            leave(in);
            return;
        }
    }
    // The arguments from the stack into the parameters, as the Arg instructions bind them.
    const std::int32_t parameters = program_.procedures[static_cast<std::size_t>(in->a)].parameters;
    sp -= parameters;
    for (std::int32_t k = 0; k < parameters; ++k) {
        if (!FitsDouble(sp[k])) [[unlikely]]
            NoteUnfit(sp[k], k);
        engine_math::StoreDouble(top[k], sp[k]);
    }
    goto DoCallOpen;
}
DoCallBound:
    if constexpr (!Stepping) {
        if (pauseRequested_) [[unlikely]] {
            leave(in);
            return;
        }
    }
DoCallOpen:
{
    turtle_.Tick();
    const Callee& p = callees_[static_cast<std::size_t>(in->a)];
    if (frame == lastFrame_) [[unlikely]]
        fail(QStringLiteral("Rekursion zu tief: %1 ist %2 Aufrufe tief. Fehlt eine Abbruchbedingung?")
                 .arg(Quoted(program_.procedures[static_cast<std::size_t>(in->a)].name), Thousands(kMaxCallDepth)));
    if (unfit_) [[unlikely]]
        RefuseParameter(unfitValue_, in->a, unfitParameter_);
    // The end is read from the vector itself (one load, as a copy of it would be), so no copy
    // can be left pointing into the buffer a growth freed.
    if (top + p.room > std::to_address(locals_.end())) [[unlikely]]
        GrowLocals(p.room, frame, locals, top);
    ++frame;
    *frame = {top, in->a, static_cast<std::int32_t>(ip - code), in->b != 0};
    locals = top;
    top += p.slotCount;
    for (std::size_t k = static_cast<std::size_t>(p.parameters); k < p.slotCount; ++k)
        locals[k] = kUnset;
    if (frame > deepestFrame_)
        deepestFrame_ = frame;
    ++calls_;
    if (callObserver_) [[unlikely]]
        callObserver_->Entered(in->a, locals, in->line);
    if (sp > stackEnd_) [[unlikely]] {
        const std::size_t used = static_cast<std::size_t>(sp - stack_.data());
        stack_.resize(stack_.size() * 2 + static_cast<std::size_t>(program_.maxStack));
        sp = stack_.data() + used;
        stackEnd_ = StackEnd();
    }
    ip = code + p.entry;
    QUELMO_NEXT();
}
DoReturn:
    if (frame->wantsValue) [[unlikely]]
        fail(QStringLiteral("%1 endet ohne %2.")
                 .arg(Quoted(program_.procedures[static_cast<std::size_t>(frame->procedure)].name), Quoted(QStringLiteral("rückgabe"))));
    returnTo();
    QUELMO_NEXT();
DoReturnValue:
{
    const long double v = *--sp;
    const bool wanted = frame->wantsValue;
    returnTo();
    if (wanted)
        *sp++ = v;
    QUELMO_NEXT();
}
DoHalt:
    leave(in);
    Finish(Status::Finished);
    return;
DoMove:
    turtle_.Move(Bind(*--sp, u"Move"));
    QUELMO_NEXT();
DoTurn:
    turtle_.Turn(Bind(*--sp, u"Turn"));
    QUELMO_NEXT();
// A lone local or constant goes to the command as the double it is, without the x87 unit.
DoMoveLocal:
    turtle_.Move(slot(in->a));
    QUELMO_NEXT();
DoMoveConst:
    turtle_.Move(constant(in->a, u"Move"));
    QUELMO_NEXT();
DoTurnLocal:
    turtle_.Turn(slot(in->a));
    QUELMO_NEXT();
DoTurnConst:
    turtle_.Turn(constant(in->a, u"Turn"));
    QUELMO_NEXT();
DoTurnTo:
    turtle_.TurnTo(Bind(*--sp, u"TurnTo"));
    QUELMO_NEXT();
DoMoveTo:
    sp -= 2;
    turtle_.MoveTo(Bind(sp[0], u"MoveTo"), Bind(sp[1], u"MoveTo"));
    QUELMO_NEXT();
DoTowards:
    sp -= 2;
    turtle_.Towards(Bind(sp[0], u"Towards"), Bind(sp[1], u"Towards"));
    QUELMO_NEXT();
DoPenUp:
    turtle_.PenUp();
    QUELMO_NEXT();
DoPenDown:
    turtle_.PenDown();
    QUELMO_NEXT();
DoHome:
    turtle_.Home();
    QUELMO_NEXT();
DoKreis:
{
    const std::int32_t r = WholeNumber(*--sp, QStringLiteral("Kreis"));
    // As the button: around the position the start-point fields show.
    const double x = turtle_.FromCanvasX(RoundToInt32Wrapping(turtle_.GetX()));
    const double y = turtle_.FromCanvasY(RoundToInt32Wrapping(turtle_.GetY()));
    turtle_.Circle(r, fill_, x, y, in->a != 0);
    QUELMO_NEXT();
}
DoText:
{
    // As the button: at the start-point fields' whole numbers.
    const double x = turtle_.FromCanvasX(RoundToInt32Wrapping(turtle_.GetX()));
    const double y = turtle_.FromCanvasY(RoundToInt32Wrapping(turtle_.GetY()));
    if (!(std::fabs(x) <= INT32_MAX && std::fabs(y) <= INT32_MAX))
        fail(QStringLiteral("Die Turtle steht zu weit draußen für einen Text."));
    turtle_.WriteText(program_.texts[static_cast<std::size_t>(in->a)], static_cast<std::int32_t>(x),
                      static_cast<std::int32_t>(y));
    QUELMO_NEXT();
}
DoBeispiel:
{
    sp -= 3;
    const double n = Bind(sp[0], u"Beispiel");
    const double l = Bind(sp[1], u"Beispiel");
    const double w = Bind(sp[2], u"Beispiel");
    if (!figures_)
        fail(QStringLiteral("Hier gibt es keine eingebauten Figuren."));
    {
        // Gone before the jump on: an indirect jump may not leave the scope of an object with a
        // destructor.
        const QString problem = figures_->Draw(in->a, turtle_, n, l, w);
        if (!problem.isEmpty())
            fail(problem);
    }
    QUELMO_NEXT();
}
DoPenColour:
DoFillColour:
{
    RgbColour colour;
    if (in->a >= 0) {
        colour = static_cast<RgbColour>(in->a);
    } else {
        sp -= 3;
        colour = Colour(sp[0], sp[1], sp[2]);
    }
    if (in->op == Op::PenColour)
        turtle_.SetPenColor(colour);
    else
        fill_ = colour;
    QUELMO_NEXT();
}
#undef QUELMO_NEXT
    } catch (...) {
        // Every handler moves ip only after what may throw: ip is one past the instruction under way.
        writeBack();
        pc_ = static_cast<std::int32_t>(ip - code) - 1;
        throw;
    }
}

template Interpreter::Status Interpreter::Execute<false>(int);
template Interpreter::Status Interpreter::Execute<true>(int);
