/*
 * Collects benchmark results in memory and writes them as one CSV table at the end, and runs the
 * program with this writer where the command line asks for CSV. The library calls ReportContext
 * first, ReportRuns for each batch of results, and Finalize last. ReportRuns gathers both the rows
 * and the union of their counter names, which Finalize needs complete before it can print the
 * header.
 */
#include "bench/support/CsvReporter.h"

#include <memory>
#include <ostream>
#include <string_view>

namespace bench_support {

namespace {

// Quotes the field and doubles inner quotes, so a"b becomes "a""b" and a comma in a benchmark name
// doesn't split the cell.
std::string Escape(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"')
            out += "\"\"";
        else
            out += c;
    }
    return out + "\"";
}

const char* BigOText(benchmark::BigO complexity) {
    switch (complexity) {
        case benchmark::oN:
            return "N";
        case benchmark::oNSquared:
            return "N^2";
        case benchmark::oNCubed:
            return "N^3";
        case benchmark::oLogN:
            return "lgN";
        case benchmark::oNLogN:
            return "NlgN";
        case benchmark::o1:
            return "(1)";
        default:
            return "f(N)";
    }
}

// These two have fixed places in the header; letting them into counterNames as well would print
// them twice.
bool IsRateColumn(const std::string& name) {
    return name == "bytes_per_second" || name == "items_per_second";
}

}  // namespace

bool CsvReporter::ReportContext(const Context& context) {
    // The context goes to the error stream, which leaves the output stream with nothing but the
    // table.
    PrintBasicContext(&GetErrorStream(), context);
    return true;
}

void CsvReporter::ReportRuns(const std::vector<Run>& reports) {
    for (const Run& run : reports) {
        for (const auto& [name, counter] : run.counters) {
            if (!IsRateColumn(name))
                counterNames.insert(name);
        }
        runs.push_back(run);
    }
}

void CsvReporter::Finalize() {
    std::ostream& out = GetOutputStream();
    out << "name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,"
           "label,error_occurred,error_message";
    for (const std::string& name : counterNames)
        out << "," << Escape(name);
    out << "\n";
    for (const Run& run : runs) {
        out << Escape(run.benchmark_name()) << ",";
        if (run.error_occurred) {
            // Seven empty cells, iterations through label, put "true" under error_occurred.
            out << ",,,,,,,true," << Escape(run.error_message);
        } else {
            if (!run.report_big_o && !run.report_rms)
                out << run.iterations;
            out << "," << run.GetAdjustedRealTime() << "," << run.GetAdjustedCPUTime() << ",";
            // Complexity rows have no time unit, so the column carries the growth term instead,
            // such as NlgN; RMS rows leave it empty.
            if (run.report_big_o)
                out << BigOText(run.complexity);
            else if (!run.report_rms)
                out << benchmark::GetTimeUnitString(run.time_unit);
            for (const char* rate : {"bytes_per_second", "items_per_second"}) {
                out << ",";
                const auto it = run.counters.find(rate);
                if (it != run.counters.end())
                    out << it->second.value;
            }
            out << ",";
            if (!run.report_label.empty())
                out << Escape(run.report_label);
            out << ",,";
        }
        // Walks the same sorted set as the header did, so cells line up with their columns. Error
        // rows pass through here too and keep the full width.
        for (const std::string& name : counterNames) {
            out << ",";
            const auto it = run.counters.find(name);
            if (it != run.counters.end())
                out << it->second.value;
        }
        out << "\n";
    }
    out.flush();
}

CsvAsked AskedForCsv(int argc, char** argv) {
    bool csvFile = false;
    bool toFile = false;
    CsvAsked asked;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        asked.shown |= arg == "--benchmark_format=csv";
        csvFile |= arg == "--benchmark_out_format=csv";
        // The trailing "=" matters: without it, --benchmark_out_format=csv would also count as
        // naming a file.
        toFile |= arg.starts_with("--benchmark_out=");
    }
    // The library refuses a file reporter without a file to write.
    asked.file = csvFile && toFile;
    return asked;
}

int RunBenchmarks(int argc, char** argv) {
    // Must come before Initialize, which removes the flags it recognises from argv.
    const CsvAsked asked = AskedForCsv(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::unique_ptr<CsvReporter> shown;
    std::unique_ptr<CsvReporter> file;
    if (asked.shown)
        shown = std::make_unique<CsvReporter>();
    if (asked.file)
        file = std::make_unique<CsvReporter>();
    // A null reporter makes the library choose its own from the flags. The unique_ptrs keep
    // ownership, and both reporters outlive the run.
    benchmark::RunSpecifiedBenchmarks(shown.get(), file.get());
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support
