// A repaint of the console grid asks its model for the cells on screen (40
// rows of 5 columns) at any place of the result; the peer reads the same
// cells from the dataset directly. The ratio is the model's overhead, and the
// absolute time per page says whether scrolling a million rows stays smooth.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "core/memory_dataset.h"
#include "workbench/result_table_model.h"

namespace {

constexpr std::int64_t kRows = 1'000'000;
constexpr int kPageRows = 40;

quarnel::MemoryDataset& result() {
    static std::unique_ptr<quarnel::MemoryDataset> dataset = [] {
        using quarnel::FieldKind;
        auto made = std::make_unique<quarnel::MemoryDataset>(
            "query", std::vector<quarnel::FieldDef>{{"id", FieldKind::Integer},
                                                    {"nome", FieldKind::String},
                                                    {"citta", FieldKind::String},
                                                    {"importo", FieldKind::Float},
                                                    {"data", FieldKind::DateTime}});
        made->reserveRows(kRows);
        for (std::int64_t row = 0; row < kRows; ++row) {
            made->beginRow();
            made->setInteger(0, row);
            made->setText(1, "Cliente " + std::to_string(row));
            made->setText(2, row % 2 ? "Milano" : "Roma");
            made->setNumber(3, static_cast<double>(row) * 1.25);
            made->setDateTime(4, quarnel::DateTime(45000.0 + static_cast<double>(row % 3000)));
            made->endRow();
        }
        made->open();
        made->setEditable(true);
        return made;
    }();
    return *dataset;
}

std::vector<int> pageStarts() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> place(0, static_cast<int>(kRows) - kPageRows);
    std::vector<int> starts(256);
    for (int& start : starts) start = place(random);
    return starts;
}

void BM_ModelPage(benchmark::State& state) {
    quarnel::ResultTableModel model;
    model.setDataset(&result());
    const std::vector<int> starts = pageStarts();
    std::size_t next = 0;
    for (auto _ : state) {
        const int start = starts[next++ % starts.size()];
        for (int row = start; row < start + kPageRows; ++row)
            for (int column = 0; column < 5; ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column), Qt::DisplayRole));
    }
}
BENCHMARK(BM_ModelPage);

void BM_DatasetPage(benchmark::State& state) {
    quarnel::MemoryDataset& dataset = result();
    const std::vector<int> starts = pageStarts();
    std::size_t next = 0;
    for (auto _ : state) {
        const int start = starts[next++ % starts.size()];
        for (int row = start; row < start + kPageRows; ++row)
            for (int column = 0; column < 5; ++column)
                benchmark::DoNotOptimize(QString::fromStdString(dataset.cellText(row, column)));
    }
}
BENCHMARK(BM_DatasetPage);

// Starting an edit on a far row moves the dataset's cursor there.
void BM_EditFarRow(benchmark::State& state) {
    quarnel::ResultTableModel model;
    model.setDataset(&result());
    const std::vector<int> starts = pageStarts();
    std::size_t next = 0;
    for (auto _ : state) {
        const int row = starts[next++ % starts.size()];
        model.setData(model.index(row, 2), "Torino", Qt::EditRole);
        model.revertRow();
    }
}
BENCHMARK(BM_EditFarRow);

}  // namespace

BENCHMARK_MAIN();
