// Vector output: what the canvas's drawing record costs while a figure draws, how much memory
// it takes per segment, and how long the SVG writer takes and how large its file is.
//
// Record/…: DrachenKurve depth 20 on a bare turtle (sprite hidden, cleared canvas, reset not
// timed) with the record on and off; with L 300 its segments are under a pixel (nothing but
// the record is drawn besides the computation), with L 540 each sets a pixel; "fresh" draws on
// a new canvas each run, so the record writes to memory it never touched. The counters
// give moves per second and the record's bytes per segment: those its points and polyline
// headers take, and those it holds (whole chunks of points).
// Svg/Koch7: WriteSvg of the Koch curve of depth 7 (16 384 segments) as the example script
// draws it; the counter gives the file's size.
#include "BenchSupport.h"

#include "Canvas.h"
#include "DrawingRecord.h"
#include "Figures.h"
#include "SvgWriter.h"
#include "UCTurtleK.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 801;
constexpr int kHeight = 701;

// The counters of this program's benchmarks, each set in every one (BenchSupport.h).
void SetOtherCounters(benchmark::State& state)
{
    bench::SetOtherCountersToZero(state, {"moves/s", "bytes/segment", "held/segment", "bytes", "files/s"});
}

struct DragonCase {
    const char* name;
    double startX, startY, length;
    bool record;
    bool fresh = false;  // a new canvas for every run: the record's memory is touched anew
};

const DragonCase kDragons[] = {
    {"Record/Drachen20/L300/on", 0, 0, 300, true},
    {"Record/Drachen20/L300/off", 0, 0, 300, false},
    {"Record/Drachen20/L540/on", -298, -86, 540, true},
    {"Record/Drachen20/L540/off", -298, -86, 540, false},
    {"Record/Drachen20/L540/fresh/on", -298, -86, 540, true, true},
    {"Record/Drachen20/L540/fresh/off", -298, -86, 540, false, true},
};

void Dragon(benchmark::State& state, const DragonCase& c)
{
    auto canvas = std::make_unique<Canvas>(kWidth, kHeight);
    auto t = std::make_unique<TTurtle>(*canvas);
    canvas->Record().SetRecording(c.record);
    std::uint64_t moves = 0;
    double bytesPerSegment = 0, heldPerSegment = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (c.fresh) {
            t.reset();
            canvas = std::make_unique<Canvas>(kWidth, kHeight);
            t = std::make_unique<TTurtle>(*canvas);
            canvas->Record().SetRecording(c.record);
        }
        t->PenUp();
        t->MoveTo(c.startX, c.startY);
        t->TurnTo(0);
        t->PenDown();
        t->Clear();  // also empties the record, keeping its memory for reuse
        const std::uint64_t m0 = t->MoveCount();
        state.ResumeTiming();
        DrachenKurve(*t, 20, 1, c.length);
        moves += t->MoveCount() - m0;
        if (c.record) {
            // What the points and headers take, and what the record holds with its last,
            // partly filled chunk.
            const DrawingRecord& r = canvas->Record();
            const double segments = double(t->MoveCount() - m0);
            bytesPerSegment = double(r.PointCount() * sizeof(DrawingRecord::Point) +
                                     r.Polylines().size() * sizeof(DrawingRecord::Polyline)) / segments;
            heldPerSegment = double(r.Bytes()) / segments;
        }
        benchmark::DoNotOptimize(canvas->Image().constBits());
    }
    state.counters["moves/s"] = bench::Rate(double(moves));
    state.counters["bytes/segment"] = bytesPerSegment;
    state.counters["held/segment"] = heldPerSegment;
    SetOtherCounters(state);
}

void SvgKoch7(benchmark::State& state)
{
    Canvas canvas(kWidth, kHeight);
    TTurtle t(canvas);
    t.PenUp();
    t.MoveTo(-270, 155);
    t.PenDown();
    KochKurve(t, 7, 540);
    QByteArray svg;
    for (auto _ : state) {
        svg = WriteSvg(canvas);
        benchmark::DoNotOptimize(svg.constData());
    }
    state.counters["bytes"] = double(svg.size());
    state.counters["files/s"] = bench::Rate(double(state.iterations()));
    SetOtherCounters(state);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (const DragonCase& c : kDragons)
        bench::WithBestOf(benchmark::RegisterBenchmark(c.name, Dragon, c), 5)->Unit(benchmark::kMillisecond);
    bench::WithBestOf(benchmark::RegisterBenchmark("Svg/Koch7", SvgKoch7), 5)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
