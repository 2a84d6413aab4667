// Programs against the built-in figures: the dragon curve of depth 20 and the Koch curve of
// depth 9, written as programs of the turtle language (examples/programme), run by the
// interpreter on a bare turtle, beside the same figures called directly. Checking the program
// is timed apart (it happens once per run, before anything is drawn).
//
// Refused texts (2 000 procedures and 20 000 unknown lines, about 1 MiB of several kinds of
// faulty lines) show that checking grows with the text: each must take well under a second.
//
// Both draw the same segments (the program suite proves it pixel for pixel), so the ratio of
// the times is what interpreting costs. The programs run once more with the record of their
// calls, as the editor runs them (one record kept from run to run): that ratio is what
// recording costs (bench_calls has it on the canvas's drawing record as the window keeps it).
#include "BenchSupport.h"

#include "CallRecord.h"
#include "Canvas.h"
#include "Figures.h"
#include "Interpreter.h"
#include "Program.h"
#include "ProgramFigures.h"
#include "UCTurtleK.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct Case {
    const char* name;
    const char* file;  // examples/programme
    const char* call;  // the program's main part
    double startX, startY;
    std::function<void(TTurtle&)> builtIn;
};

const Case kCases[] = {
    {"Drachen20", "drachen-kurve.qprog", "drachen 20 1 300", 0, 0, [](TTurtle& t) { DrachenKurve(t, 20, 1, 300); }},
    {"Drachen20/L540", "drachen-kurve.qprog", "drachen 20 1 540", -298, -86,
     [](TTurtle& t) { DrachenKurve(t, 20, 1, 540); }},
    {"Koch9", "koch-kurve.qprog", "koch 9 540", -270, 155, [](TTurtle& t) { KochKurve(t, 9, 540); }},
};

QString Source(const Case& c)
{
    QFile file(QStringLiteral(QUELMO_SOURCE_DIR "/examples/programme/") + QString::fromLatin1(c.file));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("cannot read ") + c.file);
    QString text = QString::fromUtf8(file.readAll());
    return text.left(text.lastIndexOf(QStringLiteral("\nende")) + 5) + u'\n' + QString::fromLatin1(c.call) + u'\n';
}

void Reset(TTurtle& t, const Case& c)
{
    t.PenUp();
    t.MoveTo(c.startX, c.startY);
    t.TurnTo(0);
    t.PenDown();
    t.Clear();
}

enum class Way { BuiltIn, Program, Recorded };

void Run(benchmark::State& state, const Case& c, Way way)
{
    Canvas canvas(801, 701);
    TTurtle t(canvas);
    const CheckResult checked = CheckProgram(Source(c), &BuiltInFigures());
    if (!checked.Ok()) {
        state.SkipWithError(checked.errors.join(u'\n').toStdString().c_str());
        return;
    }
    const auto program = std::make_shared<const Program>(checked.program);
    const auto record = way == Way::Recorded ? std::make_unique<CallRecord>(program, canvas) : nullptr;
    std::uint64_t moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Reset(t, c);
        if (record)
            record->Restart(program);
        const std::uint64_t m0 = t.MoveCount();
        state.ResumeTiming();
        if (way != Way::BuiltIn) {
            Interpreter run(*program, t, &BuiltInFigures());
            run.SetCallLog(record.get());
            if (run.Run() != Interpreter::Status::Finished)
                state.SkipWithError(run.Error().toStdString().c_str());
            if (record)
                record->Finish();
        } else {
            c.builtIn(t);
        }
        moves += t.MoveCount() - m0;
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
    state.counters["moves/s"] = bench::Rate(double(moves));
}

void Check(benchmark::State& state, const Case& c)
{
    const QString source = Source(c);
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckProgram(source, &BuiltInFigures()).program.code.data());
}

// Texts the checker refuses, of the size a user may paste: its work must grow with the text, not
// with its square (the editor checks after every edit).
QString ManyProceduresAndUnknownLines()
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("lerne prozedur%1 a\n  Move a\nende\n").arg(i);
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("prozedurr%1 5\n").arg(i);
    return text;
}

// About 1 MiB of `line` repeated (numbered where it holds %1).
QString MiB(const QString& line)
{
    QString text;
    for (int i = 0; text.size() + line.size() + 8 < kMaxProgramBytes; ++i)
        text += line.contains(u"%1") ? line.arg(i) : line;
    return text;
}

const struct {
    const char* name;
    std::function<QString()> text;
} kRefused[] = {
    {"2000Procedures20000UnknownLines", ManyProceduresAndUnknownLines},
    {"MiB/UnknownCommands", [] { return MiB(QStringLiteral("Mvoe%1 10\n")); }},
    {"MiB/ProceduresCalledWrongly", [] { return MiB(QStringLiteral("lerne p%1 a\nende\np%1\n")); }},
    {"MiB/UnknownNames", [] { return MiB(QStringLiteral("Move laenge%1 + 1\n")); }},
    {"MiB/OneLongLine", [] { return QStringLiteral("Move 0") + MiB(QStringLiteral("+x")); }},
    {"MiB/OpenBlocks", [] { return MiB(QStringLiteral("wenn 1\n")); }},
    {"MiB/BadCharacters", [] { return MiB(QStringLiteral("$")); }},
    // Each line gets a hint that looks at the line around its error.
    {"MiB/OtherLanguagesHabits",
     [] { return MiB(QStringLiteral("to p%1 :n\nfd 10, 20\nrt 1e5\nsetze y%1 = 1 == 1\nsetze x%1 = min(1, 2)\nMove 1 2 -3\n")); }},
};

void CheckRefused(benchmark::State& state, std::size_t which)
{
    const QString source = kRefused[which].text();
    qsizetype errors = 0;
    for (auto _ : state)
        errors = CheckProgram(source, &BuiltInFigures()).errors.size();
    // A label, not counters: the CSV report takes only the counters its first benchmark had.
    state.SetLabel(std::to_string(errors) + " errors, " + std::to_string(source.toUtf8().size() / 1024) + " KiB");
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (const Case& c : kCases) {
        bench::WithBestOf(benchmark::RegisterBenchmark((std::string("ProgramBuiltIn/") + c.name).c_str(), Run, c, Way::BuiltIn), 5)
            ->Unit(benchmark::kMillisecond);
        bench::WithBestOf(benchmark::RegisterBenchmark((std::string("Program/") + c.name).c_str(), Run, c, Way::Program), 5)
            ->Unit(benchmark::kMillisecond);
        bench::WithBestOf(benchmark::RegisterBenchmark((std::string("ProgramRecorded/") + c.name).c_str(), Run, c, Way::Recorded), 5)
            ->Unit(benchmark::kMillisecond);
    }
    bench::WithBestOf(benchmark::RegisterBenchmark("ProgramCheck/Drachen", Check, kCases[0]), 5)
        ->Unit(benchmark::kMicrosecond);
    for (std::size_t k = 0; k < std::size(kRefused); ++k)
        benchmark::RegisterBenchmark((std::string("ProgramCheckRefused/") + kRefused[k].name).c_str(), CheckRefused, k)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
