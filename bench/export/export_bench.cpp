// Export speed against the sqlite3 shell on the same table: 1,000,000 rows
// of five columns to CSV and HTML (the shell's -csv and -html writing the
// same rows), and .xlsx of 100,000 rows beside it. The table is made once in
// $QUARNEL_BENCH_DIR (default /tmp/quarnel-export-bench).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/connection.h"
#include "export/dataset_export.h"

namespace {

namespace fs = std::filesystem;
using namespace quarnel;

// An empty variable counts as unset; the directory is created on every call, which does nothing
// once it exists.
fs::path benchDir() {
    const char* dir = std::getenv("QUARNEL_BENCH_DIR");
    fs::path path = dir && *dir ? dir : "/tmp/quarnel-export-bench";
    fs::create_directories(path);
    return path;
}

// t(id INTEGER, name TEXT, price REAL, day DATE, note TEXT), 1,000,000 rows.
const fs::path& benchDatabase() {
    // Built once per process and only if the file is missing, so an existing bench.db is reused as
    // it stands; a failing sqlite3 aborts the run. The SQL sits in double quotes for the shell,
    // where \" yields a plain quote. Row 1 gets 'cliente 1', price 0.25 and day 2020-01-02, and
    // the note cycles by i % 3 through a comma with double quotes, a non-ASCII letter and markup
    // characters.
    static const fs::path db = [] {
        fs::path path = benchDir() / "bench.db";
        if (!fs::exists(path)) {
            std::string command =
                "sqlite3 '" + path.string() +
                "' \"CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, price REAL, day DATE, "
                "note TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                "WHERE i < 1000000) INSERT INTO t SELECT i, 'cliente ' || i, i * 0.25, "
                "date('2020-01-01', '+' || (i % 2000) || ' days'), "
                "CASE i % 3 WHEN 0 THEN 'nota, con \\\"virgolette\\\"' WHEN 1 THEN 'perché' ELSE "
                "'<b>' END FROM n;\"";
            if (std::system(command.c_str()) != 0) std::abort();
        }
        return path;
    }();
    return db;
}

// Opens the given connection on the bench database and returns the first rows of t; each caller
// keeps that connection in the same scope as the result.
std::unique_ptr<ResultDataset> loadRows(Connection& connection, long rows) {
    connection.setConnectionString("Provider=SQLite;Data Source=" + benchDatabase().string());
    connection.open();
    return connection.openQuery("SELECT * FROM t LIMIT " + std::to_string(rows));
}

// With includeLoad the query runs inside the timed loop, so the time is load plus write; without
// it the rows are loaded once before the loop and only the writing is timed. Every type other than
// xlsx writes to the same out.x file. Each fresh exporter gets the application settings first and
// the type chosen here after them.
void exportRows(benchmark::State& state, TdxExportType type, bool includeLoad) {
    long rows = state.range(0);
    fs::path out =
        benchDir() / (std::string("out.") + (type == TdxExportType::xtXLSX ? "xlsx" : "x"));
    Connection connection;
    std::unique_ptr<ResultDataset> preloaded;
    if (!includeLoad) preloaded = loadRows(connection, rows);
    for (auto _ : state) {
        Connection perRun;
        std::unique_ptr<ResultDataset> loaded;
        if (includeLoad) loaded = loadRows(perRun, rows);
        TdxDataSetExport exporter;
        applyApplicationSettings(exporter);
        exporter.setExportType(type);
        exporter.DataSet = includeLoad ? loaded.get() : preloaded.get();
        exporter.WriteDocument(out.string());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// User plus system time, in seconds, of children already waited for; std::system waits for its
// child, so each finished shell run is included.
double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The shell's processor time is reported as a counter: the benchmark's own
// CPU column does not see a child process.
void shell(benchmark::State& state, const char* mode) {
    // Runs the shell on the same first rows of t as exportRows and sends its output to shell.out,
    // so both sides write a file; the counter is the children's CPU per iteration in milliseconds.
    long rows = state.range(0);
    std::string command = std::string("sqlite3 ") + mode + " '" + benchDatabase().string() +
                          "' 'SELECT * FROM t LIMIT " + std::to_string(rows) + "' > '" +
                          (benchDir() / "shell.out").string() + "'";
    double before = childCpuSeconds();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 failed");
    state.counters["child_cpu_ms"] =
        (childCpuSeconds() - before) * 1e3 / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_Sqlite3ShellCsv(benchmark::State& state) {
    shell(state, "-csv -header");
}
void BM_Sqlite3ShellHtml(benchmark::State& state) {
    shell(state, "-html -header");
}
void BM_ExportCsv(benchmark::State& state) {
    exportRows(state, TdxExportType::xtCSV, true);
}
void BM_ExportHtml(benchmark::State& state) {
    exportRows(state, TdxExportType::xtHTML, true);
}
void BM_ExportCsvLoaded(benchmark::State& state) {
    exportRows(state, TdxExportType::xtCSV, false);
}
void BM_ExportHtmlLoaded(benchmark::State& state) {
    exportRows(state, TdxExportType::xtHTML, false);
}
void BM_ExportXlsx(benchmark::State& state) {
    exportRows(state, TdxExportType::xtXLSX, true);
}

constexpr long kRows = 1000000;
// Every benchmark is timed on the wall clock, so the shell, whose work runs in a child process,
// and the exporters are compared on the same measure; xlsx takes 100,000 rows, the others
// 1,000,000.
BENCHMARK(BM_Sqlite3ShellCsv)->Arg(kRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportCsv)->Arg(kRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportCsvLoaded)->Arg(kRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3ShellHtml)->Arg(kRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportHtml)->Arg(kRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportHtmlLoaded)->Arg(kRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportXlsx)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
