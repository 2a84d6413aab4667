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

// The interpreter's codes: every instruction of the table, then every variant, then Unknown,
// whose handler fails the run. The dispatch table is made from the same two lists in the same
// expansion, so a code and its handler cannot drift apart.
enum class RunCode : std::uint8_t {
#define QUELMO_CODE_NAME(NAME, ...) NAME,
    QUELMO_INSTRUCTIONS(QUELMO_CODE_NAME)
#undef QUELMO_CODE_NAME
#define QUELMO_VARIANT_NAME(SHAPE, OP, KIND) SHAPE##OP##KIND,
    QUELMO_VARIANTS(QUELMO_VARIANT_NAME)
#undef QUELMO_VARIANT_NAME
    Unknown,
};
constexpr int kCodeCount = static_cast<int>(RunCode::Unknown) + 1;
static_assert(kCodeCount <= 256, "codes are bytes");
static_assert(static_cast<int>(RunCode::Halt) == static_cast<int>(Op::Halt), "an instruction's code is its opcode");

struct Variant {
    Op shape;
    Op sub;
    ConstantKind kind;
};
constexpr Variant kVariants[] = {
#define QUELMO_VARIANT_ROW(SHAPE, OP, KIND) {Op::SHAPE, Op::OP, ConstantKind::KIND},
    QUELMO_VARIANTS(QUELMO_VARIANT_ROW)
#undef QUELMO_VARIANT_ROW
};

// What a fused shape does with its value, and where its operands come from.
enum class Use : std::uint8_t { Push, Move, Turn, Argument, Branch };
enum class Layout : std::uint8_t { LocalConst, ConstLocal, LocalLocal };

constexpr Use UseOf(Op shape)
{
    switch (shape) {
    case Op::MoveLocalConst:
    case Op::MoveConstLocal:
    case Op::MoveLocalLocal:
        return Use::Move;
    case Op::TurnLocalConst:
    case Op::TurnConstLocal:
    case Op::TurnLocalLocal:
        return Use::Turn;
    case Op::ArgLocalConst:
    case Op::ArgConstLocal:
    case Op::ArgLocalLocal:
        return Use::Argument;
    case Op::LocalConstIf:
    case Op::ConstLocalIf:
    case Op::LocalLocalIf:
        return Use::Branch;
    default:
        return Use::Push;
    }
}

constexpr Layout LayoutOf(Op shape)
{
    switch (shape) {
    case Op::ConstLocal:
    case Op::MoveConstLocal:
    case Op::TurnConstLocal:
    case Op::ArgConstLocal:
    case Op::ConstLocalIf:
        return Layout::ConstLocal;
    case Op::LocalLocal:
    case Op::MoveLocalLocal:
    case Op::TurnLocalLocal:
    case Op::ArgLocalLocal:
    case Op::LocalLocalIf:
        return Layout::LocalLocal;
    default:
        return Layout::LocalConst;
    }
}

constexpr bool FusedShape(Op op)
{
    switch (op) {
    case Op::LocalConst:
    case Op::ConstLocal:
    case Op::LocalLocal:
    case Op::MoveLocalConst:
    case Op::MoveConstLocal:
    case Op::MoveLocalLocal:
    case Op::TurnLocalConst:
    case Op::TurnConstLocal:
    case Op::TurnLocalLocal:
    case Op::ArgLocalConst:
    case Op::ArgConstLocal:
    case Op::ArgLocalLocal:
    case Op::LocalConstIf:
    case Op::ConstLocalIf:
    case Op::LocalLocalIf:
        return true;
    default:
        return false;
    }
}

// Whether the shape's second operand is its constant: a division there needs no test for zero
// when the constant is not (a division by a zero constant keeps the shape's general handler).
constexpr bool ConstantDivisor(Op op)
{
    return LayoutOf(op) == Layout::LocalConst;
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
        return ConstantDivisor(op) && magnitude >= 1;
    default:
        return false;
    }
}

// The code the interpreter runs for `in`: the instruction's own, a variant of its shape where one
// fits its operator and constant, or Unknown for a byte that names no instruction.
RunCode CodeFor(const Instruction& in, const std::vector<long double>& constants)
{
    if (static_cast<std::size_t>(in.op) >= kInstructionCount)
        return RunCode::Unknown;
    if (!FusedShape(in.op) || LayoutOf(in.op) == Layout::LocalLocal)
        return static_cast<RunCode>(in.op);
    const long double c = constants[static_cast<std::size_t>(in.b)];
    const bool isDouble = static_cast<long double>(static_cast<double>(c)) == c;
    if (in.sub == Op::Div && ConstantDivisor(in.op) && c == 0)
        return static_cast<RunCode>(in.op);  // the general handler, with its test for zero
    if (UseOf(in.op) == Use::Argument && !Unchecked(in.op, in.sub, c))
        return static_cast<RunCode>(in.op);
    // A Double variant before an Extended one: it loads the constant faster.
    for (const ConstantKind kind : {ConstantKind::Double, ConstantKind::Extended}) {
        if (kind == ConstantKind::Double && !isDouble)
            continue;
        for (std::size_t k = 0; k < std::size(kVariants); ++k)
            if (kVariants[k].shape == in.op && kVariants[k].sub == in.sub && kVariants[k].kind == kind)
                return static_cast<RunCode>(kInstructionCount + k);
    }
    return static_cast<RunCode>(in.op);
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
    : program_(program),
      turtle_(turtle),
      figures_(figures),
      savedPen_(turtle.GetPenColor()),
      savedPenWidth_(turtle.GetPenWidth()),
      savedTextSize_(turtle.GetTextSize()),
      savedTextColour_(turtle.GetTextColor()),
      fill_(clBlue)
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
    for (Instruction& in : stepCode_)
        in.op = static_cast<Op>(CodeFor(in, program_.constants));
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
    turtle_.SetPenWidth(1);
    turtle_.SetTextSize(TTurtle::kDefaultTextSize);
    turtle_.SetTextColor(TTurtle::kDefaultTextColor);
    // A run begins with a turtle tick: a stop asked for before its first statement (a stepped
    // run stopped at once) falls on a command, so a replay that stops at the same count of
    // commands stops at the same place.
    turtle_.Tick();
}

Interpreter::~Interpreter()
{
    if (status_ == Status::Paused)
        RestoreStyle();
}

void Interpreter::RestoreStyle()
{
    if (turtle_.GetPenColor() != savedPen_)
        turtle_.SetPenColor(savedPen_);
    turtle_.SetPenWidth(savedPenWidth_);
    turtle_.SetTextSize(savedTextSize_);
    turtle_.SetTextColor(savedTextColour_);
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
    RestoreStyle();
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
        // A recorded run has a loop of its own, with the log's stores inline and no test of
        // the log at each call (a step runs a statement or a few, so it tests).
        if constexpr (Stepping)
            Loop<true, false>(maxDepth);
        else if (callLog_)
            Loop<false, true>(maxDepth);
        else
            Loop<false, false>(maxDepth);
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

std::uint64_t Interpreter::NextRandom()
{
    // splitmix64: small, fast, and the same numbers on every platform.
    std::uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

long double Interpreter::RandomWhole(long double a, long double b)
{
    for (const long double v : {a, b})
        if (!(v == std::trunc(v)) || std::fabs(v) > 0x1p53L)
            throw RunError{QStringLiteral("%1 braucht ganze Zahlen, nicht %2.").arg(Quoted(QStringLiteral("zufall")), FormatNumber(v))};
    if (a > b)
        std::swap(a, b);
    const auto low = static_cast<std::int64_t>(a);
    const std::uint64_t count = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - low) + 1;
    // Without the bias of a plain remainder: numbers below 2^64 mod count are drawn again.
    const std::uint64_t threshold = (0 - count) % count;
    std::uint64_t r = NextRandom();
    while (r < threshold)
        r = NextRandom();
    return static_cast<long double>(low + static_cast<std::int64_t>(r % count));
}

void Interpreter::CheckWritable(const long double* values, int count, const char16_t* what) const
{
    // As a variable takes it: a value no double holds is refused, not written as "unendlich".
    for (int k = 0; k < count; ++k)
        if (!FitsDouble(values[k])) [[unlikely]]
            RefuseValue(values[k], what);
}

Interpreter::TextPlace Interpreter::TextPosition() const
{
    // As the button: at the start-point fields' whole numbers.
    const double x = turtle_.FromCanvasX(RoundToInt32Wrapping(turtle_.GetX()));
    const double y = turtle_.FromCanvasY(RoundToInt32Wrapping(turtle_.GetY()));
    if (!(std::fabs(x) <= INT32_MAX && std::fabs(y) <= INT32_MAX))
        throw RunError{QStringLiteral("Die Turtle steht zu weit draußen für einen Text.")};
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

QString Interpreter::OutputText(const std::vector<OutputPart>& line, const long double* values)
{
    QStringList parts;
    for (const OutputPart& part : line)
        parts << (part.value ? FormatNumber(*values++) : part.text);
    return parts.join(u' ');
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
    } else if constexpr (kOp == Op::Pow) {
        const long double r = std::pow(x, y);
        if (std::isnan(r) && !std::isnan(x) && !std::isnan(y)) [[unlikely]]
            throw RunError{QStringLiteral("%1 ^ %2 hat keinen Wert.").arg(FormatNumber(x), FormatNumber(y))};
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

// The instruction loop. Where the compiler has label addresses (GCC, Clang) it dispatches through
// one static table of them, each handler jumping on to the next instruction's handler itself, so
// that every kind of instruction has a branch of its own for the processor to predict; elsewhere,
// or with QUELMO_SWITCH_DISPATCH, through a switch. The handlers are the same in both.
#if defined(QUELMO_SWITCH_DISPATCH) || !(defined(__GNUC__) || defined(__clang__))
#define QUELMO_DISPATCH_BY_SWITCH 1
#else
#define QUELMO_DISPATCH_BY_SWITCH 0
#endif

template <bool Stepping, bool Logging>
void Interpreter::Loop([[maybe_unused]] int maxDepth)
{
    // Whether the run writes its calls into the log: known when the loop is made, but for a
    // step.
    const auto logging = [this]() __attribute__((always_inline)) { return Logging || (Stepping && callLog_); };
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
        case Op::Pow:
            return Arithmetic<Op::Pow>(x, y);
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
        if (logging())
            callLog_->Left();
        top = frame->locals;
        ip = code + frame->returnPc;
        --frame;
        locals = frame->locals;
    };

#if QUELMO_DISPATCH_BY_SWITCH
#define QUELMO_CASE(NAME) case RunCode::NAME
#define QUELMO_DISPATCH() goto dispatch
#else
    // Made once, in the order of Code: the instructions, the variants, Unknown.
    static const void* const labels[] = {
#define QUELMO_LABEL(NAME, ...) &&Do##NAME,
        QUELMO_INSTRUCTIONS(QUELMO_LABEL)
#undef QUELMO_LABEL
#define QUELMO_VARIANT_LABEL(SHAPE, OP, KIND) &&Do##SHAPE##OP##KIND,
        QUELMO_VARIANTS(QUELMO_VARIANT_LABEL)
#undef QUELMO_VARIANT_LABEL
        &&DoUnknown,
    };
    static_assert(std::size(labels) == kCodeCount);
#define QUELMO_CASE(NAME) Do##NAME
#define QUELMO_DISPATCH() goto* labels[static_cast<std::uint8_t>(in->op)]
#endif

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
        QUELMO_DISPATCH();                                             \
    } while (false)
    try {

    QUELMO_NEXT();
#if QUELMO_DISPATCH_BY_SWITCH
dispatch:
    switch (static_cast<RunCode>(in->op)) {
    default:
#endif
QUELMO_CASE(Unknown):
    throw RunError{QStringLiteral("Interner Fehler: Anweisung %1 ist unbekannt.").arg(static_cast<int>(in->op))};

    // A fused shape's operands: a local and a constant C, in the shape's order.
#define QUELMO_OPERANDS(SHAPE, C)                                                                   \
    const long double x = LayoutOf(Op::SHAPE) == Layout::ConstLocal ? (C) : local(in->a);           \
    const long double y = LayoutOf(Op::SHAPE) == Layout::LocalConst   ? (C)                          \
                          : LayoutOf(Op::SHAPE) == Layout::LocalLocal ? local(in->b)                 \
                                                                      : local(in->a);
    // What a fused shape does with its value v; an argument is bound CHECKED or not.
#define QUELMO_USE(SHAPE, CHECKED)                                                                  \
    if constexpr (UseOf(Op::SHAPE) == Use::Push)                                                    \
        *sp++ = v;                                                                                  \
    else if constexpr (UseOf(Op::SHAPE) == Use::Move)                                               \
        turtle_.Move(Bind(v, u"Move"));                                                             \
    else if constexpr (UseOf(Op::SHAPE) == Use::Turn)                                               \
        turtle_.Turn(Bind(v, u"Turn"));                                                             \
    else if constexpr (UseOf(Op::SHAPE) == Use::Argument) {                                        \
        if constexpr (CHECKED)                                                                      \
            bind(v);                                                                                \
        else                                                                                        \
            engine_math::StoreDouble(top[in->arg], v);                                              \
    } else                                                                                          \
        ip = v == 0 ? code + ip->a : ip + 1; /* the JumpIfFalse after it holds the target */
    // A shape's general handler: any operator, the constant in extended precision.
#define QUELMO_SHAPE(SHAPE)                                                                         \
    QUELMO_CASE(SHAPE):                                                                             \
    {                                                                                               \
        QUELMO_OPERANDS(SHAPE, constants[in->b].value)                                              \
        const long double v = binary(in->sub, x, y);                                                \
        QUELMO_USE(SHAPE, true)                                                                     \
        QUELMO_NEXT();                                                                              \
    }
    // A variant: one operator, one kind of constant. Move and Turn of a product with a double
    // take the SSE product where it is exact (see ExactProduct).
#define QUELMO_VARIANT(SHAPE, OP, KIND)                                                             \
    QUELMO_CASE(SHAPE##OP##KIND):                                                                   \
    {                                                                                               \
        constexpr bool kDouble = ConstantKind::KIND == ConstantKind::Double;                        \
        if constexpr (kDouble && Op::OP == Op::Mul && (UseOf(Op::SHAPE) == Use::Move || UseOf(Op::SHAPE) == Use::Turn)) { \
            double product;                                                                         \
            if (ExactProduct(locals[in->a], constants[in->b].rounded, constants[in->b].productMask, product)) \
                [[likely]] {                                                                        \
                if constexpr (UseOf(Op::SHAPE) == Use::Move)                                        \
                    turtle_.Move(product);                                                          \
                else                                                                                \
                    turtle_.Turn(product);                                                          \
                QUELMO_NEXT();                                                                      \
            }                                                                                       \
        }                                                                                           \
        QUELMO_OPERANDS(SHAPE, kDouble ? engine_math::LoadExtended(constants[in->b].rounded) : constants[in->b].value) \
        const long double v = Arithmetic<Op::OP, !ConstantDivisor(Op::SHAPE)>(x, y);                \
        QUELMO_USE(SHAPE, false)                                                                    \
        QUELMO_NEXT();                                                                              \
    }

    QUELMO_SHAPE(LocalConst)
    QUELMO_SHAPE(ConstLocal)
    QUELMO_SHAPE(LocalLocal)
    QUELMO_SHAPE(MoveLocalConst)
    QUELMO_SHAPE(MoveConstLocal)
    QUELMO_SHAPE(MoveLocalLocal)
    QUELMO_SHAPE(TurnLocalConst)
    QUELMO_SHAPE(TurnConstLocal)
    QUELMO_SHAPE(TurnLocalLocal)
    QUELMO_SHAPE(ArgLocalConst)
    QUELMO_SHAPE(ArgConstLocal)
    QUELMO_SHAPE(ArgLocalLocal)
    QUELMO_SHAPE(LocalConstIf)
    QUELMO_SHAPE(ConstLocalIf)
    QUELMO_SHAPE(LocalLocalIf)
    QUELMO_VARIANTS(QUELMO_VARIANT)
#undef QUELMO_VARIANT
#undef QUELMO_SHAPE
#undef QUELMO_USE
#undef QUELMO_OPERANDS

QUELMO_CASE(PushConst):
    *sp++ = constants[in->a].value;
    QUELMO_NEXT();
QUELMO_CASE(PushLocal):
    *sp++ = local(in->a);
    QUELMO_NEXT();
QUELMO_CASE(Add):
    --sp;
    sp[-1] += sp[0];
    QUELMO_NEXT();
QUELMO_CASE(Sub):
    --sp;
    sp[-1] -= sp[0];
    QUELMO_NEXT();
QUELMO_CASE(Mul):
    --sp;
    sp[-1] *= sp[0];
    QUELMO_NEXT();
QUELMO_CASE(Div):
    --sp;
    sp[-1] = Arithmetic<Op::Div>(sp[-1], sp[0]);
    QUELMO_NEXT();
QUELMO_CASE(Mod):
    --sp;
    sp[-1] = Arithmetic<Op::Mod>(sp[-1], sp[0]);
    QUELMO_NEXT();
QUELMO_CASE(Pow):
    --sp;
    sp[-1] = Arithmetic<Op::Pow>(sp[-1], sp[0]);
    QUELMO_NEXT();
QUELMO_CASE(Neg):
    sp[-1] = -sp[-1];
    QUELMO_NEXT();
QUELMO_CASE(Eq):
    --sp;
    sp[-1] = sp[-1] == sp[0] ? 1 : 0;
    QUELMO_NEXT();
QUELMO_CASE(Ne):
    --sp;
    sp[-1] = sp[-1] != sp[0] ? 1 : 0;
    QUELMO_NEXT();
QUELMO_CASE(Lt):
    --sp;
    sp[-1] = sp[-1] < sp[0] ? 1 : 0;
    QUELMO_NEXT();
QUELMO_CASE(Le):
    --sp;
    sp[-1] = sp[-1] <= sp[0] ? 1 : 0;
    QUELMO_NEXT();
QUELMO_CASE(Gt):
    --sp;
    sp[-1] = sp[-1] > sp[0] ? 1 : 0;
    QUELMO_NEXT();
QUELMO_CASE(Ge):
    --sp;
    sp[-1] = sp[-1] >= sp[0] ? 1 : 0;
    QUELMO_NEXT();
QUELMO_CASE(Not):
    sp[-1] = sp[-1] == 0 ? 1 : 0;
    QUELMO_NEXT();
QUELMO_CASE(ToBool):
    sp[-1] = sp[-1] != 0 ? 1 : 0;
    QUELMO_NEXT();
QUELMO_CASE(JumpIfZeroKeep):
    if (sp[-1] == 0)
        ip = code + in->a;
    else
        --sp;
    QUELMO_NEXT();
QUELMO_CASE(JumpIfNonZeroKeep):
    if (sp[-1] != 0)
        ip = code + in->a;
    else
        --sp;
    QUELMO_NEXT();
QUELMO_CASE(Function):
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
    case Word::Arctan:
        r = std::atan(x) / kDegree;
        break;
    case Word::Zufall:
        r = RandomWhole(x, sp[1]);
        break;
    default:
        break;
    }
    if (std::isnan(r))
        fail(QStringLiteral("%1 hat hier keinen Wert.").arg(Quoted(QString::fromUtf16(InfoOf(static_cast<Word>(in->a)).spelling))));
    *sp++ = r;
    QUELMO_NEXT();
}
QUELMO_CASE(FunctionLocal):
    *sp++ = WholeFunction(static_cast<Word>(in->b), slot(in->a));
    QUELMO_NEXT();
QUELMO_CASE(MoveFunctionLocal):
    turtle_.Move(WholeFunction(static_cast<Word>(in->b), slot(in->a)));
    QUELMO_NEXT();
QUELMO_CASE(TurnFunctionLocal):
    turtle_.Turn(WholeFunction(static_cast<Word>(in->b), slot(in->a)));
    QUELMO_NEXT();
QUELMO_CASE(Store):
{
    const long double v = *--sp;
    if (!FitsDouble(v)) [[unlikely]]
        RefuseStore(v, frame->procedure, in->a);
    engine_math::StoreDouble(locals[in->a], v);
    QUELMO_NEXT();
}
QUELMO_CASE(Jump):
    ip = code + in->a;
    QUELMO_NEXT();
QUELMO_CASE(JumpBack):
    if constexpr (!Stepping) {
        if (pauseRequested_) [[unlikely]] {
            leave(in);
            return;
        }
    }
    turtle_.Tick();
    ip = code + in->a;
    QUELMO_NEXT();
QUELMO_CASE(JumpIfFalse):
    if (*--sp == 0)
        ip = code + in->a;
    QUELMO_NEXT();
QUELMO_CASE(RepeatInit):
{
    const long double n = *--sp;
    if (!(n == std::trunc(n)))
        fail(QStringLiteral("%1 braucht eine ganze Zahl, nicht %2.").arg(Quoted(QStringLiteral("wiederhole")), FormatNumber(n)));
    locals[in->a] = n > 0 ? static_cast<double>(n) : 0.0;
    QUELMO_NEXT();
}
QUELMO_CASE(RepeatTest):
    if (locals[in->a] <= 0)
        ip = code + in->b;
    else
        locals[in->a] -= 1;
    QUELMO_NEXT();
QUELMO_CASE(ForInit):
{
    sp -= 3;
    const long double from = sp[0];
    const long double last = sp[1];
    const long double step = sp[2];
    if (step == 0)
        fail(QStringLiteral("Der Schritt ist 0: die Schleife käme nie an ihr Ende."));
    // The count is fixed here, the last value included; a quotient a hair below a whole number
    // (0,3 / 0,1) still counts that round.
    const long double rounds = std::floor((last - from) / step + 1e-9L) + 1;
    if (std::isnan(rounds))
        fail(QStringLiteral("Die Schleife von %1 bis %2 mit dem Schritt %3 hat keine Anzahl von Runden.")
                 .arg(FormatNumber(from), FormatNumber(last), FormatNumber(step)));
    locals[in->a] = rounds > 0 ? static_cast<double>(std::fmin(rounds, 0x1p62L)) : 0.0;
    locals[in->a + 1] = Bind(step, u"schritt");
    locals[in->a + 2] = Bind(from, u"von");
    QUELMO_NEXT();
}
QUELMO_CASE(ForNext):
    *sp++ = locals[in->a + 2];
    locals[in->a + 2] += locals[in->a + 1];
    QUELMO_NEXT();
QUELMO_CASE(RandomStart):
{
    const long double seed = *--sp;
    if (!(seed == std::trunc(seed)) || std::fabs(seed) >= 0x1p63L)
        fail(QStringLiteral("%1 braucht eine ganze Zahl, nicht %2.").arg(Quoted(QStringLiteral("zufallsstart")), FormatNumber(seed)));
    random_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
    QUELMO_NEXT();
}
QUELMO_CASE(Write):
{
    {
        const std::vector<OutputPart>& line = program_.lines[static_cast<std::size_t>(in->a)];
        sp -= ValuesOf(line);
        CheckWritable(sp, ValuesOf(line), u"schreibe");
        if (output_)
            output_(OutputText(line, sp));
    }
    QUELMO_NEXT();
}
QUELMO_CASE(TextValues):
{
    const TextPlace at = TextPosition();
    {
        const std::vector<OutputPart>& line = program_.lines[static_cast<std::size_t>(in->a)];
        sp -= ValuesOf(line);
        CheckWritable(sp, ValuesOf(line), u"Text");
        turtle_.WriteText(OutputText(line, sp), at.x, at.y);
    }
    QUELMO_NEXT();
}
QUELMO_CASE(ArgConst):
{
    const double v = constants[in->a].rounded;
    if (!(v - v == 0)) [[unlikely]]
        NoteUnfit(constants[in->a].value, in->arg);
    top[in->arg] = v;
    QUELMO_NEXT();
}
QUELMO_CASE(ArgLocal):
    // A local is a double already.
    engine_math::StoreDouble(top[in->arg], local(in->a));
    QUELMO_NEXT();
QUELMO_CASE(ArgPop):
    bind(*--sp);
    QUELMO_NEXT();
QUELMO_CASE(LocalStack):
    sp[-1] = binary(in->sub, local(in->a), sp[-1]);
    QUELMO_NEXT();
QUELMO_CASE(ConstStack):
    sp[-1] = binary(in->sub, constants[in->a].value, sp[-1]);
    QUELMO_NEXT();
// The one place a frame opens (Return and ReturnValue are the places it closes).
QUELMO_CASE(Call):
    if constexpr (!Stepping) {
        if (pauseRequested_) [[unlikely]] {
            leave(in);
            return;
        }
    }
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
    if (logging())
        callLog_->Entered(in->a, locals, static_cast<std::uint32_t>(p.parameters), in->line);
    if (sp > stackEnd_) [[unlikely]] {
        const std::size_t used = static_cast<std::size_t>(sp - stack_.data());
        stack_.resize(stack_.size() * 2 + static_cast<std::size_t>(program_.maxStack));
        sp = stack_.data() + used;
        stackEnd_ = StackEnd();
    }
    ip = code + p.entry;
    QUELMO_NEXT();
}
QUELMO_CASE(Return):
    if (frame->wantsValue) [[unlikely]]
        fail(QStringLiteral("%1 endet ohne %2.")
                 .arg(Quoted(program_.procedures[static_cast<std::size_t>(frame->procedure)].name), Quoted(QStringLiteral("rückgabe"))));
    returnTo();
    QUELMO_NEXT();
QUELMO_CASE(ReturnValue):
{
    const long double v = *--sp;
    const bool wanted = frame->wantsValue;
    returnTo();
    if (wanted)
        *sp++ = v;
    QUELMO_NEXT();
}
QUELMO_CASE(Halt):
    leave(in);
    Finish(Status::Finished);
    return;
QUELMO_CASE(Move):
    turtle_.Move(Bind(*--sp, u"Move"));
    QUELMO_NEXT();
QUELMO_CASE(Turn):
    turtle_.Turn(Bind(*--sp, u"Turn"));
    QUELMO_NEXT();
// A lone local or constant goes to the command as the double it is, without the x87 unit.
QUELMO_CASE(MoveLocal):
    turtle_.Move(slot(in->a));
    QUELMO_NEXT();
QUELMO_CASE(MoveConst):
    turtle_.Move(constant(in->a, u"Move"));
    QUELMO_NEXT();
QUELMO_CASE(TurnLocal):
    turtle_.Turn(slot(in->a));
    QUELMO_NEXT();
QUELMO_CASE(TurnConst):
    turtle_.Turn(constant(in->a, u"Turn"));
    QUELMO_NEXT();
QUELMO_CASE(TurnTo):
    turtle_.TurnTo(Bind(*--sp, u"TurnTo"));
    QUELMO_NEXT();
QUELMO_CASE(MoveTo):
    sp -= 2;
    turtle_.MoveTo(Bind(sp[0], u"MoveTo"), Bind(sp[1], u"MoveTo"));
    QUELMO_NEXT();
QUELMO_CASE(Towards):
    sp -= 2;
    turtle_.Towards(Bind(sp[0], u"Towards"), Bind(sp[1], u"Towards"));
    QUELMO_NEXT();
QUELMO_CASE(PenUp):
    turtle_.PenUp();
    QUELMO_NEXT();
QUELMO_CASE(PenDown):
    turtle_.PenDown();
    QUELMO_NEXT();
QUELMO_CASE(Home):
    turtle_.Home();
    QUELMO_NEXT();
QUELMO_CASE(Kreis):
{
    const std::int32_t r = WholeNumber(*--sp, QStringLiteral("Kreis"));
    // As the button: around the position the start-point fields show.
    const double x = turtle_.FromCanvasX(RoundToInt32Wrapping(turtle_.GetX()));
    const double y = turtle_.FromCanvasY(RoundToInt32Wrapping(turtle_.GetY()));
    turtle_.Circle(r, fill_, x, y, in->a != 0);
    QUELMO_NEXT();
}
QUELMO_CASE(Text):
{
    const TextPlace at = TextPosition();
    turtle_.WriteText(program_.texts[static_cast<std::size_t>(in->a)], at.x, at.y);
    QUELMO_NEXT();
}
QUELMO_CASE(Beispiel):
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
QUELMO_CASE(PenColour):
QUELMO_CASE(FillColour):
QUELMO_CASE(TextColour):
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
    else if (in->op == Op::TextColour)
        turtle_.SetTextColor(colour);
    else
        fill_ = colour;
    QUELMO_NEXT();
}
QUELMO_CASE(Clear):
    if (window_)
        window_->Clear();
    else
        turtle_.Clear();
    QUELMO_NEXT();
QUELMO_CASE(ShowTurtle):
    if (window_)
        window_->ShowTurtle(in->a != 0);
    else if (in->a != 0)
        turtle_.ShowTurtle();
    else
        turtle_.HideTurtle();
    QUELMO_NEXT();
QUELMO_CASE(Background):
{
    if (!window_)
        fail(QStringLiteral("»Hintergrund« wählt aus der Hintergrundliste des Fensters; hier gibt es keine."));
    {
        // Gone before the jump on (see Beispiel).
        const QStringList names = window_->BackgroundList();
        const QString key = NameKey(program_.texts[static_cast<std::size_t>(in->a)]);
        qsizetype index = 0;
        while (index < names.size() && NameKey(names[index]) != key)
            ++index;
        if (index == names.size())
            fail(QStringLiteral("Unbekannte Hintergrundfarbe %1; möglich sind %2.")
                     .arg(Quoted(program_.texts[static_cast<std::size_t>(in->a)]), BackgroundChoices(names)));
        window_->ChooseBackground(static_cast<int>(index));
    }
    QUELMO_NEXT();
}
QUELMO_CASE(PenWidth):
QUELMO_CASE(TextSize):
{
    const long double v = *--sp;
    const bool pen = in->op == Op::PenWidth;
    const int low = pen ? 1 : TTurtle::kMinTextSize, high = pen ? TTurtle::kMaxPenWidth : TTurtle::kMaxTextSize;
    if (!(v >= low && v <= high))
        fail(OutOfRange(pen ? QStringLiteral("Die Stiftbreite") : QStringLiteral("Die Textgröße"), v, low, high));
    // Whole pixels and points: a value between is rounded, half-way to even.
    const auto whole = static_cast<std::int32_t>(std::nearbyintl(v));
    if (pen)
        turtle_.SetPenWidth(whole);
    else
        turtle_.SetTextSize(whole);
    QUELMO_NEXT();
}
#if QUELMO_DISPATCH_BY_SWITCH
    }
#endif
#undef QUELMO_NEXT
#undef QUELMO_DISPATCH
#undef QUELMO_CASE
    } catch (...) {
        // Every handler moves ip only after what may throw: ip is one past the instruction under way.
        writeBack();
        pc_ = static_cast<std::int32_t>(ip - code) - 1;
        throw;
    }
}

template Interpreter::Status Interpreter::Execute<false>(int);
template Interpreter::Status Interpreter::Execute<true>(int);
