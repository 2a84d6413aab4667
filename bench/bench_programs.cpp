// Programs against the built-in figures: the dragon curve of depth 20 and the Koch curve of
// depth 9, written as programs of the turtle language (examples/programme), run by the
// interpreter on a bare turtle, beside the same figures called directly. Checking the program
// is timed apart (it happens once per run, before anything is drawn).
//
// Both draw the same segments (the program suite proves it pixel for pixel), so the ratio of
// the times is what interpreting costs.
#include "BenchSupport.h"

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

void Run(benchmark::State& state, const Case& c, bool program)
{
    Canvas canvas(801, 701);
    TTurtle t(canvas);
    const CheckResult checked = CheckProgram(Source(c), &BuiltInFigures());
    if (!checked.Ok()) {
        state.SkipWithError(checked.errors.join(u'\n').toStdString().c_str());
        return;
    }
    std::uint64_t moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Reset(t, c);
        const std::uint64_t m0 = t.MoveCount();
        state.ResumeTiming();
        if (program) {
            Interpreter run(checked.program, t, &BuiltInFigures());
            if (run.Run() != Interpreter::Status::Finished)
                state.SkipWithError(run.Error().toStdString().c_str());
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

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (const Case& c : kCases) {
        bench::WithBestOf(benchmark::RegisterBenchmark((std::string("ProgramBuiltIn/") + c.name).c_str(), Run, c, false), 5)
            ->Unit(benchmark::kMillisecond);
        bench::WithBestOf(benchmark::RegisterBenchmark((std::string("Program/") + c.name).c_str(), Run, c, true), 5)
            ->Unit(benchmark::kMillisecond);
    }
    bench::WithBestOf(benchmark::RegisterBenchmark("ProgramCheck/Drachen", Check, kCases[0]), 5)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
