// Lines: raw Canvas::LineTo against the turtle's Move+Turn over the very same segments.
//
// A path of connected segments of one length (about 0.5, 3 or 30 pixels) wanders over the
// whole surface in all directions: after each Move the turtle turns by one of a handful of
// recurring angles (as the figures do), picked pseudo-randomly, and turns away from the edge
// when the next segment would leave it. The turtle runs the path once to record the integer
// end points it hands the canvas; the LineTo benchmark draws exactly those lines, the Move+Turn
// benchmark replays the turns, so both set the same pixels and their ratio is the turtle's
// own cost. MoveTurnPenUp runs the same commands with the pen up: the turtle without lines.
#include "BenchSupport.h"

#include "Canvas.h"
#include "UCTurtleK.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 801;
constexpr int kHeight = 701;
constexpr int kSegments = 8192;  // one iteration; the path closes no loop, so it is replayed

struct Path {
    double length;
    std::vector<double> turns;      // turn after segment k
    std::vector<TPoint> ends;       // the canvas end point of segment k
    TPoint start;
};

Path MakePath(double length)
{
    static const double kAngles[] = {60, -60, 90, -90, 120, -120, 45, -45, 30, -150};
    Path path;
    path.length = length;
    const double margin = 2 * length + 4;
    Canvas scratch(kWidth, kHeight);
    TTurtle t(scratch);
    path.start = {static_cast<std::int32_t>(t.GetX()), static_cast<std::int32_t>(t.GetY())};
    std::uint32_t seed = 12345;
    for (int k = 0; k < kSegments; ++k) {
        t.Move(length);
        path.ends.push_back({static_cast<std::int32_t>(t.GetX()), static_cast<std::int32_t>(t.GetY())});
        double chosen = 180;
        for (int attempt = 0; attempt < 8; ++attempt) {
            seed = seed * 1664525u + 1013904223u;
            const double a = kAngles[(seed >> 16) % std::size(kAngles)];
            const double h = (t.GetHeading() + a) * M_PI / 180;
            const double nx = t.GetX() + length * std::cos(h), ny = t.GetY() - length * std::sin(h);
            if (nx > margin && nx < kWidth - margin && ny > margin && ny < kHeight - margin) {
                chosen = a;
                break;
            }
        }
        t.Turn(chosen);
        path.turns.push_back(chosen);
    }
    return path;
}

void LineTo(benchmark::State& state, const Path& path)
{
    Canvas canvas(kWidth, kHeight);
    for (auto _ : state) {
        canvas.SetCurrentPoint(path.start.x, path.start.y);
        for (const TPoint& p : path.ends)
            canvas.LineTo(p.x, p.y);
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
    state.counters["segments/s"] = bench::Rate(double(state.iterations()) * kSegments);
}

// penDown false: the turtle's own work alone, the same commands without the lines.
void MoveTurn(benchmark::State& state, const Path& path, bool penDown)
{
    Canvas canvas(kWidth, kHeight);
    TTurtle t(canvas);
    for (auto _ : state) {
        t.PenUp();
        t.Home();
        if (penDown)
            t.PenDown();
        for (double a : path.turns) {
            t.Move(path.length);
            t.Turn(a);
        }
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
    state.counters["segments/s"] = bench::Rate(double(state.iterations()) * kSegments);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    static std::vector<Path> paths;
    for (double length : {0.5, 3.0, 30.0})
        paths.push_back(MakePath(length));
    for (const Path& path : paths) {
        char name[32];
        std::snprintf(name, sizeof name, "%gpx", path.length);
        bench::WithBestOf(benchmark::RegisterBenchmark((std::string("LineTo/") + name).c_str(), LineTo, path), 5)
            ->Unit(benchmark::kMicrosecond);
        bench::WithBestOf(benchmark::RegisterBenchmark((std::string("MoveTurn/") + name).c_str(), MoveTurn, path, true), 5)
            ->Unit(benchmark::kMicrosecond);
        bench::WithBestOf(
            benchmark::RegisterBenchmark((std::string("MoveTurnPenUp/") + name).c_str(), MoveTurn, path, false), 5)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
