// Loading a large SQLite result into a result dataset, against the sqlite3
// command line writing the same rows as CSV (the peer), in the same run.
// The database comes from bench/data/run.sh (QUARNEL_BENCH_DB names it).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "data/connection.h"

namespace {

// An unset variable yields an empty path, which main rejects before any benchmark runs.
std::string databasePath() {
    const char* path = std::getenv("QUARNEL_BENCH_DB");
    return path ? path : "";
}

const std::string kQuery = "select * from T";
// Best wall-clock times over the iterations, written by the benchmarks and printed by main; a
// benchmark that never ran leaves its value infinite.
double bestLoadSeconds = std::numeric_limits<double>::infinity();
double bestPeerSeconds = std::numeric_limits<double>::infinity();

// Wraps text in single quotes for the shell and writes each embedded quote as '\'' (close, escaped
// quote, reopen); e.g. it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// target is pasted in as given, so callers pass a name the shell can take: the fixed /dev/null or
// an already quoted path.
std::string peerCommand(const std::string& target) {
    return "sqlite3 -csv " + shellQuoted(databasePath()) + " " + shellQuoted(kQuery) + " > " +
           target;
}

// The connection and the result are destroyed on return, so each call pays for a full open, query
// and load.
long long loadOnce() {
    quarnel::Connection connection("Provider=SQLite;Data Source=" + databasePath());
    connection.open();
    auto result = connection.openQuery(kQuery);
    return result->recordCount();
}

// Times each load itself and keeps the shortest, because main prints the best time rather than the
// benchmark's mean.
void BM_LoadResultDataset(benchmark::State& state) {
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(loadOnce());
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        bestLoadSeconds = std::min(bestLoadSeconds, took.count());
    }
}

void BM_Sqlite3CsvToDevNull(benchmark::State& state) {
    std::string command = peerCommand("/dev/null");
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 failed");
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        bestPeerSeconds = std::min(bestPeerSeconds, took.count());
    }
}

BENCHMARK(BM_LoadResultDataset)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Sqlite3CsvToDevNull)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// ru_maxrss is the process's peak resident size, in KiB on Linux; it only rises, so a difference
// of two readings is the growth of the peak.
long maxRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writes the peer's CSV to a temporary file only to measure its size, then deletes it; returns 0
// if sqlite3 fails.
std::uintmax_t csvBytes() {
    std::string file = (std::filesystem::temp_directory_path() / "quarnel-bench.csv").string();
    if (std::system(peerCommand(shellQuoted(file)).c_str()) != 0) return 0;
    std::uintmax_t size = std::filesystem::file_size(file);
    std::filesystem::remove(file);
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    if (databasePath().empty() || !std::filesystem::exists(databasePath())) {
        std::fprintf(stderr, "Set QUARNEL_BENCH_DB to the database made by bench/data/run.sh\n");
        return 2;
    }
    // Peak memory first, while the process is still small.
    long before = maxRssKiB();
    long long rows = loadOnce();
    // The rise of the peak across this one load, turned from KiB into bytes; e.g. a rise of 102400
    // KiB is 104,857,600 bytes, 100 MiB.
    double peakBytes = static_cast<double>(maxRssKiB() - before) * 1024.0;
    double csv = static_cast<double>(csvBytes());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nrows: %lld\n", rows);
    std::printf("load into result dataset: %.3f s\n", bestLoadSeconds);
    std::printf("sqlite3 -csv > /dev/null: %.3f s\n", bestPeerSeconds);
    // Both ratios put ours over the peer's; e.g. 1.5 s against 1.0 s prints 1.50.
    std::printf("time ratio (goal <= 1.0): %.2f\n", bestLoadSeconds / bestPeerSeconds);
    std::printf(
        "peak memory of the load: %.1f MiB, CSV text: %.1f MiB, ratio (goal <= 2.0): %.2f\n",
        peakBytes / 1048576.0, csv / 1048576.0, peakBytes / csv);
    return 0;
}
