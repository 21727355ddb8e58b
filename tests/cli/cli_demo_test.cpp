// The demo home made by quarnel-demo: the catalog commands list it, and its
// saved queries run on its sales database.
#include <gtest/gtest.h>

#include "process_runner.h"

namespace quarnel::test {

// Builds a demo home, lists its saved queries, then runs each one with the sqlite3 shell against
// the demo sales database.
TEST(Demo, MakesAHomeWhoseQueriesRun) {
    const ScratchDir scratch("quarnel-demo-");
    const std::filesystem::path home = scratch.path() / "home";
    ProcessResult made = runProgram({QUARNEL_DEMO, home.string()}, scratch.path());
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(std::filesystem::is_directory(home / "temp"));

    ProcessResult listed = runProgram(
        {QUARNEL_CLI, "--home", home.string(), "catalog", "queries", "Demo", "Vendite (demo)"},
        scratch.path());
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out,
              "Clienti per città\nFatturato per prodotto\nOrdini da consegnare\nOrdini del 2024\n"
              "Prodotti con foto\n");

    const std::string data = (home / "data.db").string(), sales = (home / "vendite.db").string();
    // The ids of the demo database's queries are read one per line, in id order.
    const ProcessResult ids =
        runProgram({"sqlite3", data,
                    "select q.id from query q join manager m on m.id = q.id_manager "
                    "where m.query_name = 'Vendite (demo)' order by q.id"},
                   scratch.path());
    ASSERT_EQ(ids.status, 0) << ids.err;
    int queries = 0;
    // The loop splits stdout at each newline. Any trailing text without a newline would be
    // skipped.
    for (std::size_t at = 0, end; (end = ids.out.find('\n', at)) != std::string::npos;
         at = end + 1) {
        const std::string id = ids.out.substr(at, end - at);
        const ProcessResult sql =
            runProgram({"sqlite3", data, "select query from query where id=" + id}, scratch.path());
        // The stored SQL text is fed to the shell on stdin. Each query must exit 0, write nothing
        // on stderr and return rows.
        const ProcessResult rows = runProgram({"sqlite3", sales}, scratch.path(), sql.out);
        EXPECT_EQ(rows.status, 0) << "query " << id << ": " << rows.err;
        EXPECT_EQ(rows.err, "") << "query " << id;
        EXPECT_FALSE(rows.out.empty()) << "query " << id << " returned no rows";
        ++queries;
    }
    // Five ids were run, matching the five query names listed above.
    EXPECT_EQ(queries, 5);

    const ProcessResult counts = runProgram(
        {"sqlite3", sales,
         "select (select count(*) from clienti) > 100, (select count(*) from righe_ordine) > 1000, "
         "(select count(*) from prodotti where hex(substr(foto, 1, 4)) = '89504E47'), "
         "(select count(*) from prodotti where hex(substr(foto, 1, 3)) = 'FFD8FF')"},
        scratch.path());
    // Each comparison prints 1 when true. The last two counts are the photos starting with each
    // byte prefix: 20 and 10.
    EXPECT_EQ(counts.out, "1|1|20|10\n");

    // A second run leaves the existing catalogue alone.
    const auto databases = [&] {
        return runProgram({"sqlite3", data, "select count(*) from manager"}, scratch.path()).out;
    };
    const std::string before = databases();
    EXPECT_NE(before, "0\n");
    // A second run must succeed and leave the manager row count unchanged.
    made = runProgram({QUARNEL_DEMO, home.string()}, scratch.path());
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(databases(), before);
}

}  // namespace quarnel::test
