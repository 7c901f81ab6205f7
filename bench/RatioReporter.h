// A console reporter that also prints, after the run, the ratio of each "<kind>/Zelmar" benchmark to
// its "<kind>/Floor" counterpart of the same run (time per iteration), and the ratio counter of each
// paired benchmark (see PairedTiming.h) beside its goal.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Paired {
        double zelmar;
        double floor;
        double ratio;
        double goal;
        std::string others; // further counters: memory, sizes
    };
    std::map<std::string, double> zelmar;
    std::map<std::string, double> floor;
    std::map<std::string, Paired> paired;
};
