// BenchSupport: what the benchmark programs share.
//
// Every benchmark reports, besides the usual mean, the best (min) and worst (max) of its
// repetitions: on a shared machine the fastest repetition is the one least disturbed by other
// work, so bench.sh reads the minimum of the times and the maximum of the rates.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace bench {

inline benchmark::internal::Benchmark* WithBestOf(benchmark::internal::Benchmark* b, int repetitions)
{
    return b->Repetitions(repetitions)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}

// A rate counter: per second of the benchmark's time, summed over its iterations.
inline benchmark::Counter Rate(double count)
{
    return benchmark::Counter(count, benchmark::Counter::kIsRate);
}

// Google Benchmark's CSV reporter (Debian's 1.7) takes its columns from the first benchmark
// it reports and aborts at a later one with a counter not among them ("All counters must be
// present in each run"). A program whose benchmarks count different things sets every one of
// its counters in every benchmark: those that do not apply to it are 0.
inline void SetOtherCountersToZero(benchmark::State& state, std::initializer_list<const char*> all)
{
    for (const char* name : all)
        if (state.counters.find(name) == state.counters.end())
            state.counters[name] = 0;
}

}  // namespace bench
