// Benchmarks share the machine with whatever else runs: each figure is the
// least of several repetitions, which the reporters pick out by its name.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// Repeats `benchmark` and reports only the aggregates, among them "min".
inline benchmark::internal::Benchmark* LeastOfRepetitions(benchmark::internal::Benchmark* benchmark,
                                                         int repetitions) {
    return benchmark->Repetitions(repetitions)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}

// Whether `run` is that least figure.
inline bool IsLeastOfRepetitions(const benchmark::BenchmarkReporter::Run& run) {
    return run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate && run.aggregate_name == "min" &&
           !run.error_occurred;
}
