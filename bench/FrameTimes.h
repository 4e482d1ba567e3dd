#pragma once

// Per-iteration timing for the benchmarks of frames a player could feel: the median and the 99th
// percentile of what one iteration took, reported as counters (a mean would hide a hitch).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench_support {

// Microseconds that f took.
template <class F>
double Micros(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Counters PREFIX + "median_us" and PREFIX + "p99_us"; sorts the samples.
inline void ReportPercentiles(benchmark::State& state, std::vector<double>& micros, const std::string& prefix = "") {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters[prefix + "median_us"] = micros[micros.size() / 2];
    state.counters[prefix + "p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

}  // namespace bench_support
