// Filling placeholders: the work must grow with the text's length, not its square, since a
// table's text (or a crafted one) may hold thousands of them.
//  - Resolved: a text of N key placeholders, each filled with a short text.
//  - Unresolved: N placeholders without a value, which stay as written.
//  - SelfReferringKey: a key whose text names itself twice, doubling each pass up to the
//    length bound: the worst a table can ask.
#include <benchmark/benchmark.h>

#include "bench/support/CsvReporter.h"

#include <string>

#include "engine/core/Log.h"
#include "src/localization/ValueParser.h"

namespace {

using namespace tessvane::localization;

std::string Repeated(const std::string& piece, long times) {
    std::string text;
    for (long i = 0; i < times; ++i)
        text += piece;
    return text;
}

void BM_Resolved(benchmark::State& state) {
    TranslationMap keys;
    keys.Put("K", "ab");
    const std::string text = Repeated("{#k} ", state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ValueParser::With(text).ParsePositionalParameters(keys, {}));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Resolved)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

void BM_Unresolved(benchmark::State& state) {
    const std::string text = Repeated("{v} ", state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ValueParser::With(text).ParseNamedParameters({}, {}));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Unresolved)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

void BM_SelfReferringKey(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    TranslationMap keys;
    keys.Put("G", "{#g}{#g}");
    for (auto _ : state)
        benchmark::DoNotOptimize(ValueParser::With("{#g}").ParsePositionalParameters(keys, {}));
}
BENCHMARK(BM_SelfReferringKey);

}  // namespace

TV_BENCHMARK_MAIN();
