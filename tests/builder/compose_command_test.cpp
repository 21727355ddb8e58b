// `quarnel compose` run as a program over a real SQLite database and
// structure files on disk: the SQL on standard output, the builder's
// messages on standard error, and the exit status.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_files.h"

using quarnel::readFile;

namespace {

namespace fs = std::filesystem;

// Wraps the text in single quotes and replaces each embedded quote with '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Each test gets a fresh SQLite database with Clienti and Ordini, and runs the built program
// through the shell.
class ComposeCommand : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() /
                   ("quarnel-compose-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string connection;
    std::string out, err;

    void SetUp() override {
        fs::create_directories(dir);
        const std::string db = (dir / "demo.db").string();
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
        const int rc = sqlite3_exec(
            handle,
            "CREATE TABLE Clienti (id INTEGER PRIMARY KEY, nome TEXT, citta TEXT);"
            "CREATE TABLE Ordini (id INTEGER PRIMARY KEY, id_cliente INTEGER, importo REAL);",
            nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        ASSERT_EQ(rc, SQLITE_OK);
        connection = "Provider=SQLite;Data Source=" + db;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Both output streams go to files in the test directory and are read back after the command
    // ends. That way out and err always hold this run's output.
    int compose(const std::string& arguments) {
        const std::string command = std::string(QUARNEL_BIN) + " compose " + arguments + " >" +
                                    shellQuoted((dir / "out").string()) + " 2>" +
                                    shellQuoted((dir / "err").string());
        const int status = std::system(command.c_str());
        out = readFile(dir / "out");
        err = readFile(dir / "err");
        // Returns -1 when the process ended without exiting normally, for example through a
        // signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string structure(const std::string& body) {
        const fs::path file = dir / "design.qrn";
        // The temporary stream is flushed and closed at the end of this statement, before any
        // command reads the file. Binary mode keeps the CRLF line ends unchanged.
        std::ofstream(file, std::ios::binary)
            << "# Quarnel\r\n# Non modificare questo file !\r\n[Options]\r\n+\r\n1,121,1,189;\r\n"
               "[Database]\r\n,0;\r\n"
            << body;
        return "--connection " + shellQuoted(connection) + " " + shellQuoted(file.string());
    }
};

TEST_F(ComposeCommand, PrintsTheComposedSqlAndKeepsTheFile) {
    const std::string args = structure(
        "[Tables]\r\nClienti,16,24,0,0,1,1;\r\nOrdini,30,250,0,0,0,1;\r\n"
        "[Links]\r\nClienti,1,Ordini,2,0,1;\r\n[Columns]\r\n"
        "1,nome,Clienti,Show,Asc,,Group,,;\r\n2,importo,Ordini,Show,,Sum,,,Totale;\r\n"
        "3,citta,Clienti,,,,,='Roma',;\r\n[End]\r\n");
    EXPECT_EQ(compose(args), 0) << err;
    // This is the same text the in-process left outer join example composes, CRLF line ends
    // included.
    EXPECT_EQ(out,
              "SELECT  c.nome, SUM(o.importo) AS Totale\r\n"
              "FROM  clienti c LEFT OUTER JOIN ordini o ON c.id=o.id_cliente\r\n"
              "WHERE  c.citta='Roma'\r\n"
              "GROUP BY  c.nome\r\n"
              "ORDER BY  c.nome\r\n");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(fs::exists(dir / "design.qrn"));
}

TEST_F(ComposeCommand, MessagesGoToStandardErrorWithStatusOne) {
    EXPECT_EQ(
        compose(structure("[Tables]\r\nClienti,1,1,0,0;\r\n[Links]\r\n[Columns]\r\n[End]\r\n")), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Nessuna colonna selezionata.\n");

    // A file whose first line is not the expected header is refused with status 1.
    std::ofstream(dir / "altro.qrn", std::ios::binary) << "# Orvane\r\n";
    EXPECT_EQ(compose("--connection " + shellQuoted(connection) + " " +
                      shellQuoted((dir / "altro.qrn").string())),
              1);
    EXPECT_EQ(err, "Il file " + (dir / "altro.qrn").string() + " non è un modello di Quarnel\n");

    // A design naming a table the database lacks: the SQL of what remains, and the reason.
    EXPECT_EQ(
        compose(structure("[Tables]\r\nClienti,1,1,0,0,1;\r\nPersa,1,1;\r\n[Links]\r\n[Columns]\r\n"
                          "1,nome,Clienti,Show,,,,,;\r\n2,x,Persa,Show,,,,,;\r\n[End]\r\n")),
        1);
    // Only Clienti's column remains in the SQL, yet the status is still 1.
    EXPECT_EQ(out, "SELECT  c.nome\r\nFROM  clienti c\r\n");
    EXPECT_NE(err.find("Persa"), std::string::npos) << err;

    // A missing design file also gives status 1.
    EXPECT_EQ(compose("--connection " + shellQuoted(connection) + " " +
                      shellQuoted((dir / "manca.qrn").string())),
              1);
    // Omitting --connection gives status 2, distinct from the failures above.
    EXPECT_EQ(compose(shellQuoted((dir / "altro.qrn").string())), 2);  // no --connection
}

}  // namespace
