// The `quarnel` command line run as a process: --version, exit codes, and the
// catalog commands on a catalogue written by the sqlite3 shell.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "process_runner.h"

namespace quarnel::test {

// The schema as another program would write it, and rows in an order that
// differs from the sorted one.
constexpr const char* kForeignCatalogue = R"(
CREATE TABLE manager (id INTEGER PRIMARY KEY AUTOINCREMENT,
  query_list_name TEXT, query_name TEXT, ado_conn TEXT, attivo BOOLEAN);
CREATE TABLE query (id INTEGER PRIMARY KEY AUTOINCREMENT,
  id_manager INTEGER, query_name TEXT, query TEXT, query_struct TEXT);
CREATE TABLE printmodel (id INTEGER PRIMARY KEY AUTOINCREMENT,
  id_query INTEGER, model_name TEXT, model_filename TEXT);
INSERT INTO manager (query_list_name, query_name, ado_conn, attivo) VALUES
  ('vendite', 'Zeta DB', 'Provider=SQLite;Data Source=z.db', 1),
  ('Dell''Orto', 'Ortaggi', 'Provider=SQLite;Data Source=o.db', 0),
  ('vendite', 'Alfa DB', 'Provider=SQLite;Data Source=a.db', 1),
  ('Acquisti', 'Fornitori', 'DSN=fornitori', 1),
  (NULL, 'senza gruppo', '', 1);
INSERT INTO query (id_manager, query_name, query) VALUES
  (1, 'totali per mese', 'select 1'), (1, 'Clienti attivi', 'select 2'),
  (1, 'arretrati', 'select 3'), (3, 'di Alfa', 'select 4'), (2, 'raccolto', 'select 5');
)";

// Each test runs quarnel as a separate process in its own scratch directory. The home and its temp
// folder exist, but data.db does not until a test writes or causes it.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(home_ / "temp"); }

    // The sqlite3 shell reads the script from stdin and writes the catalogue, so quarnel reads a
    // file it never created. A failing ASSERT here ends only this helper; the test goes on.
    void writeForeignCatalogue() {
        const ProcessResult made =
            runProgram({"sqlite3", (home_ / "data.db").string()}, dir_, kForeignCatalogue);
        ASSERT_EQ(made.status, 0) << made.err;
    }
    // Puts the executable path in front of the arguments and runs it in the scratch directory.
    ProcessResult quarnel(std::vector<std::string> args) {
        args.insert(args.begin(), QUARNEL_CLI);
        return runProgram(args, dir_);
    }
    // Puts --home and the catalog command before the given subcommand and its arguments, so the
    // options come before the command.
    ProcessResult catalog(std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", home_.string(), "catalog"});
        return quarnel(args);
    }

    // scratch_ is declared first, so it is built before dir_ refers to its path and before home_
    // is derived from it.
    ScratchDir scratch_{"quarnel-cli-"};
    const std::filesystem::path& dir_ = scratch_.path();
    std::filesystem::path home_ = dir_ / "home";
};

TEST_F(CliTest, PrintsTheVersion) {
    const ProcessResult run = quarnel({"--version"});
    EXPECT_EQ(run.status, 0);
    // The version is the whole of stdout, with one trailing newline.
    EXPECT_EQ(run.out, "1.0.0.0\n");
}

TEST_F(CliTest, CatalogCommandsListACatalogueWrittenByAnotherProgram) {
    writeForeignCatalogue();
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Zeta DB has id 1, so it owns three queries, listed without regard to case. Fornitori has id
    // 4 and no queries. The row with a null group is not listed as a group.
    const Case cases[] = {
        {{"groups"}, "Acquisti\nDell'Orto\nvendite\n"},
        {{"databases", "vendite"}, "Zeta DB\nAlfa DB\n"},  // S3 order
        {{"databases", "Dell'Orto"}, "Ortaggi\n"},
        {{"queries", "vendite", "Zeta DB"}, "Clienti attivi\narretrati\ntotali per mese\n"},
        {{"queries", "Dell'Orto", "Ortaggi"}, "raccolto\n"},
        {{"queries", "Acquisti", "Fornitori"}, ""},
        // Unknown groups and databases list nothing and succeed.
        {{"databases", "nessuno"}, ""},
        {{"databases", "vendite' or '1'='1"}, ""},
        {{"queries", "vendite", "Ortaggi"}, ""},
        {{"queries", "nessuno", "Zeta DB"}, ""},
    };
    // Each case starts a fresh process on the same catalogue file.
    for (const Case& c : cases) {
        const ProcessResult run = catalog(c.args);
        EXPECT_EQ(run.status, 0) << c.args[0] << ' ' << run.err;
        EXPECT_EQ(run.out, c.out) << c.args[0] << (c.args.size() > 1 ? " " + c.args[1] : "");
    }
}

// Listing groups on a home without data.db succeeds, prints nothing and leaves a new catalogue
// file behind.
TEST_F(CliTest, AnEmptyHomeGetsAnEmptyCatalogue) {
    const ProcessResult run = catalog({"groups"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(std::filesystem::exists(home_ / "data.db"));
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    // These cover a missing subcommand, an extra argument, missing arguments, unknown commands, an
    // unsupported locale, an option without its value and an unknown option.
    const std::vector<std::vector<std::string>> cases = {
        {"catalog"},
        {"catalog", "groups", "troppo"},
        {"catalog", "databases"},
        {"catalog", "queries", "solo-gruppo"},
        {"catalog", "tutto"},
        {"inesistente"},
        {"--locale", "xx-YY", "catalog", "groups"},
        {"--home"},
        {"--opzione-ignota"},
    };
    // Every usage error exits with 2, puts a message on the last line of stderr and prints nothing
    // on stdout.
    for (const auto& args : cases) {
        const ProcessResult run = quarnel(args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_FALSE(lastLine(run.err).empty());
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliTest, FailuresExitWithOneAndTheMessageLast) {
    // A text file in place of data.db makes SQLite refuse to open it.
    std::ofstream(home_ / "data.db")
        << "questo file non e' un catalogo SQLite, solo testo qualunque....";
    ProcessResult run = catalog({"groups"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(lastLine(run.err).find("not a database"), std::string::npos) << run.err;

    // A home folder that does not exist fails with exit 1. The message names its path.
    run = quarnel({"--home", (dir_ / "manca").string(), "catalog", "groups"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(lastLine(run.err).find((dir_ / "manca").string()), std::string::npos) << run.err;

    // Port 1 refuses the connection, and the error must not contain the password from the string.
    run =
        quarnel({"--catalog", "Provider=PostgreSQL;Data Source=127.0.0.1;Port=1;Password=Segreto99",
                 "catalog", "groups"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.find("Segreto99"), std::string::npos) << run.err;
}

TEST_F(CliTest, TheHomeComesFromTheEnvironmentWhenNotGiven) {
    writeForeignCatalogue();
    // The variable is set in the test process and inherited by the child. It is removed right
    // after the run, so later tests see no home from it.
    setenv("QUARNEL_HOME", home_.c_str(), 1);
    const ProcessResult run = quarnel({"catalog", "databases", "Acquisti"});
    unsetenv("QUARNEL_HOME");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Fornitori\n");
}

}  // namespace quarnel::test

namespace quarnel::test {

TEST(CliPostgres, CatalogCommandsReadASharedCatalogue) {
    const char* server = std::getenv("QUARNEL_TEST_PG");
    // The test is skipped unless QUARNEL_TEST_PG is set and not empty.
    if (server == nullptr || *server == '\0')
        GTEST_SKIP() << "QUARNEL_TEST_PG is empty: no PostgreSQL server was started";
    const ScratchDir scratch("quarnel-cli-pg-");
    const ProcessResult groups =
        runProgram({QUARNEL_CLI, "--catalog", server, "catalog", "groups"}, scratch.path());
    EXPECT_EQ(groups.status, 0) << groups.err;
    // A group and database that do not exist list nothing and still exit 0.
    const ProcessResult none = runProgram(
        {QUARNEL_CLI, "--catalog", server, "catalog", "queries", "nessun gruppo", "nessun db"},
        scratch.path());
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "");
}

// A password kept out of the command line (and so out of the process list)
// reaches a connection string given without one; a file wins over the
// environment, and a string's own password is never replaced.
TEST_F(CliTest, PasswordsComeFromAFileOrTheEnvironment) {
    // The test is skipped unless QUARNEL_TEST_PG is set and not empty.
    const char* server = std::getenv("QUARNEL_TEST_PG");
    if (server == nullptr || *server == '\0')
        GTEST_SKIP() << "QUARNEL_TEST_PG is empty: no PostgreSQL server was started";
    // The server string must contain ";Password=quarnel" exactly. Removing it gives a string with
    // no password.
    std::string withoutPassword = server;
    const std::string secret = ";Password=quarnel";
    const std::size_t at = withoutPassword.find(secret);
    ASSERT_NE(at, std::string::npos) << withoutPassword;
    withoutPassword.erase(at, secret.size());
    const std::filesystem::path right = dir_ / "giusta", wrong = dir_ / "sbagliata";
    std::ofstream(right) << "quarnel\n";
    std::ofstream(wrong) << "sbagliata\n";
    // The given options go before the export command. The rest of the export arguments are the
    // same for every case.
    auto exportWith = [&](std::vector<std::string> front, const std::string& connection) {
        front.insert(front.end(), {"export", "--connection", connection, "--sql", "select 42",
                                   "--format", "csv", "--out", (dir_ / "o.csv").string()});
        return quarnel(front);
    };
    ::unsetenv("PGPASSWORD");
    ::unsetenv("QUARNEL_PASSWORD");
    // With no password in the string, no file and no variable, the connection fails.
    EXPECT_NE(exportWith({}, withoutPassword).status, 0);
    const ProcessResult fromFile = exportWith({"--password-file", right.string()}, withoutPassword);
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    ::setenv("QUARNEL_PASSWORD", "quarnel", 1);
    const ProcessResult fromEnvironment = exportWith({}, withoutPassword);
    EXPECT_EQ(fromEnvironment.status, 0) << fromEnvironment.err;
    // A wrong file takes precedence over the right environment variable, so the connection fails.
    EXPECT_NE(exportWith({"--password-file", wrong.string()}, withoutPassword).status, 0);
    ::unsetenv("QUARNEL_PASSWORD");
    // A string that carries its own password keeps it, even when the password file is wrong.
    EXPECT_EQ(exportWith({"--password-file", wrong.string()}, server).status, 0);
    // A missing password file is a usage error, so it exits with 2 instead of 1.
    EXPECT_EQ(exportWith({"--password-file", (dir_ / "manca").string()}, withoutPassword).status,
              2);
}

}  // namespace quarnel::test
