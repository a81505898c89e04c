#pragma once

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

namespace bench_support {

// Comma-separated results in the library's own columns, with every counter any run
// reported. The library's writer takes its counter columns from the first result and
// aborts on a later one with another counter; here a benchmark that failed its check (no
// counters) or reports a breakdown of its own comes first just as well: the rows are held
// to the end and a run without a counter leaves its cell empty.
class CsvReporter final : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

  private:
    std::vector<Run> runs;
    std::set<std::string> counterNames;
};

// Where the command line asks for CSV: shown (--benchmark_format=csv) and in the file
// (--benchmark_out_format=csv with --benchmark_out=FILE). Read before the library takes
// its flags out of argv.
struct CsvAsked {
    bool shown = false;
    bool file = false;
};
CsvAsked AskedForCsv(int argc, char** argv);

// What BENCHMARK_MAIN does, with the writer above wherever CSV is asked for.
int RunBenchmarks(int argc, char** argv);

}  // namespace bench_support

#define TV_BENCHMARK_MAIN()                              \
    int main(int argc, char** argv) {                    \
        return bench_support::RunBenchmarks(argc, argv); \
    }                                                    \
    static_assert(true, "a semicolon follows the macro")
