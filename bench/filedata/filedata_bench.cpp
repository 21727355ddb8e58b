// Opening a 1,000,000-row delimited text file as a table and exporting it to
// CSV, against the sqlite3 shell importing the same file with .import and
// writing it out again, in the same run. The file is made once in
// $QUARNEL_BENCH_DIR (default /tmp/quarnel-filedata-bench).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/connection.h"
#include "export/datasetexport.h"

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
                    << (i % 3 == 0 ? "\"nota, con \"\"virgolette\"\"\"" : i % 3 == 1 ? "perché" : "")
                    << "\r\n";
            }
        }
        return path;
    }();
    return file;
}

void BM_OpenTextAndExportCsv(benchmark::State& state) {
    const fs::path out = benchDir() / "quarnel.csv";
    const std::string cs = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                           benchFile().parent_path().string() +
                           ";Extended Properties=\"text;HDR=YES\";FMT=Delimited;";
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
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Sqlite3ShellImportExport(benchmark::State& state) {
    const std::string command = "sqlite3 -csv -header :memory: '.import " +
                                benchFile().string() + " t' '.output " +
                                (benchDir() / "shell.csv").string() + "' 'SELECT * FROM t'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 failed");
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_OpenTextAndExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3ShellImportExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
