// Large exports as separate processes: memory stays flat at two million rows
// (SQLite and the PostgreSQL and MariaDB test servers), and Ctrl-C stops a
// query that is still running, at the database too, with status 130.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "data/connection.h"
#include "process_runner.h"

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;

constexpr long kFlatLimitKiB = 40 * 1024;

struct Finished {
    int status = -1;  // exit status; -1 when ended by a signal
    long peakKiB = 0;
};

Finished finish(pid_t child) {
    int raw = 0;
    rusage usage{};
    wait4(child, &raw, 0, &usage);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, usage.ru_maxrss};
}

std::size_t countLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::size_t lines = 0;
    std::string line;
    while (std::getline(in, line)) ++lines;
    return lines;
}

const char* testServer() {
    const char* pg = std::getenv("QUARNEL_TEST_PG");
    return pg && *pg ? pg : nullptr;
}

// The address sanitizer keeps freed memory aside and shadows the rest: a
// peak there says nothing about ours, and two million rows take long.
constexpr bool kUnderSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

// Waits, a bounded while, for a condition another process brings about.
template <typename Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Exports two million rows to CSV in a child process: every row arrives and
// the process's peak memory stays under the flat limit.
void expectFlatExport(const std::string& connection, const std::string& sql) {
    ScratchDir scratch("quarnel-streaming");
    const fs::path out = scratch.path() / "righe.csv";
    const Finished run =
        finish(startProgram({QUARNEL_CLI, "export", "--format", "csv", "--out", out.string(),
                             "--connection", connection, "--sql", sql}));
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(countLines(out), 2000001u);
    EXPECT_LT(run.peakKiB, kFlatLimitKiB);
}

TEST(StreamingCli, TwoMillionSqliteRowsExportInFlatMemory) {
    if (kUnderSanitizer) GTEST_SKIP() << "peak memory is not ours under the address sanitizer";
    ScratchDir scratch("quarnel-streaming-db");
    const fs::path database = scratch.path() / "vuoto.db";
    std::ofstream(database).close();
    expectFlatExport(
        "Data Source=" + database.string(),
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT 2000000) "
        "SELECT x, 'riga numero ' || x AS testo, x * 0.5 AS meta FROM n");
}

// A report whose template only moves forward prints half a million records
// in the same memory as a few: its scan reads them as they come (read whole,
// their unprinted notes alone would take 60 MB).
TEST(StreamingCli, AForwardReportPrintsHalfAMillionRecordsInFlatMemory) {
    if (kUnderSanitizer) GTEST_SKIP() << "peak memory is not ours under the address sanitizer";
    ScratchDir scratch("quarnel-streaming");
    const fs::path database = scratch.path() / "vuoto.db";
    const fs::path templateFile = scratch.path() / "ordini.rtf";
    const fs::path out = scratch.path() / "ordini.doc";
    std::ofstream(database).close();
    std::ofstream(templateFile, std::ios::binary)
        << "{\\rtf1\\ansi\\pard \\\\SCAN(QUERY),SUM(QUERY.importo,tot)\\\\"
           "\\\\QUERY.cliente\\\\ \\\\FNUM(QUERY.importo,2)\\\\\\par "
           "\\\\ENDSCAN\\\\Totale \\\\FNUM(tot,2)\\\\\\par}";
    const Finished run = finish(startProgram(
        {QUARNEL_CLI, "report", "--home", (scratch.path() / "home").string(), "--locale", "it-IT",
         "--template", templateFile.string(), "--out", out.string(), "--connection",
         "Data Source=" + database.string(), "--sql",
         "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT 500000) "
         "SELECT 'Cliente ' || x AS cliente, 2 AS importo, printf('%0120d', x) AS nota FROM n"}));
    ASSERT_EQ(run.status, 0);
    std::ifstream in(out, std::ios::binary);
    const std::string printed{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(printed.find("Cliente 500000 \\lang0 2,00\\par Totale \\lang0 1.000.000,00"),
              std::string::npos);
    EXPECT_LT(run.peakKiB, kFlatLimitKiB);
}

// A test server, the queries that make its rows, and what they are called.
struct StreamingServer {
    const char* label;
    const char* env;
    const char* twoMillionRows;
    const char* endlessRows;
};

const StreamingServer kStreamingServers[] = {
    {"PostgreSQL", "QUARNEL_TEST_PG",
     "SELECT x, 'riga numero ' || x AS testo, x * 0.5 AS meta FROM generate_series(1, 2000000) "
     "AS x",
     "SELECT generate_series(1, 1000000000) AS x"},
    {"MariaDB", "QUARNEL_TEST_MYSQL",
     "SELECT seq AS x, CONCAT('riga numero ', seq) AS testo, seq * 0.5 AS meta FROM "
     "seq_1_to_2000000",
     "SELECT seq AS x FROM seq_1_to_1000000000"},
};

void PrintTo(const StreamingServer& server, std::ostream* out) {
    *out << server.label;
}

class StreamingServerCli : public ::testing::TestWithParam<StreamingServer> {
protected:
    void SetUp() override {
        const char* value = std::getenv(GetParam().env);
        if (!value || !*value) GTEST_SKIP() << GetParam().env << " is empty: no test server";
        server_ = value;
    }
    std::string server_;
};

TEST_P(StreamingServerCli, TwoMillionRowsExportInFlatMemory) {
    if (kUnderSanitizer) GTEST_SKIP() << "peak memory is not ours under the address sanitizer";
    expectFlatExport(server_, GetParam().twoMillionRows);
}

// A run that fails half way through a huge server result stops the query
// rather than letting the driver read the rest before it lets go.
TEST_P(StreamingServerCli, AFailureHalfWayStopsTheServerResult) {
    ScratchDir scratch("quarnel-streaming");
    const ProcessResult run = runProgram({QUARNEL_CLI, "export", "--format", "xls", "--out",
                                          (scratch.path() / "troppe.xls").string(), "--connection",
                                          server_, "--sql", GetParam().endlessRows},
                                         scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(lastLine(run.err).find("65.535"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(scratch.path() / "troppe.xls"));
}

INSTANTIATE_TEST_SUITE_P(Servers, StreamingServerCli, ::testing::ValuesIn(kStreamingServers),
                         [](const auto& info) { return std::string(info.param.label); });

// True once the process has the file open.
bool holdsOpen(pid_t pid, const fs::path& file) {
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        if (fs::read_symlink(fd.path(), error) == file) return true;
    return false;
}

TEST(StreamingCli, CtrlCStopsASlowSqliteQuery) {
    ScratchDir scratch("quarnel-streaming");
    const fs::path database = scratch.path() / "vuoto.db";
    std::ofstream(database).close();
    // Counts for ever: no row comes before the interrupt.
    const pid_t child = startProgram(
        {QUARNEL_CLI, "export", "--format", "csv", "--out", (scratch.path() / "mai.csv").string(),
         "--connection", "Data Source=" + database.string(), "--sql",
         "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
         "SELECT count(*) FROM n"});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(eventually([&] { return holdsOpen(child, database); }));
    kill(child, SIGINT);
    EXPECT_EQ(finish(child).status, 130);
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
}

TEST(StreamingCli, CtrlCCancelsTheQueryOnTheServer) {
    const char* pg = testServer();
    if (!pg) GTEST_SKIP() << "QUARNEL_TEST_PG is empty: no PostgreSQL test server";
    ScratchDir scratch("quarnel-streaming");
    Connection watcher(pg);
    watcher.open();
    const std::string running =
        "SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE "
        "'%quarnel_interrupt_test%' AND pid <> pg_backend_pid()";
    auto countRunning = [&] { return watcher.openQuery(running)->field(0).asInteger(); };
    ASSERT_EQ(countRunning(), 0);
    const pid_t child = startProgram({QUARNEL_CLI, "export", "--format", "csv", "--out",
                                      (scratch.path() / "mai.csv").string(), "--connection", pg,
                                      "--sql", "SELECT pg_sleep(600) AS quarnel_interrupt_test"});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(eventually([&] { return countRunning() == 1; }));
    kill(child, SIGINT);
    EXPECT_EQ(finish(child).status, 130);
    // Left alone, the server would sleep on for ten minutes.
    EXPECT_TRUE(eventually([&] { return countRunning() == 0; }));
}

}  // namespace
}  // namespace quarnel::test
