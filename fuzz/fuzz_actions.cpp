// Random sequences of workbench actions with extreme arguments, run by quelmo-render's script
// runner on the workbench core (no widget; created once for the whole run).
//
// The input decodes into up to kMaxActions actions of the script language; every field text is
// drawn from a table of extremes (huge and tiny numbers, the depth limit and beyond, 32-bit and
// hexadecimal edges, NaN and infinity texts, empty and blank fields), from a table of ordinary
// values (so figures actually draw), from fuzzed numbers, or is raw bytes. Each action runs as
// a script of one line through RunScript with a budget: a host between turtle and window counts
// the turtle's polls and asks for a stop after a few of them, so a figure of depth 10000 ends
// after some thousand commands the way Esc would end it, and the core's handlers do their
// refresh steps. Delays are kept but not waited for (the driver switches the waiting off).
//
// Checked after every action: the canvas keeps its size, the heading is a finite angle in
// 0 … 360, every reported failure is a "Zeile K: …" line ending in a full stop; after the
// input, the driver's state text has its lines. Checked for every action: the writer writes it
// and ReadScript reads the line back to the same action. Sanitizers catch the rest.
#include "Conversions.h"
#include "DrawingSession.h"
#include "History.h"
#include "ScriptReader.h"
#include "ScriptRunner.h"
#include "ScriptWriter.h"
#include "Workbench.h"

#include <QGuiApplication>

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kMaxActions = 12;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Texts no field expects: the limits of every conversion and of the engine.
const char* const kExtremes[] = {
    "", " ", "abc", "-", "+", "$", "0x", "e5", ",", ".", "-,", "1,5", "0.5", "1e", "1E+",
    "0", "-0", "1", "-1", "2", "-2",
    "9999", "10000", "10001", "2147483647", "-2147483647", "-2147483648", "2147483648",
    "-2147483649", "4294967295", "4294967296", "9223372036854775807", "-9223372036854775808",
    "$7FFFFFFF", "$80000000", "$FFFFFFFF", "-$80000000", "-$FFFFFFFF", "$100000000", "0x7fffffff",
    "x80000000", "$0000000000000001",
    "1073741824", "-1073741824", "46341", "65536",
    "1e12", "-1e12", "1e15", "1e300", "-1e300", "1e308", "-1e308", "1.7976931348623157e308",
    "1e309", "1e400", "-1e400", "1e-20", "-1e-20", "1e-300", "4.9e-324", "1e-400",
    "1e-4", "123456789012345678901234567890",
    "nan", "NaN", "-nan", "inf", "-inf", "Infinity",
    "360", "-360", "720", "359.99999999999994", "-0.0000000001", "180", "270", "3.14159",
    "1e16", "-1e16", "4611686018427387904", "1e19",
};

enum class Kind { Depth, Length, Angle, Radius, Coordinate, Delay };

// Values a user would type, by field.
QString Ordinary(FuzzedDataProvider& in, Kind kind)
{
    switch (kind) {
    case Kind::Depth:
        return QString::number(in.ConsumeIntegralInRange(0, 30));
    case Kind::Length: {
        static const char* const lengths[] = {"1", "3", "10", "50", "100", "300", "0.25", "-40", "700", "2.5"};
        return QString::fromLatin1(lengths[in.ConsumeIntegralInRange<std::size_t>(0, std::size(lengths) - 1)]);
    }
    case Kind::Angle:
        return QString::number(in.ConsumeIntegralInRange(-400, 400));
    case Kind::Radius:
        return QString::number(in.ConsumeIntegralInRange(-5, 500));
    case Kind::Coordinate:
        return QString::number(in.ConsumeIntegralInRange(-600, 600));
    case Kind::Delay:
        return QString::number(in.ConsumeIntegralInRange(-2, 1000));
    }
    return {};
}

QString FieldText(FuzzedDataProvider& in, Kind kind)
{
    const std::uint8_t choice = in.ConsumeIntegral<std::uint8_t>();
    if (choice < 0x70)
        return QString::fromLatin1(kExtremes[choice % std::size(kExtremes)]);
    if (choice < 0xB0)
        return Ordinary(in, kind);
    if (choice < 0xC0)
        return QString::number(in.ConsumeIntegral<std::int64_t>());
    if (choice < 0xD0)
        return QString::number(in.ConsumeFloatingPoint<double>(), 'g', 17);
    if (choice < 0xE0)
        return u'$' + QString::number(in.ConsumeIntegral<std::uint32_t>(), 16).toUpper();
    return QString::fromUtf8(in.ConsumeRandomLengthString(48));
}

int Pixel(FuzzedDataProvider& in)
{
    static const int pixels[] = {0, -1, 1, 400, 350, 699, 700, 701, 799, 800, 801, INT_MIN, INT_MAX, -100000, 100000};
    if (in.ConsumeBool())
        return pixels[in.ConsumeIntegralInRange<std::size_t>(0, std::size(pixels) - 1)];
    return in.ConsumeIntegral<int>();
}

QString ListEntry(FuzzedDataProvider& in, const ListState& list)
{
    if (in.ConsumeIntegral<std::uint8_t>() < 0xE0)
        return list.entries[in.ConsumeIntegralInRange(0, int(list.entries.size()) - 1)];
    return FieldText(in, Kind::Length);
}

// The ordinary values of a text field, by its role.
Kind KindOf(ScriptControl field)
{
    switch (field) {
    case ScriptControl::RepeatField:
    case ScriptControl::DepthField:
        return Kind::Depth;
    case ScriptControl::TurnField:
    case ScriptControl::AngleField:
        return Kind::Angle;
    case ScriptControl::RadiusField:
        return Kind::Radius;
    case ScriptControl::MoveToXField:
    case ScriptControl::MoveToYField:
    case ScriptControl::StartXField:
    case ScriptControl::StartYField:
        return Kind::Coordinate;
    case ScriptControl::DelayField:
        return Kind::Delay;
    default:
        return Kind::Length;
    }
}

// An action of the command table: first how many of its optional arguments are given, then
// each given argument's text in the order of the line.
ScriptAction NextAction(FuzzedDataProvider& in, Workbench& core, int line)
{
    ScriptAction a;
    a.line = line;
    a.command = static_cast<ScriptCommand>(in.ConsumeIntegralInRange<int>(0, int(ScriptCommands().size()) - 1));
    const CommandShape& shape = ShapeOf(a.command);
    const int count = shape.minArgs + in.ConsumeIntegralInRange(0, shape.maxArgs - shape.minArgs);
    for (int i = 0; i < count; ++i) {
        const ArgumentShape& argument = shape.arguments[i];
        switch (argument.kind) {
        case ArgumentKind::Word:
            a.args << FieldText(in, KindOf(argument.control));
            break;
        case ArgumentKind::Choice:
            a.args << ListEntry(in, core.Form().List(argument.control));
            break;
        case ArgumentKind::Rest:
            a.args << (in.ConsumeBool() ? FieldText(in, Kind::Length)
                                        : QString::fromUtf8(in.ConsumeRandomLengthString(200)));
            break;
        case ArgumentKind::Pixel: {
            const int pixel = Pixel(in);
            (i == 0 ? a.x : a.y) = pixel;
            a.args << QString::number(pixel);
            break;
        }
        case ArgumentKind::Flag:
            a.filled = true;
            a.args << QString::fromUtf16(argument.keyword);
            break;
        case ArgumentKind::Field:
            a.args << FieldName(TextFields()[in.ConsumeIntegralInRange<std::size_t>(0, TextFields().size() - 1)]);
            break;
        case ArgumentKind::Count:
            a.args << QString::number(in.ConsumeIntegralInRange<qulonglong>(1, 100000));
            break;
        }
    }
    return a;
}

void CheckReadsBack(const ScriptAction& a)
{
    const std::optional<QString> line = WriteScriptLine(a);
    Check(line.has_value());
    const ScriptReadResult read = ReadScript(line->toUtf8());
    Check(read.Ok() && read.actions.size() == 1);
    ScriptAction expected = a;
    expected.line = 1;
    Check(read.actions.front() == expected);
}

// Between turtle and core: passes every poll on to the core's drawing session and asks turtle
// and session to stop once the budget is spent, as Esc would. The session's stop request ends
// loops of handlers (Repeat), the host's own makes the turtle's next command throw.
class BudgetHost : public TurtleHost {
public:
    explicit BudgetHost(Workbench& core)
        : core_(core)
    {
    }

    void Start(int polls)
    {
        left_ = polls;
        ClearStop();
    }

    int Polls() const { return polls_; }

    void Poll(bool urgent) override
    {
        ++polls_;
        core_.Session().Poll(urgent);
        if (--left_ <= 0) {
            RequestStop();
            core_.Session().RequestStop();
        }
    }

private:
    Workbench& core_;
    int left_ = 0;
    int polls_ = 0;
};

struct Bench {
    Workbench* core = nullptr;
    BudgetHost* host = nullptr;
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

// Puts the core back to its state after start, so that an input does the same on its own
// as in the run that found it. That includes where the turtle stands in its count of commands
// between polls, which decides the command a budget stops.
void Reset(Workbench& core, BudgetHost& host)
{
    const auto clean = ReadScript("Verbergen\nDelay 0\nPenDown\nHome\nTurnTo 0\nHintergrund weiß\nLöschen\n"
                                  "Startpunkt 0 0\n");
    Check(clean.Ok());
    core.SetDecimalSeparator(u'.');
    host.Start(INT_MAX);
    RunScript(core, clean.actions, [](const QString&) { std::abort(); });
    core.SetBox(ScriptControl::FilledBox, false);
    const int polls = host.Polls();
    while (host.Polls() == polls)
        core.Turtle().Turn(0);
}

// With QUELMO_FUZZ_TRACE set, each action is written to standard error before it runs, as
// its script line, so a crashing input can be turned into a test.
void Trace(const ScriptAction& a)
{
    static const bool on = !qEnvironmentVariableIsEmpty("QUELMO_FUZZ_TRACE");
    if (!on)
        return;
    std::fprintf(stderr, "line %d: %s\n", a.line, WriteScriptLine(a).value_or(QString()).toUtf8().constData());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);  // lives for the whole run, like the core (fonts)
    Bench& bench = TheBench();
    bench.core = new Workbench;
    // No undo steps: keeping each action's old pixels costs more than most actions here, and a
    // history that fills up to its bound over the run would slow every input down. The history
    // has its own randomised test against snapshots.
    bench.core->UndoHistory().SetRecording(false);
    bench.host = new BudgetHost(*bench.core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    Workbench& core = *TheBench().core;
    BudgetHost& host = *TheBench().host;

    core.Turtle().SetHost(&host);
    Reset(core, host);
    core.SetDecimalSeparator(in.ConsumeBool() ? u',' : u'.');
    const int budget = in.ConsumeIntegralInRange(1, 4);
    if (!qEnvironmentVariableIsEmpty("QUELMO_FUZZ_TRACE"))
        std::fprintf(stderr, "separator %c, budget %d polls\n", core.DecimalSeparator().toLatin1(), budget);

    for (int line = 1; line <= kMaxActions && in.remaining_bytes() > 0; ++line) {
        const ScriptAction action = NextAction(in, core, line);
        CheckReadsBack(action);
        Trace(action);

        core.Turtle().SetHost(&host);
        host.Start(budget);
        RunScript(core, {action}, [line](const QString& message) {
            Check(message.startsWith(QStringLiteral("Zeile %1: ").arg(line)) && message.endsWith(u'.'));
        });

        const TTurtle& t = core.Turtle();
        Check(t.GetCanvas().Image().size() == QSize(t.Width(), t.Height()));
        Check(std::isfinite(t.GetHeading()) && t.GetHeading() >= 0 && t.GetHeading() <= 360);
    }
    // What --state prints, NaN and far positions included. (A field text here may hold a line
    // break, which no script line can carry, so lines are counted from below.)
    const QString state = StateText(core);
    Check(state.startsWith(QStringLiteral("X=")) && state.endsWith(u'\n') && state.count(u'\n') >= 12);
    return 0;
}
