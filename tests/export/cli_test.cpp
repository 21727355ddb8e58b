// `quarnel export` and `quarnel run` as a user runs them: real SQLite files,
// a real catalogue, PostgreSQL when test.sh started one; exit statuses and
// messages on failure, and no file left behind.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "export_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// The exit status is -1 when the process did not end normally, for example when a signal killed
// it.
struct CliRun {
    int status = -1;
    std::string out, err;
};

// The built program is run through the shell with both streams sent to files in the scratch
// folder, which are read and then deleted. The arguments are pasted into the command line as they
// are, so callers wrap paths and SQL in single quotes themselves.
CliRun quarnel(const std::string& arguments, const fs::path& scratch) {
    fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    std::string command = std::string(QUARNEL_CLI) + " " + arguments + " >'" + out.string() +
                          "' 2>'" + err.string() + "'";
    CliRun run;
    int raw = std::system(command.c_str());
    // std::system gives a wait status: WEXITSTATUS pulls the exit code out of it only when
    // WIFEXITED says the process exited normally.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = testing::readFile(out);
    run.err = testing::readFile(err);
    // The capture files are removed so that the folder afterwards lists only what the program
    // itself wrote.
    fs::remove(out);
    fs::remove(err);
    return run;
}

// sqlite3_open creates the file if it is missing, so this helper both builds new databases and
// fills existing ones. A failed ASSERT returns only from this helper.
void execSql(const fs::path& db, const char* sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(handle);
}

// Trailing newlines are dropped first, so "a\nb\n" gives "b". With no newline left, rfind returns
// npos and npos + 1 wraps to 0, which yields the whole text.
std::string lastLine(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    return trimmed.substr(trimmed.rfind('\n') + 1);
}

// The customer rows cover a comma and double quotes inside names, Greek UTF-8, a negative balance,
// a null date and a leap day.
class QuarnelCli : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = folder_.path() / "vendite.db";
        execSql(db_,
                "CREATE TABLE clienti(id INTEGER PRIMARY KEY, nome TEXT, saldo REAL, nato DATE);"
                "INSERT INTO clienti VALUES (1, 'Rossi, Mario', 12.5, '1980-05-06'),"
                "(2, 'Verdi \"Gino\"', -3, NULL), (3, 'Ωμέγα', 0.25, '2000-02-29');");
    }
    // The connection string comes wrapped in single quotes, ready to paste into the shell command.
    std::string connection() const { return "'Provider=SQLite;Data Source=" + db_.string() + "'"; }
    // A program home with an empty catalogue.
    fs::path makeHome() const {
        // makeHome builds a home folder with a temp subfolder and a data.db holding empty manager,
        // query and printmodel tables. Tests insert the catalogue rows they need.
        fs::path home = folder_.path() / "home";
        fs::create_directories(home / "temp");
        execSql(home / "data.db",
                "CREATE TABLE manager (id INTEGER PRIMARY KEY AUTOINCREMENT, query_list_name "
                "TEXT, query_name TEXT, ado_conn TEXT, attivo BOOLEAN);"
                "CREATE TABLE query (id INTEGER PRIMARY KEY AUTOINCREMENT, id_manager INTEGER, "
                "query_name TEXT, query TEXT, query_struct TEXT);"
                "CREATE TABLE printmodel (id INTEGER PRIMARY KEY AUTOINCREMENT, id_query "
                "INTEGER, model_name TEXT, model_filename TEXT);");
        return home;
    }

    testing::ScratchFolder folder_;
    fs::path db_;
};

TEST_F(QuarnelCli, ExportsAQueryToEachFormatWithTheProgramSettings) {
    fs::path csv = folder_.path() / "clienti.csv";
    CliRun run =
        quarnel("--locale C export --format csv --out '" + csv.string() + "' --connection " +
                    connection() + " --sql 'SELECT nome, saldo FROM clienti ORDER BY id'",
                folder_.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The expected CSV uses CRLF line ends. A field holding a comma or quotes is quoted, with
    // inner quotes doubled, and UTF-8 passes through as it is. "--locale C" gives a decimal point.
    EXPECT_EQ(testing::readFile(csv),
              "nome,saldo\r\n\"Rossi, Mario\",12.5\r\n\"Verdi \"\"Gino\"\"\",-3\r\nΩμέγα,0.25\r\n");

    // These runs pass no --locale, and their content is not compared here: each file only has to
    // exist with more than 100 bytes.
    for (const char* format : {"html", "doc", "xls", "xlsx", "txt", "tab", "rtf", "dif", "sylk"}) {
        fs::path out = folder_.path() / (std::string("clienti.") + format);
        run = quarnel("export --format " + std::string(format) + " --out '" + out.string() +
                          "' --connection " + connection() + " --sql 'SELECT * FROM clienti'",
                      folder_.path());
        EXPECT_EQ(run.status, 0) << format << ": " << run.err;
        EXPECT_GT(fs::file_size(out), 100u) << format;
    }
    // The program's options: a creation-date line in text, none in CSV.
    EXPECT_NE(testing::readFile(folder_.path() / "clienti.txt").find("Creato: "),
              std::string::npos);
}

TEST_F(QuarnelCli, TheLocaleDecidesHowNumbersAndDatesRead) {
    struct Case {
        const char* locale;
        const char* expected;
    };
    // A decimal comma makes the CSV value quoted.
    for (const Case& c :
         {Case{"it-IT", "saldo,nato\r\n\"12,5\",06/05/1980\r\n\"0,25\",29/02/2000\r\n"},
          Case{"en-US", "saldo,nato\r\n12.5,5/6/1980\r\n0.25,2/29/2000\r\n"}}) {
        fs::path csv = folder_.path() / (std::string(c.locale) + ".csv");
        CliRun run = quarnel(std::string("--locale ") + c.locale + " export --format csv --out '" +
                                 csv.string() + "' --connection " + connection() +
                                 " --sql 'SELECT saldo, nato FROM clienti WHERE nato IS NOT NULL "
                                 "ORDER BY id'",
                             folder_.path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(testing::readFile(csv), c.expected) << c.locale;
    }
}

TEST_F(QuarnelCli, OptionsReplaceTheProgramSettings) {
    fs::path out = folder_.path() / "n.txt";
    // "--options xoRowNumbers" replaces the program's options: each line starts with its row
    // number, and no creation-date line appears.
    CliRun run =
        quarnel("export --format txt --out '" + out.string() + "' --connection " + connection() +
                    " --sql 'SELECT id FROM clienti ORDER BY id' --options xoRowNumbers",
                folder_.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testing::readFile(out),
              "1 1              \r\n2 2              \r\n3 3              \r\n");
}

// Bad usage (unknown format, missing --out, unknown option) exits with 2. Failures at run time
// (missing table, a folder that does not exist) exit with 1. The message is searched for only in
// the last line of standard error.
TEST_F(QuarnelCli, FailuresExitWithTheMessageAndLeaveNoFile) {
    fs::path out = folder_.path() / "x.csv";
    struct Case {
        std::string arguments;
        int status;
        const char* message;  // part of the last line of standard error
    } cases[] = {
        {"export --format pdf --out '" + out.string() + "' --connection " + connection() +
             " --sql 'SELECT 1'",
         2, "formato sconosciuto: pdf"},
        {"export --format csv --connection " + connection() + " --sql 'SELECT 1'", 2,
         "manca --out"},
        {"export --format csv --out '" + out.string() + "' --connection " + connection() +
             " --sql 'SELECT 1' --options xoNope",
         2, "xoNope"},
        {"export --format csv --out '" + out.string() + "' --connection " + connection() +
             " --sql 'SELECT * FROM nessuna'",
         1, "nessuna"},
        {"export --format csv --out '" + (folder_.path() / "no/such/dir/x.csv").string() +
             "' --connection " + connection() + " --sql 'SELECT 1'",
         1, "no/such/dir/x.csv"},
    };
    for (const Case& c : cases) {
        CliRun run = quarnel(c.arguments, folder_.path());
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
        EXPECT_NE(lastLine(run.err).find(c.message), std::string::npos) << run.err;
    }
    // After every failure, only the source database is left: no partial x.csv and no capture
    // files.
    EXPECT_EQ(folder_.files(), std::vector<std::string>{"vendite.db"});
}

TEST_F(QuarnelCli, RunsASavedQueryOfTheCatalogue) {
    fs::path home = makeHome();
    // The manager row ties list "Vendite" and name "Clienti" to the connection, and the query row
    // stores "Saldi" under it. The run command looks the query up by these three names.
    std::string insert =
        "INSERT INTO manager VALUES (1, 'Vendite', 'Clienti', 'Provider=SQLite;Data Source=" +
        db_.string() +
        "', 1); INSERT INTO query VALUES (1, 1, 'Saldi', 'SELECT nome, saldo FROM "
        "clienti ORDER BY id', '');";
    execSql(home / "data.db", insert.c_str());

    std::string common = "--home '" + home.string() + "' --locale C run Vendite Clienti ";
    // Without --format, the result is written as text to standard output.
    CliRun run = quarnel(common + "Saldi", folder_.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // TEXT columns have no declared size, so they are not padded.
    EXPECT_TRUE(run.out.starts_with("nome saldo          \r\n")) << run.out;
    EXPECT_NE(run.out.find("Rossi, Mario 12.5"), std::string::npos) << run.out;

    fs::path xlsx = folder_.path() / "saldi.xlsx";
    run = quarnel(common + "Saldi --format xlsx --out '" + xlsx.string() + "'", folder_.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // An xlsx file is a zip archive, so it starts with "PK".
    EXPECT_EQ(testing::readFile(xlsx).substr(0, 2), "PK");

    // An unknown saved query exits with 1 and names itself. xlsx without --out is a usage error
    // and exits with 2.
    run = quarnel(common + "Mancante", folder_.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(lastLine(run.err).find("Mancante"), std::string::npos);
    run = quarnel(common + "Saldi --format xlsx", folder_.path());
    EXPECT_EQ(run.status, 2);
}

TEST_F(QuarnelCli, UnattendedRunsTakeOptionsAnywhereParametersAndAPipe) {
    fs::path home = makeHome();
    std::string insert =
        "INSERT INTO manager VALUES (1, 'Vendite', 'Clienti', 'Provider=SQLite;Data Source=" +
        db_.string() +
        "', 1); INSERT INTO query VALUES (1, 1, 'Saldo di', 'SELECT nome, saldo FROM clienti "
        "WHERE id = :numero', '');";
    execSql(home / "data.db", insert.c_str());

    // Common options after the command, a parameter, and the CSV on standard output.
    const std::string run = "run Vendite Clienti 'Saldo di' --format csv --out - --home '" +
                            home.string() + "' --locale it-IT";
    CliRun piped = quarnel(run + " --param numero=1", folder_.path());
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, "nome,saldo\r\n\"Rossi, Mario\",\"12,5\"\r\n");

    // Without --param, the run stops with status 2 and names ":numero" in its last line of error
    // output.
    CliRun missing = quarnel(run, folder_.path());
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(lastLine(missing.err).find(":numero"), std::string::npos) << missing.err;

    CliRun exported = quarnel("export --format csv --out - --connection " + connection() +
                                  " --sql 'SELECT nome FROM clienti WHERE id = :n' --param n=3",
                              folder_.path());
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "nome\r\nΩμέγα\r\n");
}

TEST(QuarnelCliPostgres, ExportsFromTheTestServer) {
    const char* pg = std::getenv("QUARNEL_TEST_PG");
    // The test is skipped when the variable is unset or empty.
    if (!pg || !*pg) GTEST_SKIP() << "QUARNEL_TEST_PG is empty: no PostgreSQL test server";
    testing::ScratchFolder folder;
    fs::path out = folder.path() / "pg.csv";
    CliRun run =
        quarnel("--locale C export --format csv --out '" + out.string() + "' --connection '" + pg +
                    "' --sql \"SELECT 1 AS uno, 'città, \\\"qui\\\"' AS testo, "
                    "DATE '2024-05-06' AS giorno\"",
                folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::string text = testing::readFile(out);
    EXPECT_TRUE(text.starts_with("uno,testo,giorno\r\n1,\"città, \"\"qui\"\"\",")) << text;
    // The date is written in the run's locale: C gives the ISO form.
    EXPECT_NE(text.find(",2024-05-06\r\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace quarnel
