#pragma once
// Benchmark helpers shared by the programs: registration with repetitions and the median of each.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Keeps the median real time of every benchmark, in microseconds.
class MedianCollector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    double operator[](const std::string& name) const
    {
        const auto it = medians.find(name);
        return it == medians.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> medians;
};

// Registers fn as name, timed in microseconds, reported as the aggregates of its repetitions.
inline void add(const char* name, void (*fn)(benchmark::State&), int repetitions)
{
    benchmark::RegisterBenchmark(name, fn)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true);
}
