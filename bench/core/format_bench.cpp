// General float text and date-time text against the C library's snprintf,
// the peer, on the same values in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "core/format.h"

namespace {

using namespace quarnel;

std::vector<double> amounts() {
    std::vector<double> values;
    for (int i = 0; i < 4096; ++i) values.push_back((i * 7919 % 1000003) / 100.0 + 0.001 * (i % 7));
    return values;
}

// Formats every value with the Italian settings; summing the lengths keeps each result in use, and
// one item is counted per value.
void BM_FloatToStr(benchmark::State& state) {
    const std::vector<double> values = amounts();
    const FormatSettings fs = FormatSettings::italian();
    std::size_t total = 0;
    for (auto _ : state)
        for (double v : values) total += floatToStr(v, fs).size();
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(BM_FloatToStr);

// Counted the same way as BM_FloatToStr; snprintf's return value is the length of the text it
// formats, so the totals of the two sides compare.
void BM_SnprintfPeer(benchmark::State& state) {
    const std::vector<double> values = amounts();
    std::size_t total = 0;
    char buffer[32];
    for (auto _ : state)
        for (double v : values) total += std::snprintf(buffer, sizeof buffer, "%.15g", v);
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(BM_SnprintfPeer);

// The 4096 values are made inside the timed loop, so building each DateTime is timed along with
// formatting it.
void BM_DateTimeToStr(benchmark::State& state) {
    const FormatSettings fs = FormatSettings::italian();
    std::size_t total = 0;
    for (auto _ : state)
        for (int i = 0; i < 4096; ++i)
            total += dateTimeToStr(DateTime(40000.0 + i * 0.37), fs).size();
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_DateTimeToStr);

}  // namespace

BENCHMARK_MAIN();
