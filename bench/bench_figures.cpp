// Figures: whole example figures on a bare turtle (canvas and turtle, no window), once with
// the sprite hidden and once shown with a delay of 0, where every command takes the sprite
// off and puts it back on (two not-xor triangles per command).
//
// Each figure starts where its example script puts it, at heading 0, on a cleared canvas
// (the reset is not timed). The rates count the turtle's own commands: moves per second for
// the hidden sprite, moves and turns per second for the shown one.
#include "BenchSupport.h"

#include "Canvas.h"
#include "Figures.h"
#include "UCTurtleK.h"

#include <cstdint>
#include <functional>
#include <string>

namespace {

constexpr int kWidth = 801;
constexpr int kHeight = 701;

struct FigureCase {
    const char* name;
    double startX, startY;  // turtle coordinates
    std::function<void(TTurtle&)> draw;
};

// Depths as the benchmark list names them; lengths keep each figure on the surface. Drachen
// runs twice: with the window's default length 300, whose segments of 300/2^10 px round to
// 0 (nothing is drawn, only computed), and with 540, whose segments round to 1 px.
const FigureCase kFigures[] = {
    {"Drachen20/L300", 0, 0, [](TTurtle& t) { DrachenKurve(t, 20, 1, 300); }},
    {"Drachen20/L540", -298, -86, [](TTurtle& t) { DrachenKurve(t, 20, 1, 540); }},
    {"Koch9", -270, 155, [](TTurtle& t) { KochKurve(t, 9, 540); }},
    {"Zacken7", -384, 0, [](TTurtle& t) { ZackenKurve(t, 7, 768); }},
    {"Hilbert9", -255, 255, [](TTurtle& t) { HilbertKurve(t, 9, 1, 1); }},
    {"C20", 160, -120, [](TTurtle& t) { CKurve(t, 20, 0.3125); }},
    {"Pythagoras16", 0, -209, [](TTurtle& t) { PythagorasBaum(t, 16, 100); }},
};

void Reset(TTurtle& t, const FigureCase& figure)
{
    t.PenUp();
    t.MoveTo(figure.startX, figure.startY);
    t.TurnTo(0);
    t.PenDown();
    t.Clear();
}

void Figure(benchmark::State& state, const FigureCase& figure, bool spriteShown)
{
    Canvas canvas(kWidth, kHeight);
    TTurtle t(canvas);
    t.SetDelay(0);
    if (spriteShown)
        t.ShowTurtle();
    std::uint64_t moves = 0, commands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Reset(t, figure);
        const std::uint64_t m0 = t.MoveCount(), c0 = m0 + t.TurnCount();
        state.ResumeTiming();
        figure.draw(t);
        moves += t.MoveCount() - m0;
        commands += t.MoveCount() + t.TurnCount() - c0;
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
    // Every run of a program reports the same counters (the CSV output needs it); the table
    // shows moves/s for the hidden sprite and commands/s for the shown one.
    state.counters["moves/s"] = bench::Rate(double(moves));
    state.counters["commands/s"] = bench::Rate(double(commands));
    state.counters["moves"] = double(moves) / double(state.iterations());
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (bool spriteShown : {false, true}) {
        for (const FigureCase& figure : kFigures) {
            const std::string name = std::string(spriteShown ? "FigureSprite/" : "FigureBare/") + figure.name;
            auto* b = benchmark::RegisterBenchmark(name.c_str(), Figure, figure, spriteShown);
            bench::WithBestOf(b, spriteShown ? 3 : 5)->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
