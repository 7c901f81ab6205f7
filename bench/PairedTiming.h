// Runs a piece of Zelmar and its floor in turn, A B A B, once per benchmark iteration, and reports
// each side's median time and the median of the pairwise ratios as counters, so that a comparison
// holds when the machine's speed drifts during the run. Zelmar's time is the iteration time.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace PairedTiming {

// `prepare` runs before each side, untimed. `goal` is the ratio the piece is to stay within.
void run(benchmark::State& state, const std::function<void()>& zelmar, const std::function<void()>& floor,
         double goal, const std::function<void()>& prepare = {});

// Seconds of wall time that `work` took.
double seconds(const std::function<void()>& work);

double median(std::vector<double> values);

} // namespace PairedTiming
