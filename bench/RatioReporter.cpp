/*
 * Passes every run to the console reporter and sorts iteration runs into two kinds of record,
 * which Finalize prints as tables. Runs with a "ratio" counter become paired rows; runs named
 * "kind/Zelmar" or "kind/Floor" become per-kind times.
 */
#include "bench/RatioReporter.h"

#include <cstdio>

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregate rows and runs with no iterations are skipped.
        if (run.iterations == 0 || run.run_type != Run::RT_Iteration)
            continue;
        const std::string name = run.benchmark_name();
        const auto ratio = run.counters.find("ratio");
        if (ratio != run.counters.end()) {
            // A missing counter reads as 0.
            const auto value = [&](const char* key) {
                const auto found = run.counters.find(key);
                return found == run.counters.end() ? 0.0 : double(found->second);
            };
            std::string others;
            // Every counter other than the four paired ones is kept as text such as "
            // journal_rows=2000000.000" and printed after the verdict.
            for (const auto& [key, counter] : run.counters) {
                if (key == "zelmar_ms" || key == "floor_ms" || key == "ratio" || key == "goal")
                    continue;
                char text[64];
                std::snprintf(text, sizeof text, " %s=%.3f", key.c_str(), double(counter));
                others += text;
            }
            paired[name] = {value("zelmar_ms"), value("floor_ms"), ratio->second, value("goal"), others};
            continue;
        }
        const auto slash = name.rfind('/');
        // A name with neither a ratio counter nor a slash appears only in the console output.
        if (slash == std::string::npos)
            continue;
        const std::string kind = name.substr(0, slash);
        const std::string side = name.substr(slash + 1);
        const double perIteration = run.GetAdjustedRealTime();
        if (side == "Zelmar")
            zelmar[kind] = perIteration;
        else if (side == "Floor")
            floor[kind] = perIteration;
    }
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    if (!zelmar.empty()) {
        std::printf("\n%-40s %12s\n", "kind", "Zelmar/Floor");
        for (const auto& [kind, time] : zelmar) {
            const auto other = floor.find(kind);
            // A kind is printed only when it has a positive floor time; kinds come out in name
            // order.
            if (other != floor.end() && other->second > 0)
                std::printf("%-40s %12.2f\n", kind.c_str(), time / other->second);
        }
    }
    if (!paired.empty()) {
        std::printf("\n%-44s %11s %11s %8s %6s %s\n", "measure (median of pairs)", "Zelmar ms", "floor ms", "ratio",
                    "goal", "");
        for (const auto& [name, p] : paired)
            std::printf("%-44s %11.2f %11.2f %8.2f %6.2f %s%s\n", name.c_str(), p.zelmar, p.floor, p.ratio, p.goal,
                        p.goal > 0 && p.ratio > p.goal ? "over" : "met", p.others.c_str());
    }
}
