// Opening a 1,000,000-row delimited text file as a table and exporting it to
// CSV, against the sqlite3 shell importing the same file with .import and
// writing it out again, in the same run. The file is made once in
// $QUARNEL_BENCH_DIR (default /tmp/quarnel-filedata-bench).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/connection.h"
#include "export/dataset_export.h"

namespace {

namespace fs = std::filesystem;
using namespace quarnel;

constexpr long kRows = 1000000;

fs::path benchDir() {
    const char* dir = std::getenv("QUARNEL_BENCH_DIR");
    fs::path path = dir && *dir ? dir : "/tmp/quarnel-filedata-bench";
    fs::create_directories(path / "data");
    return path;
}

// CPU seconds used so far by this process (who = RUSAGE_SELF) or by its
// finished children (RUSAGE_CHILDREN): under a loaded machine the CPU time
// compares the two sides better than the wall clock does.
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void setCpuCounter(benchmark::State& state, double seconds) {
    state.counters["cpu_ms"] =
        benchmark::Counter(seconds * 1000 / static_cast<double>(state.iterations()));
}

// data/vendite.csv: id, cliente, prezzo, giorno, nota with a header row.
const fs::path& benchFile() {
    static const fs::path file = [] {
        fs::path path = benchDir() / "data" / "vendite.csv";
        if (!fs::exists(path)) {
            std::ofstream out(path, std::ios::binary);
            out << "id,cliente,prezzo,giorno,nota\r\n";
            for (long i = 1; i <= kRows; ++i) {
                out << i << ",cliente " << i << ',' << i * 0.25 << ",2024-"
                    << (i % 12 < 9 ? "0" : "") << (i % 12 + 1) << '-' << (i % 28 < 9 ? "0" : "")
                    << (i % 28 + 1) << ','
                    << (i % 3 == 0   ? "\"nota, con \"\"virgolette\"\"\""
                        : i % 3 == 1 ? "perché"
                                     : "")
                    << "\r\n";
            }
        }
        return path;
    }();
    return file;
}

void BM_OpenTextAndExportCsv(benchmark::State& state) {
    const fs::path out = benchDir() / "quarnel.csv";
    const std::string cs =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + benchFile().parent_path().string() +
        ";Extended Properties=\"text;HDR=YES\";FMT=Delimited;";
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    for (auto _ : state) {
        Connection connection(cs);
        connection.open();
        std::unique_ptr<ResultDataset> rows = connection.openQuery("SELECT * FROM [vendite.csv]");
        TdxDataSetExport exporter;
        applyApplicationSettings(exporter);
        exporter.setExportType(TdxExportType::xtCSV);
        exporter.DataSet = rows.get();
        exporter.WriteDocument(out.string());
    }
    setCpuCounter(state, cpuSeconds(RUSAGE_SELF) - cpuBefore);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Sqlite3ShellImportExport(benchmark::State& state) {
    const std::string command = "sqlite3 -csv -header :memory: '.import " + benchFile().string() +
                                " t' '.output " + (benchDir() / "shell.csv").string() +
                                "' 'SELECT * FROM t'";
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 failed");
    setCpuCounter(state, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore);
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_OpenTextAndExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3ShellImportExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
