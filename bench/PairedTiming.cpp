/*
 * Times two callables in alternation inside each benchmark iteration, then reduces the collected
 * times to medians that it publishes as counters.
 */
#include "bench/PairedTiming.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace PairedTiming {

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    // The steady clock keeps wall-clock adjustments out of a measurement.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // Takes the middle value for an odd count and the mean of the two middle values for an even
    // count: {1, 3, 4, 9} gives 3.5.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void run(benchmark::State& state, const std::function<void()>& zelmar, const std::function<void()>& floor,
         double goal, const std::function<void()>& prepare) {
    std::vector<double> ours;
    std::vector<double> floors;
    std::vector<double> ratios;
    for (auto _ : state) {
        if (prepare)
            prepare();
        const double a = seconds(zelmar);
        if (prepare)
            prepare();
        const double b = seconds(floor);
        state.SetIterationTime(a);
        ours.push_back(a);
        floors.push_back(b);
        // A zero floor time records a ratio of 0 instead of dividing by zero.
        ratios.push_back(b > 0 ? a / b : 0);
    }
    state.counters["zelmar_ms"] = median(ours) * 1000;
    state.counters["floor_ms"] = median(floors) * 1000;
    // This is the median of per-pair ratios, not the ratio of the two medians.
    state.counters["ratio"] = median(ratios);
    state.counters["goal"] = goal;
}

} // namespace PairedTiming
