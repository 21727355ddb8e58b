// Appends 1,000,000 rows of 5 columns (key, two short texts, a real, a date
// text) to a MemoryDataset and reads them back; reports the heap it took per
// cell and against the same rows as CSV text.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include "core/memory_dataset.h"

namespace {

using namespace quarnel;

constexpr int kRows = 1'000'000;

// The longest texts makeRow writes ("cliente4999", "citta299", "2024-12-28") fit in 16 bytes with
// their terminator.
struct Row {
    char first[16], second[16], day[16];
    double amount;
};

// Each part repeats with its own period; e.g. i = 13 gives "cliente13", "citta13", "2024-02-14"
// and amount 0.13.
Row makeRow(int i) {
    Row row;
    std::snprintf(row.first, sizeof row.first, "cliente%d", i % 5000);
    std::snprintf(row.second, sizeof row.second, "citta%d", i % 300);
    std::snprintf(row.day, sizeof row.day, "2024-%02d-%02d", i % 12 + 1, i % 28 + 1);
    row.amount = (i % 100000) / 100.0;
    return row;
}

// The length of the same rows as CSV text, id first and the amount with %.17g, summed from
// snprintf's return without keeping the text; every line fits in 128 bytes.
std::size_t csvBytes() {
    std::size_t total = 0;
    char line[128];
    for (int i = 0; i < kRows; ++i) {
        Row row = makeRow(i);
        total +=
            static_cast<std::size_t>(std::snprintf(line, sizeof line, "%d,%s,%s,%.17g,%s\n", i,
                                                   row.first, row.second, row.amount, row.day));
    }
    return total;
}

// Column indexes follow defs(): 0 the id, 1 and 2 the texts, 3 the real, 4 the day as text; each
// row sits between beginRow and endRow.
void fill(MemoryDataset& ds) {
    ds.reserveRows(kRows);
    for (int i = 0; i < kRows; ++i) {
        Row row = makeRow(i);
        ds.beginRow();
        ds.setInteger(0, i);
        ds.setText(1, row.first);
        ds.setText(2, row.second);
        ds.setNumber(3, row.amount);
        ds.setText(4, row.day);
        ds.endRow();
    }
}

std::vector<FieldDef> defs() {
    return {{"id", FieldKind::Integer},
            {"cliente", FieldKind::String},
            {"citta", FieldKind::String},
            {"importo", FieldKind::Float},
            {"data", FieldKind::String}};
}

// heap is the growth of glibc's in-use malloc bytes while the dataset is still alive, so it holds
// the filled rows; only the last iteration's value is reported. E.g. 60 MB of heap gives 60e6 /
// 5e6 = 12 bytes per cell.
void BM_AppendMillionRows(benchmark::State& state) {
    std::size_t heap = 0;
    for (auto _ : state) {
        std::size_t before = mallinfo2().uordblks;
        MemoryDataset ds("bench", defs());
        fill(ds);
        heap = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(ds.recordCount());
    }
    // Static and after the loop, so the CSV length is computed once per process and never timed.
    static const std::size_t csv = csvBytes();
    state.counters["bytes_per_cell"] = static_cast<double>(heap) / (kRows * 5.0);
    state.counters["heap_MB"] = static_cast<double>(heap) / 1e6;
    state.counters["csv_MB"] = static_cast<double>(csv) / 1e6;
    state.counters["heap_per_csv"] = static_cast<double>(heap) / static_cast<double>(csv);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AppendMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The dataset is filled and opened once before the loop, so only the forward walk and field reads
// are timed; sum and total keep the reads from being dropped.
void BM_ReadMillionRows(benchmark::State& state) {
    MemoryDataset ds("bench", defs());
    fill(ds);
    ds.open();
    for (auto _ : state) {
        std::size_t total = 0;
        double sum = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            sum += ds.field(0).asInteger() + ds.field(3).asFloat();
            total += ds.field(1).asString().size() + ds.field(2).asString().size() +
                     ds.field(4).asString().size();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
