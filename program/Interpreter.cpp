// Interpreter: the instruction loop over an explicit frame stack (see the header).
#include "Interpreter.h"

#include "ProgramWords.h"
#include "UCTurtleK.h"
#include "WholeCoordinate.h"

#include <climits>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
constexpr long double kDegree = 3.14159265358979323846264338327950288L / 180.0L;
// Room on the value stack beyond what one frame's expressions need.
constexpr std::size_t kStackMargin = 16;
// Slots for the first calls' frames, so that a shallow recursion never grows them.
constexpr std::size_t kLocalsRoom = 1024;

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
    locals_.assign(localsTop_ + kLocalsRoom, kUnset);
    // The frames' room for the deepest recursion allowed, so that no call moves them.
    frames_.reserve(static_cast<std::size_t>(kMaxCallDepth) + 1);
    frames_.push_back({0, -1, 0, false});
    pc_ = program_.procedures.front().entry;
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
    try {
        Loop<Stepping>(maxDepth);
    } catch (const RunError& e) {
        errorLine_ = program_.code[static_cast<std::size_t>(pc_)].line;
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
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        const Procedure& p = program_.procedures[static_cast<std::size_t>(f.procedure)];
        FrameView view;
        view.procedure = p.name;
        const std::int32_t at = i + 1 < frames_.size() ? frames_[i + 1].returnPc - 1 : pc_;
        view.line = program_.code[static_cast<std::size_t>(at)].line;
        for (std::size_t k = 0; k < p.slotNames.size(); ++k) {
            if (p.slotNames[k].isEmpty())
                continue;
            const std::size_t index = static_cast<std::size_t>(f.localsBase) + k;
            const double v = index < localsTop_ ? locals_[index] : kUnset;
            view.values.emplace_back(p.slotNames[k], std::isnan(v) ? std::nullopt : std::optional<double>(v));
        }
        views.push_back(std::move(view));
    }
    return views;
}

void Interpreter::RefuseValue(double d, const char16_t* what) const
{
    if (std::isnan(d))
        throw RunError{QStringLiteral("Der Wert für %1 ist keine Zahl.").arg(Quoted(QString::fromUtf16(what)))};
    throw RunError{QStringLiteral("Der Wert für %1 ist zu groß.").arg(Quoted(QString::fromUtf16(what)))};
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

template <bool Stepping>
void Interpreter::Loop(int maxDepth)
{
    const Instruction* const code = program_.code.data();
    const long double* const constants = program_.constants.data();
    std::int32_t pc = pc_;
    long double* sp = stack_.data() + sp_;
    double* locals = locals_.data() + frames_.back().localsBase;
    bool first = true;
    const auto leave = [&](std::int32_t at) {
        pc_ = at;
        sp_ = static_cast<std::size_t>(sp - stack_.data());
    };
    const auto fail = [](const QString& message) { throw RunError{message}; };
    const auto local = [&](std::int32_t slot) -> long double {
        const double v = locals[slot];
        if (std::isnan(v)) [[unlikely]]
            fail(QStringLiteral("%1 hat noch keinen Wert.")
                     .arg(Quoted(program_.procedures[static_cast<std::size_t>(frames_.back().procedure)]
                                     .slotNames[static_cast<std::size_t>(slot)])));
        return v;
    };
    // The binary operations, for the instructions that fuse them with their operands.
    const auto binary = [&](Op op, long double x, long double y) __attribute__((always_inline)) -> long double {
        switch (op) {
        case Op::Add:
            return x + y;
        case Op::Sub:
            return x - y;
        case Op::Mul:
            return x * y;
        case Op::Div:
            if (y == 0) [[unlikely]]
                fail(QStringLiteral("Division durch null."));
            return x / y;
        case Op::Mod: {
            if (y == 0)
                fail(QStringLiteral("Division durch null (mod 0)."));
            long double r = std::fmod(x, y);
            if (r != 0 && ((r < 0) != (y < 0)))
                r += y;
            return r;
        }
        case Op::Eq:
            return x == y ? 1 : 0;
        case Op::Ne:
            return x != y ? 1 : 0;
        case Op::Lt:
            return x < y ? 1 : 0;
        case Op::Le:
            return x <= y ? 1 : 0;
        case Op::Gt:
            return x > y ? 1 : 0;
        case Op::Ge:
            return x >= y ? 1 : 0;
        default:
            return 0;
        }
    };
    const auto returnTo = [&](const Frame& f) {
        frames_.pop_back();
        localsTop_ = static_cast<std::size_t>(f.localsBase);
        locals = locals_.data() + frames_.back().localsBase;
        pc = f.returnPc;
    };
    // pc_ names the instruction under way, for the line of an error or a stop; the loop's own
    // pc, stack pointer and frame stay in registers (nothing reads them once a run fails).
    {
        for (;;) {
            const Instruction& in = code[pc];
            pc_ = pc;
            if constexpr (Stepping) {
                if (in.statement && !first && Depth() <= maxDepth) {
                    leave(pc);
                    return;
                }
                first = false;
            }
            ++pc;
            switch (in.op) {
            case Op::PushConst:
                *sp++ = constants[in.a];
                break;
            case Op::PushLocal:
                *sp++ = local(in.a);
                break;
            case Op::LocalConst:
                *sp++ = binary(in.sub, local(in.a), constants[in.b]);
                break;
            case Op::ConstLocal:
                *sp++ = binary(in.sub, constants[in.b], local(in.a));
                break;
            case Op::LocalLocal:
                *sp++ = binary(in.sub, local(in.a), local(in.b));
                break;
            case Op::LocalConstIf:
                pc = binary(in.sub, local(in.a), constants[in.b]) == 0 ? code[pc].a : pc + 1;
                break;
            case Op::ConstLocalIf:
                pc = binary(in.sub, constants[in.b], local(in.a)) == 0 ? code[pc].a : pc + 1;
                break;
            case Op::LocalLocalIf:
                pc = binary(in.sub, local(in.a), local(in.b)) == 0 ? code[pc].a : pc + 1;
                break;
            case Op::Add:
                --sp;
                sp[-1] += sp[0];
                break;
            case Op::Sub:
                --sp;
                sp[-1] -= sp[0];
                break;
            case Op::Mul:
                --sp;
                sp[-1] *= sp[0];
                break;
            case Op::Div:
                --sp;
                if (sp[0] == 0) [[unlikely]]
                    fail(QStringLiteral("Division durch null."));
                sp[-1] /= sp[0];
                break;
            case Op::Mod: {
                --sp;
                if (sp[0] == 0)
                    fail(QStringLiteral("Division durch null (mod 0)."));
                long double r = std::fmod(sp[-1], sp[0]);
                if (r != 0 && ((r < 0) != (sp[0] < 0)))
                    r += sp[0];
                sp[-1] = r;
                break;
            }
            case Op::Neg:
                sp[-1] = -sp[-1];
                break;
            case Op::Eq:
                --sp;
                sp[-1] = sp[-1] == sp[0] ? 1 : 0;
                break;
            case Op::Ne:
                --sp;
                sp[-1] = sp[-1] != sp[0] ? 1 : 0;
                break;
            case Op::Lt:
                --sp;
                sp[-1] = sp[-1] < sp[0] ? 1 : 0;
                break;
            case Op::Le:
                --sp;
                sp[-1] = sp[-1] <= sp[0] ? 1 : 0;
                break;
            case Op::Gt:
                --sp;
                sp[-1] = sp[-1] > sp[0] ? 1 : 0;
                break;
            case Op::Ge:
                --sp;
                sp[-1] = sp[-1] >= sp[0] ? 1 : 0;
                break;
            case Op::Not:
                sp[-1] = sp[-1] == 0 ? 1 : 0;
                break;
            case Op::ToBool:
                sp[-1] = sp[-1] != 0 ? 1 : 0;
                break;
            case Op::JumpIfZeroKeep:
                if (sp[-1] == 0)
                    pc = in.a;
                else
                    --sp;
                break;
            case Op::JumpIfNonZeroKeep:
                if (sp[-1] != 0)
                    pc = in.a;
                else
                    --sp;
                break;
            case Op::Function: {
                sp -= in.b;
                const long double x = sp[0];
                long double r = 0;
                switch (static_cast<Word>(in.a)) {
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
                    // Half to even, in the default rounding mode (rint: nearbyint's result
                    // without its slow save and restore of the floating-point state).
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
                    fail(QStringLiteral("%1 hat hier keinen Wert.").arg(Quoted(QString::fromUtf16(InfoOf(static_cast<Word>(in.a)).spelling))));
                *sp++ = r;
                break;
            }
            case Op::Store: {
                const long double v = *--sp;
                const QString& name =
                    program_.procedures[static_cast<std::size_t>(frames_.back().procedure)].slotNames[static_cast<std::size_t>(in.a)];
                const double d = static_cast<double>(v);
                if (!std::isfinite(d)) [[unlikely]]
                    fail(QStringLiteral("Der Wert für %1 ist %2.").arg(Quoted(name), std::isnan(d) ? QStringLiteral("keine Zahl")
                                                                                                 : QStringLiteral("zu groß")));
                locals[in.a] = d;
                break;
            }
            case Op::Jump:
                pc = in.a;
                break;
            case Op::JumpBack:
                turtle_.Tick();
                pc = in.a;
                break;
            case Op::JumpIfFalse:
                if (*--sp == 0)
                    pc = in.a;
                break;
            case Op::RepeatInit: {
                const long double n = *--sp;
                if (!(n == std::trunc(n)))
                    fail(QStringLiteral("%1 braucht eine ganze Zahl, nicht %2.")
                             .arg(Quoted(QStringLiteral("wiederhole")), FormatNumber(n)));
                locals[in.a] = n > 0 ? static_cast<double>(n) : 0.0;
                break;
            }
            case Op::RepeatTest:
                if (locals[in.a] <= 0)
                    pc = in.b;
                else
                    locals[in.a] -= 1;
                break;
            case Op::Call: {
                turtle_.Tick();
                const Procedure& p = program_.procedures[static_cast<std::size_t>(in.a)];
                if (frames_.size() > static_cast<std::size_t>(kMaxCallDepth)) [[unlikely]]
                    fail(QStringLiteral("Rekursion zu tief: %1 ist %2 Aufrufe tief. Fehlt eine Abbruchbedingung?")
                             .arg(Quoted(p.name), Thousands(kMaxCallDepth)));
                sp -= p.parameters;
                const std::size_t base = localsTop_;
                const std::size_t slotCount = p.slotNames.size();
                if (base + slotCount > locals_.size()) [[unlikely]]
                    locals_.resize(2 * (base + slotCount), kUnset);
                localsTop_ = base + slotCount;
                locals = locals_.data() + base;
                for (std::size_t k = static_cast<std::size_t>(p.parameters); k < slotCount; ++k)
                    locals[k] = kUnset;
                for (std::int32_t k = 0; k < p.parameters; ++k) {
                    const double d = static_cast<double>(sp[k]);
                    if (!std::isfinite(d)) [[unlikely]]
                        fail(QStringLiteral("Der Wert für %1 von %2 ist %3.")
                                 .arg(Quoted(p.slotNames[static_cast<std::size_t>(k)]), Quoted(p.name),
                                      std::isnan(d) ? QStringLiteral("keine Zahl") : QStringLiteral("zu groß")));
                    locals[k] = d;
                }
                frames_.push_back({in.a, pc, static_cast<std::int32_t>(base), in.b != 0});
                ++calls_;
                deepest_ = std::max(deepest_, frames_.size() - 1);
                const std::size_t used = static_cast<std::size_t>(sp - stack_.data());
                if (used + static_cast<std::size_t>(program_.maxStack) + kStackMargin > stack_.size()) {
                    stack_.resize(stack_.size() * 2 + static_cast<std::size_t>(program_.maxStack));
                    sp = stack_.data() + used;
                }
                pc = p.entry;
                break;
            }
            case Op::Return: {
                const Frame f = frames_.back();
                if (f.wantsValue) [[unlikely]]
                    fail(QStringLiteral("%1 endet ohne %2.")
                             .arg(Quoted(program_.procedures[static_cast<std::size_t>(f.procedure)].name),
                                  Quoted(QStringLiteral("rückgabe"))));
                returnTo(f);
                break;
            }
            case Op::ReturnValue: {
                const long double v = *--sp;
                const Frame f = frames_.back();
                returnTo(f);
                if (f.wantsValue)
                    *sp++ = v;
                break;
            }
            case Op::Halt:
                leave(pc - 1);
                Finish(Status::Finished);
                return;
            case Op::Move:
                turtle_.Move(Bind(*--sp, u"Move"));
                break;
            case Op::Turn:
                turtle_.Turn(Bind(*--sp, u"Turn"));
                break;
            case Op::MoveLocalConst:
                turtle_.Move(Bind(binary(in.sub, local(in.a), constants[in.b]), u"Move"));
                break;
            case Op::MoveConstLocal:
                turtle_.Move(Bind(binary(in.sub, constants[in.b], local(in.a)), u"Move"));
                break;
            case Op::MoveLocalLocal:
                turtle_.Move(Bind(binary(in.sub, local(in.a), local(in.b)), u"Move"));
                break;
            case Op::TurnLocalConst:
                turtle_.Turn(Bind(binary(in.sub, local(in.a), constants[in.b]), u"Turn"));
                break;
            case Op::TurnConstLocal:
                turtle_.Turn(Bind(binary(in.sub, constants[in.b], local(in.a)), u"Turn"));
                break;
            case Op::TurnLocalLocal:
                turtle_.Turn(Bind(binary(in.sub, local(in.a), local(in.b)), u"Turn"));
                break;
            case Op::MoveLocal:
                turtle_.Move(Bind(local(in.a), u"Move"));
                break;
            case Op::MoveConst:
                turtle_.Move(Bind(constants[in.a], u"Move"));
                break;
            case Op::TurnLocal:
                turtle_.Turn(Bind(local(in.a), u"Turn"));
                break;
            case Op::TurnConst:
                turtle_.Turn(Bind(constants[in.a], u"Turn"));
                break;
            case Op::TurnTo:
                turtle_.TurnTo(Bind(*--sp, u"TurnTo"));
                break;
            case Op::MoveTo: {
                sp -= 2;
                turtle_.MoveTo(Bind(sp[0], u"MoveTo"), Bind(sp[1], u"MoveTo"));
                break;
            }
            case Op::Towards: {
                sp -= 2;
                turtle_.Towards(Bind(sp[0], u"Towards"), Bind(sp[1], u"Towards"));
                break;
            }
            case Op::PenUp:
                turtle_.PenUp();
                break;
            case Op::PenDown:
                turtle_.PenDown();
                break;
            case Op::Home:
                turtle_.Home();
                break;
            case Op::Kreis: {
                const std::int32_t r = WholeNumber(*--sp, QStringLiteral("Kreis"));
                // As the button: around the position the start-point fields show.
                const double x = turtle_.FromCanvasX(RoundToInt32Wrapping(turtle_.GetX()));
                const double y = turtle_.FromCanvasY(RoundToInt32Wrapping(turtle_.GetY()));
                turtle_.Circle(r, fill_, x, y, in.a != 0);
                break;
            }
            case Op::Text: {
                // As the button: at the start-point fields' whole numbers.
                const double x = turtle_.FromCanvasX(RoundToInt32Wrapping(turtle_.GetX()));
                const double y = turtle_.FromCanvasY(RoundToInt32Wrapping(turtle_.GetY()));
                if (!(std::fabs(x) <= INT32_MAX && std::fabs(y) <= INT32_MAX))
                    fail(QStringLiteral("Die Turtle steht zu weit draußen für einen Text."));
                turtle_.WriteText(program_.texts[static_cast<std::size_t>(in.a)], static_cast<std::int32_t>(x),
                                  static_cast<std::int32_t>(y));
                break;
            }
            case Op::Beispiel: {
                sp -= 3;
                const double n = Bind(sp[0], u"Beispiel");
                const double l = Bind(sp[1], u"Beispiel");
                const double w = Bind(sp[2], u"Beispiel");
                if (!figures_)
                    fail(QStringLiteral("Hier gibt es keine eingebauten Figuren."));
                const QString problem = figures_->Draw(in.a, turtle_, n, l, w);
                if (!problem.isEmpty())
                    fail(problem);
                break;
            }
            case Op::PenColour:
            case Op::FillColour: {
                RgbColour colour;
                if (in.a >= 0) {
                    colour = static_cast<RgbColour>(in.a);
                } else {
                    sp -= 3;
                    colour = Colour(sp[0], sp[1], sp[2]);
                }
                if (in.op == Op::PenColour)
                    turtle_.SetPenColor(colour);
                else
                    fill_ = colour;
                break;
            }
            }
        }
    }
}

template Interpreter::Status Interpreter::Execute<false>(int);
template Interpreter::Status Interpreter::Execute<true>(int);
