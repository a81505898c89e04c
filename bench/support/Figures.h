#pragma once

// Figures derived from several benchmarks of one run, printed after them: the ratio of two
// benchmarks' times (side by side, so the machine's load of the moment weighs on both) and
// the log-log slope of a family's time against one of its counters (1 is linear). With
// repetitions, the medians are used. Each is given on wall time and on CPU time (a loaded
// machine stretches the first far more than the second).

#include <benchmark/benchmark.h>

#include "bench/support/CsvReporter.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

struct Ratio {
    std::string label;
    std::string numerator;  // full benchmark names, arguments included
    std::string denominator;
};

struct Slope {
    std::string label;
    std::string family;   // name prefix, e.g. "BM_TrackSweep/"
    std::string counter;  // the size, e.g. "cubes"
};

class FigureReporter : public benchmark::ConsoleReporter {
  public:
    FigureReporter(std::vector<Ratio> ratios, std::vector<Slope> slopes)
        : ratios_(std::move(ratios)), slopes_(std::move(slopes)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median)
                continue;
            Sample& s = samples_[r.run_name.str()];
            if (median) {
                s.median = true;
                s.time = r.GetAdjustedRealTime();
                s.cpu = r.GetAdjustedCPUTime();
            } else if (!s.median) {
                // Repetitions without aggregates: their mean.
                s.time = (s.time * s.count + r.GetAdjustedRealTime()) / (s.count + 1);
                s.cpu = (s.cpu * s.count + r.GetAdjustedCPUTime()) / (s.count + 1);
                ++s.count;
            }
            for (const auto& [name, c] : r.counters)
                s.counters[name] = c.value;
        }
    }

    void Finalize() override {
        benchmark::ConsoleReporter::Finalize();
        for (const Ratio& q : ratios_) {
            const auto n = samples_.find(q.numerator);
            const auto d = samples_.find(q.denominator);
            if (n == samples_.end() || d == samples_.end() || d->second.time <= 0 ||
                d->second.cpu <= 0)
                continue;
            std::printf("%-58s %.3f x wall, %.3f x cpu\n", q.label.c_str(),
                        n->second.time / d->second.time, n->second.cpu / d->second.cpu);
        }
        for (const Slope& sl : slopes_) {
            double wall = 0, cpu = 0;
            int n = 0;
            if (FitSlope(sl, &Sample::time, wall, n) && FitSlope(sl, &Sample::cpu, cpu, n))
                std::printf("%-58s %.3f wall, %.3f cpu (%d sizes)\n", sl.label.c_str(), wall, cpu,
                            n);
        }
        std::fflush(stdout);
    }

  private:
    struct Sample {
        double time = 0;
        double cpu = 0;
        int count = 0;
        bool median = false;
        std::map<std::string, double> counters;
    };
    // Least squares of log(time) on log(size).
    bool FitSlope(const Slope& sl, double Sample::*time, double& slope, int& n) const {
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        n = 0;
        for (const auto& [name, s] : samples_) {
            const auto c = s.counters.find(sl.counter);
            if (name.rfind(sl.family, 0) != 0 || c == s.counters.end() || c->second <= 0 ||
                s.*time <= 0)
                continue;
            const double x = std::log(c->second), y = std::log(s.*time);
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
            ++n;
        }
        const double den = n * sxx - sx * sx;
        if (n < 2 || den <= 0)
            return false;
        slope = (n * sxy - sx * sy) / den;
        return true;
    }

    std::vector<Ratio> ratios_;
    std::vector<Slope> slopes_;
    std::map<std::string, Sample> samples_;
};

// The body of a benchmark program's main that prints those figures.
// The figures go with the console's table; a CSV file asked for gets every counter.
inline int RunWithFigures(int argc, char** argv, std::vector<Ratio> ratios,
                          std::vector<Slope> slopes) {
    const bool csvFile = AskedForCsv(argc, argv).file;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FigureReporter reporter(std::move(ratios), std::move(slopes));
    CsvReporter csv;
    benchmark::RunSpecifiedBenchmarks(&reporter, csvFile ? &csv : nullptr);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support
