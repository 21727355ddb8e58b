// Opening a 1,000,000-row delimited text file, and a dBase table of the same
// rows, as a table and exporting it to CSV, against the sqlite3 shell
// importing the text file with .import and writing it out again (it reads no
// dBase), in the same run. The files are made once in $QUARNEL_BENCH_DIR
// (default /tmp/quarnel-filedata-bench). Memory is given next to the file's
// size: the peak of the whole benchmark, and how far loading the table took
// it above the process's memory before the open (the export then reads the
// result forward, as `quarnel export` does).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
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

void appendPadded(std::string& out, const std::string& text, std::size_t width, bool right) {
    const std::string cut = text.substr(0, width);
    if (right) out.append(width - cut.size(), ' ');
    out += cut;
    if (!right) out.append(width - cut.size(), ' ');
}

// dbase/vendite.dbf: the same rows as a dBase III table (code page 1252).
const fs::path& dbaseFile() {
    static const fs::path file = [] {
        fs::create_directories(benchDir() / "dbase");
        fs::path path = benchDir() / "dbase" / "vendite.dbf";
        if (fs::exists(path)) return path;
        struct Field {
            const char* name;
            char type;
            unsigned char length, decimals;
        };
        const Field fields[] = {{"ID", 'N', 10, 0},
                                {"CLIENTE", 'C', 20, 0},
                                {"PREZZO", 'N', 12, 2},
                                {"GIORNO", 'D', 8, 0},
                                {"NOTA", 'C', 30, 0}};
        const unsigned headerLength = 32 + 32 * 5 + 1;
        const unsigned recordLength = 1 + 10 + 20 + 12 + 8 + 30;
        std::string header(32, '\0');
        header[0] = 0x03;
        header[1] = 124, header[2] = 1, header[3] = 1;
        for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>((kRows >> (8 * i)) & 0xFF);
        header[8] = static_cast<char>(headerLength & 0xFF),
        header[9] = static_cast<char>(headerLength >> 8);
        header[10] = static_cast<char>(recordLength & 0xFF),
        header[11] = static_cast<char>(recordLength >> 8);
        header[29] = 0x57;  // code page 1252
        for (const Field& field : fields) {
            std::string descriptor(32, '\0');
            descriptor.replace(0, std::char_traits<char>::length(field.name), field.name);
            descriptor[11] = field.type;
            descriptor[16] = static_cast<char>(field.length);
            descriptor[17] = static_cast<char>(field.decimals);
            header += descriptor;
        }
        header += '\r';
        std::ofstream out(path, std::ios::binary);
        out << header;
        std::string record;
        char number[32];
        for (long i = 1; i <= kRows; ++i) {
            record.assign(1, ' ');
            appendPadded(record, std::to_string(i), 10, true);
            appendPadded(record, "cliente " + std::to_string(i), 20, false);
            std::snprintf(number, sizeof number, "%.2f", i * 0.25);
            appendPadded(record, number, 12, true);
            std::snprintf(number, sizeof number, "2024%02ld%02ld", i % 12 + 1, i % 28 + 1);
            record += number;
            appendPadded(record,
                         i % 3 == 0   ? "nota, con \"virgolette\""
                         : i % 3 == 1 ? "perch\xE9"
                                      : "",
                         30, false);
            out << record;
        }
        out << '\x1A';
        return path;
    }();
    return file;
}

// The kernel's high-water mark of this process's memory, which each
// benchmark resets first (the process's maximum would hold the others').
double memoryMegabytes(const char* which) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(which, 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

void resetPeakMemory() {
    malloc_trim(0);  // what the benchmark before freed leaves the process
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The table loads when first named: fieldNames() loads it before the query.
void openAndExport(benchmark::State& state, const std::string& cs, const std::string& table,
                   const fs::path& file) {
    const fs::path out = benchDir() / "quarnel.csv";
    resetPeakMemory();
    const double base = memoryMegabytes("VmRSS:");
    double loaded = 0;
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    for (auto _ : state) {
        Connection connection(cs);
        connection.open();
        connection.fieldNames(table);
        loaded = std::max(loaded, memoryMegabytes("VmHWM:"));
        std::unique_ptr<Dataset> rows = connection.openCursor("SELECT * FROM [" + table + "]");
        TdxDataSetExport exporter;
        applyApplicationSettings(exporter);
        exporter.setExportType(TdxExportType::xtCSV);
        exporter.DataSet = rows.get();
        exporter.WriteDocument(out.string());
    }
    setCpuCounter(state, cpuSeconds(RUSAGE_SELF) - cpuBefore);
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["peak_rss_mb"] = benchmark::Counter(memoryMegabytes("VmHWM:"));
    state.counters["load_mb"] = benchmark::Counter(loaded - base);
    state.counters["file_mb"] = benchmark::Counter(fs::file_size(file) / 1048576.0);
}

void BM_OpenTextAndExportCsv(benchmark::State& state) {
    openAndExport(
        state,
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + benchFile().parent_path().string() +
            ";Extended Properties=\"text;HDR=YES\";FMT=Delimited;",
        "vendite.csv", benchFile());
}

void BM_OpenDBaseAndExportCsv(benchmark::State& state) {
    openAndExport(state,
                  "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                      dbaseFile().parent_path().string() + ";Extended Properties=DBASE IV;",
                  "vendite", dbaseFile());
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
BENCHMARK(BM_OpenDBaseAndExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3ShellImportExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
