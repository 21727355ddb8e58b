// Several programs on one data.db: a kill -9 in the middle of a burst of
// posts, and two programs posting at the same time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "catalog_fixture.h"

namespace quarnel::test {

namespace {

// Each row gets a large value that can be checked: 2000 copies of one letter followed by n. For
// example, n=27 gives 2000 'b' followed by "27".
std::string payload(int n) {
    return std::string(2000, static_cast<char>('a' + n % 26)) + std::to_string(n);
}

// In a child process: posts rows of `group` until `count` (forever when 0),
// writing one byte to `notify` after each post.
[[noreturn]] void postBurst(const std::filesystem::path& home, const std::string& group, int count,
                            int notify, int startSignal) {
    // The child always ends with _exit, so the parent's test framework and atexit handlers never
    // run in it. The status is 1 on any exception and 3 when the start byte is missing.
    int status = 0;
    try {
        char go;
        // Blocking on one byte from the start pipe holds every child until the parent releases
        // them together.
        if (startSignal >= 0 && read(startSignal, &go, 1) != 1) _exit(3);
        Catalog catalog;
        catalog.openHome(home);
        catalog.openDatabases(group);
        for (int n = 0; count == 0 || n < count; ++n) {
            CatalogRowSet& rows = catalog.qfiles();
            rows.append();
            rows.setValue("query_list_name", Value(group));
            rows.setValue("query_name", Value("riga " + std::to_string(n)));
            rows.setValue("ado_conn", Value(payload(n)));
            rows.setValue("attivo", Value(n % 2 == 0));
            rows.post();
            // One byte per finished post lets the parent count how many posts returned. The loop
            // ends if the pipe is closed.
            if (notify >= 0 && write(notify, "x", 1) != 1) break;
        }
    } catch (...) {
        status = 1;
    }
    _exit(status);
}

}  // namespace

TEST_F(CatalogTest, KillMidBurstLeavesOnlyWholeRows) {
    // The parent's catalogue is closed before forking, so no open database handle is carried into
    // the child.
    catalog_.close();
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        postBurst(home_, "burst", 0, pipeFds[1], -1);
    }
    close(pipeFds[1]);
    char buffer[64];
    int posted = 0;
    // One read may return several bytes, so `posted` counts posts, not reads, up to at least 300.
    while (posted < 300) {
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        ASSERT_GT(got, 0) << "the posting child stopped early";
        posted += static_cast<int>(got);
    }
    // SIGKILL stops the child mid-burst with no cleanup, possibly inside a post.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(rawScalar(dataDb(), "pragma integrity_check"), "ok");
    catalog_.openHome(home_);
    catalog_.openDatabases("burst");
    CatalogRowSet& rows = catalog_.qfiles();
    // Rows posted after the last byte read, or one finished just before the kill, can make the
    // count exceed `posted`.
    EXPECT_GE(rows.recordCount(), posted);
    int checked = 0;
    for (rows.first(); !rows.eof(); rows.next(), ++checked) {
        // substr(5) skips the "riga " prefix to recover n.
        const int n = std::stoi(rows.text("query_name").substr(5));
        ASSERT_EQ(rows.text("ado_conn"), payload(n)) << "row " << n;
        ASSERT_EQ(rows.value("attivo"), Value(n % 2 == 0));
        // Since n must equal the running index, the rows run from 0 with no gap or reorder.
        ASSERT_EQ(n, checked) << "rows are whole and in order, none missing";
    }
    // The catalogue still takes changes.
    addDatabase("dopo", "nuova");
    EXPECT_EQ(rawScalar(dataDb(), "select count(*) from manager where query_list_name='dopo'"),
              "1");
}

TEST_F(CatalogTest, TwoProgramsPostingAtOnceBothSucceed) {
    catalog_.close();
    constexpr int kRows = 150;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            close(start[1]);
            postBurst(home_, "programma " + std::to_string(i), kRows, -1, start[0]);
        }
    }
    close(start[0]);
    // Each child reads one of the two bytes, so both are released by this single write.
    ASSERT_EQ(write(start[1], "gg", 2), 2);  // both start together
    close(start[1]);
    for (pid_t child : children) {
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(
            rawScalar(dataDb(), "select count(*) from manager where query_list_name='programma " +
                                    std::to_string(i) + "'"),
            std::to_string(kRows));
    // 300 distinct ids across both groups means no id was handed out twice between the processes.
    EXPECT_EQ(rawScalar(dataDb(), "select count(distinct id) from manager"),
              std::to_string(2 * kRows));
}

}  // namespace quarnel::test
