// Ctrl-C while a command writes its file: the run stops with status 130, the
// old file is left as it was, and no temporary file stays behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "process_runner.h"

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;

bool holdsTemporaryFile(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".righe.csv.")) return true;
    return false;
}

TEST(CommandInterrupt, CtrlCWhileExportingKeepsTheOldFileAndExitsWith130) {
    ScratchDir scratch("quarnel-interrupt");
    const fs::path database = scratch.path() / "vuoto.db";
    std::ofstream(database).close();  // an empty file is an empty SQLite database
    const fs::path out = scratch.path() / "righe.csv";
    std::ofstream(out) << "vecchio";
    const std::string sql =
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT 2000000) "
        "SELECT x, 'riga numero ' || x AS testo FROM n";
    const std::vector<std::string> args = {
        QUARNEL_CLI, "export",     "--format",     "csv",
        "--out",     out.string(), "--connection", "Data Source=" + database.string(),
        "--sql",     sql};
    const pid_t child = startProgram(args);
    ASSERT_GT(child, 0);
    // Interrupt once the new file is being written.
    int status = 0;
    bool interrupted = false;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (holdsTemporaryFile(scratch.path())) {
            kill(child, SIGINT);
            interrupted = true;
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(interrupted) << "the export ended before it could be interrupted";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    std::ifstream in(out);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "vecchio");
    EXPECT_FALSE(holdsTemporaryFile(scratch.path()));
}

}  // namespace
}  // namespace quarnel::test
