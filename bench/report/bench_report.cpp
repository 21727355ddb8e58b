// Report engine speed against peers timed in the same run:
//  - filling a 5-field scan with a SUM over 100,000 SQLite rows, against
//    `sqlite3 -csv` writing the same rows to a file;
//  - scanning a 50 MB plain-text template with a few tags, against copying
//    the file.
//  - filling a real Word document with a few tags, against copying it.
// The ratios are printed by bench/report/run_bench.sh.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/memory_dataset.h"
#include "data/connection.h"
#include "report/rtf_report.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 100000;
const char* kSelect = "SELECT name, qty, amount, day, paid FROM sales";

// One directory per process id, so runs side by side do not share files; main removes it after the
// benchmarks.
fs::path workDir() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("quarnel-bench-report-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

fs::path database() {
    // Built once per process: every insert reuses one prepared statement (bind, step, reset)
    // inside the transaction opened along with the CREATE and committed once at the end.
    // SQLITE_TRANSIENT makes SQLite copy name and day, whose buffers change every row. E.g. i = 20
    // gives "Cliente 20", qty 20, amount 27.4, day 2015-09-21 and paid 0.
    static const fs::path db = [] {
        fs::path p = workDir() / "sales.db";
        sqlite3* h = nullptr;
        sqlite3_open(p.c_str(), &h);
        sqlite3_exec(h,
                     "CREATE TABLE sales (name TEXT, qty INTEGER, amount REAL, day DATE, "
                     "paid BOOLEAN); BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO sales VALUES (?, ?, ?, ?, ?)", -1, &st, nullptr);
        char day[16];
        for (int i = 0; i < kRows; ++i) {
            std::string name = "Cliente " + std::to_string(i);
            std::snprintf(day, sizeof day, "20%02d-%02d-%02d", 10 + i % 15, 1 + i % 12, 1 + i % 28);
            sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, i % 1000);
            sqlite3_bind_double(st, 3, (i % 100000) * 1.37);
            sqlite3_bind_text(st, 4, day, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 5, i % 2);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        return p;
    }();
    return db;
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

void BM_ReportFiveFieldScan(benchmark::State& state) {
    // Tags sit between doubled backslashes in the RTF text, four in the C++ literal; the row line
    // between SCAN(query) and ENDSCAN uses the result named "query", and ENDSCAN carries
    // SUM(query.amount,total), whose total is printed after the loop.
    fs::path tpl = workDir() / "scan.rtf";
    writeFile(tpl,
              "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}"
              "\\\\SCAN(query)\\\\\\par "
              "\\\\query.name\\\\;\\\\query.qty\\\\;\\\\FNUM(query.amount,2)\\\\;"
              "\\\\FDTM(query.day,'dd/mm/yyyy')\\\\;\\\\query.paid\\\\\\par "
              "\\\\ENDSCAN,SUM(query.amount,total)\\\\\\par Totale \\\\FNUM(total,2)\\\\}");
    std::string cs = "Data Source=" + database().string();
    // The connection, the query and the report are rebuilt in each iteration, so the time counts
    // reading the 100,000 rows as well as filling the template.
    for (auto _ : state) {
        quarnel::Connection connection(cs);
        connection.open();
        // The third argument names the result "query", the name the template's tags use.
        auto result = connection.openQuery(kSelect, {}, "query");
        quarnel::TRwRTF report;
        report.setFormatSettings(quarnel::FormatSettings::italian());
        report.InFile = tpl.string();
        report.OutFile = (workDir() / "scan.doc").string();
        report.Execute({result.get()});
    }
}
BENCHMARK(BM_ReportFiveFieldScan)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// User plus system time of children already waited for; std::system waits, so each finished
// sqlite3 run is counted.
double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The shell's processor time, which the benchmark's own CPU column does not see;
// on a loaded machine it is the steadier figure to compare with ours.
void BM_Sqlite3Csv(benchmark::State& state) {
    // Writes the same query's rows to sales.csv; the counter is the children's CPU per iteration
    // in milliseconds.
    std::string cmd = "sqlite3 -csv '" + database().string() + "' '" + kSelect + "' > '" +
                      (workDir() / "sales.csv").string() + "'";
    database();
    double before = childCpuSeconds();
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("sqlite3 failed");
    }
    state.counters["child_cpu_ms"] =
        (childCpuSeconds() - before) * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Sqlite3Csv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

fs::path bigTemplate() {
    static const fs::path p = [] {
        fs::path f = workDir() / "big.rtf";
        std::ofstream out(f, std::ios::binary);
        out << "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}\\\\title\\\\\\par ";
        std::string line =
            "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
            "tempor.\\par\n";
        for (std::size_t written = 0; written < 50u * 1024 * 1024; written += line.size())
            out << line;
        out << "\\\\title\\\\}";
        return f;
    }();
    return p;
}

// Fills only the variable title and passes no dataset; bytes processed is the template's size per
// iteration, the same measure as BM_CopyLargeTemplate, so the two throughputs compare directly.
void BM_ReportScanLargeTemplate(benchmark::State& state) {
    fs::path tpl = bigTemplate();
    for (auto _ : state) {
        quarnel::TRwRTF report;
        report.AddVar("title", "Titolo");
        report.InFile = tpl.string();
        report.OutFile = (workDir() / "big.doc").string();
        report.Execute({});
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(tpl)));
}
BENCHMARK(BM_ReportScanLargeTemplate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The 1 MiB buffer is static, allocated once and shared by every call; the loop ends when fread
// returns 0.
void copyFile(const fs::path& from, const fs::path& to) {
    static std::vector<char> buffer(1 << 20);
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
        std::fwrite(buffer.data(), 1, n, out);
    std::fclose(in);
    std::fclose(out);
}

void BM_CopyLargeTemplate(benchmark::State& state) {
    fs::path tpl = bigTemplate();
    for (auto _ : state) copyFile(tpl, workDir() / "copy.rtf");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(tpl)));
}
BENCHMARK(BM_CopyLargeTemplate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A real word-processor document: Word 97's Japanese document (734 KB,
// pictures, tables, \'XX text) with a variable, a condition and a 3-row scan
// over a table row added, against copying the same file.
fs::path realWordTemplate() {
    // Built once from the test document under QUARNEL_SOURCE_DIR; the tags go in just before the
    // last "\\par " that rfind finds, and if there is none, insert at npos throws
    // std::out_of_range.
    static const fs::path p = [] {
        std::ifstream in(fs::path(QUARNEL_SOURCE_DIR) /
                             "tests/testdata/rtf_realworld/rtfjs_japanese_cp932_word97.rtf",
                         std::ios::binary);
        std::string document((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
        document.insert(document.rfind("\\par "),
                        "\\par \\\\v\\\\ \\\\IF(people.age>20)\\\\vero\\\\ENDIF\\\\\\par "
                        "\\\\SCAN(people)\\\\\\trowd\\cellx3000\\cellx6000\\pard\\intbl "
                        "\\\\people.name\\\\\\cell \\\\people.age\\\\\\cell\\row\\pard "
                        "\\\\ENDSCAN\\\\\\par ");
        fs::path f = workDir() / "word97.rtf";
        std::ofstream(f, std::ios::binary) << document;
        return f;
    }();
    return p;
}

// The three rows carry the name "people" that the template's tags use, and are built and opened
// once outside the loop; their ages 30, 31 and 32 are all above the 20 in the IF. The template
// file is made by the first realWordTemplate call and reused after it.
void BM_FillRealWordDocument(benchmark::State& state) {
    quarnel::MemoryDataset people(
        "people", {{"name", quarnel::FieldKind::String}, {"age", quarnel::FieldKind::Integer}});
    for (int i = 0; i < 3; ++i) {
        people.beginRow();
        people.setText(0, "Persona " + std::to_string(i));
        people.setInteger(1, 30 + i);
        people.endRow();
    }
    people.open();
    for (auto _ : state) {
        quarnel::TRwRTF report;
        report.AddVar("v", "Valore");
        report.InFile = realWordTemplate().string();
        report.OutFile = (workDir() / "word97.doc").string();
        report.Execute({&people});
    }
}
BENCHMARK(BM_FillRealWordDocument)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_CopyRealWordDocument(benchmark::State& state) {
    for (auto _ : state) copyFile(realWordTemplate(), workDir() / "word97-copy.rtf");
}
BENCHMARK(BM_CopyRealWordDocument)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // remove_all with an error_code reports a failure there instead of throwing, so the exit code
    // stays 0.
    std::error_code ec;
    fs::remove_all(workDir(), ec);
    return 0;
}
