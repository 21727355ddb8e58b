// `quarnel print` end to end: the real program over a home with a catalogue,
// a database (SQLite, or one on each test server) and a print model.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>

#include "data/connection_string.h"
#include "data/server_login.h"
#include "server_backends.h"
#include "workbench_fixture.h"

namespace quarnel {
namespace {

// Runs the built program as a child process through the shell and checks its exit status and
// combined output. SetUp builds a home with an SQLite sales database, a query with a parameter and
// a print model. The server test builds the same on each configured server, using a table named
// after the process id that it creates and later drops. A printed document's path is the program's
// output without its final newline.
struct Outcome {
    int status = -1;
    std::string out;
};

Outcome runQuarnel(const std::string& arguments, const std::string& environment = "") {
    // env passes any VAR=value assignments to the child only, and 2>&1 puts error text into the
    // captured output that the last-line checks read.
    const std::string command =
        "env " + environment + " " + std::string(QUARNEL_BINARY) + " " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) outcome.out += buffer.data();
    const int status = pclose(pipe);
    // A child ended by a signal gives -1, which matches no expected status.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

class PrintCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string sales = test::makeSalesDatabase(home.path() / "vendite.db");
        Catalog catalog;
        catalog.openHome(home.path());
        const auto database = test::addDatabase(catalog, "Demo", "Vendite", sales);
        const auto query = test::addQuery(catalog, database, "Clienti di",
                                          "select nome from clienti where citta = :citta");
        test::addModel(catalog, query, "elenco",
                       test::writeCustomerTemplate(home.path() / "c.rtf"));
        // Single quotes keep a path with blanks as one argument; it-IT fixes the decimal comma the
        // checks expect.
        homeOption = "--home '" + home.path().string() + "' --locale it-IT";
    }

    test::TempHome home;
    std::string homeOption;
};

TEST_F(PrintCommandTest, PrintsThePathOfTheFilledDocumentAndOpensItOnRequest) {
    const Outcome printed =
        runQuarnel(homeOption + " print Demo Vendite 'Clienti di' --param citta=Roma");
    ASSERT_EQ(printed.status, 0) << printed.out;
    // The output is the document path plus one newline, so dropping the last character leaves the
    // path.
    const std::filesystem::path document(printed.out.substr(0, printed.out.size() - 1));
    EXPECT_EQ(document.parent_path(), home.temp());
    EXPECT_NE(test::readDocument(document).find("[Bianchi]"), std::string::npos);

    // The recorder is set as the opener through QUARNEL_OPEN and logs each address it is given.
    // That log must equal what the program printed.
    const auto recorder = test::writeOpenRecorder(home.path());
    const Outcome shown = runQuarnel(
        homeOption + " print Demo Vendite 'Clienti di' --model elenco --show --param citta=Napoli",
        "QUARNEL_OPEN='" + recorder.string() + "'");
    ASSERT_EQ(shown.status, 0) << shown.out;
    EXPECT_EQ(test::readOpenedLog(home.path()), shown.out);
}

TEST_F(PrintCommandTest, FailuresAndUsageErrorsHaveTheirExitStatus) {
    struct Case {
        std::string arguments;
        int status;
        std::string lastLine;
    };
    // Status 2 is a usage error and 1 a failure at run time; each case also fixes the output's
    // last line.
    const Case cases[] = {
        {"print Demo Vendite", 2, "servono GRUPPO, DATABASE e QUERY"},
        {"print Demo Vendite 'Clienti di' --colore", 2, "opzione sconosciuta: --colore"},
        {"print Demo Vendite 'Clienti di'", 1, "Manca il valore del parametro :citta"},
        {"print Demo Vendite Nessuna", 1, "Query non trovato: Nessuna"},
        {"print Demo Vendite 'Clienti di' --model altro --param citta=Roma", 1,
         "Modello di stampa non trovato: altro"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runQuarnel(homeOption + " " + c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.out;
        EXPECT_TRUE(outcome.out.ends_with(c.lastLine + "\n")) << outcome.out;
    }
}

// A catalogue whose database is on a test server: its queries run and its
// print models are filled by the real program.
class ServerPrintCommandTest : public ::testing::TestWithParam<ServerBackend> {};

TEST_P(ServerPrintCommandTest, CatalogueQueriesAndModelsRunOnTheServer) {
    const ServerBackend& backend = GetParam();
    std::string server = backend.connectionString();
    // A backend with no configured server is skipped, and the reason is reported.
    if (server.empty()) GTEST_SKIP() << backend.missing();
    if (backend.backend == Backend::MySQL) {
        // The catalogue keeps the MySQL OLE DB provider's form.
        const ServerLogin login = serverLogin(ConnectionString::parse(server));
        // The MySQL connection string is rewritten from its parsed login, in the provider form the
        // catalogue keeps.
        server = "Provider=MySQLProv;Data Source=" + login.database + ";Location=" + login.host +
                 ":" + std::to_string(login.port) + ";User ID=" + login.user +
                 ";Password=" + login.password;
    }
    // The process id keeps concurrent runs on one server from sharing a table.
    const std::string table = "qp_clienti_" + std::to_string(::getpid());
    Connection connection(server);
    connection.open();
    connection.execute("CREATE TABLE " + table +
                       " (id INTEGER PRIMARY KEY, nome VARCHAR(40), citta VARCHAR(40), "
                       "fido DECIMAL(10,2))");
    // The DECIMAL(10,2) values let the checks below see the scale kept: 1500.5 must come out as
    // 1500,50.
    connection.execute("INSERT INTO " + table +
                       " VALUES (1, 'Rossi', 'Milano', 1500.5), (2, 'Bianchi', 'Roma', 10.50)");

    test::TempHome home;
    {
        // The catalogue object is destroyed at the end of this block, before the program is run on
        // the home.
        Catalog catalog;
        catalog.openHome(home.path());
        const auto database = test::addDatabase(catalog, "Server", "Clienti", server);
        const auto query = test::addQuery(catalog, database, "Clienti di",
                                          "select nome from " + table + " where citta = :citta");
        test::addModel(catalog, query, "elenco",
                       test::writeCustomerTemplate(home.path() / "c.rtf"));
        const auto fidi = test::addQuery(catalog, database, "Fidi",
                                         "select nome, fido from " + table + " order by id");
        const std::filesystem::path fidiTemplate = home.path() / "fidi.rtf";
        std::ofstream(fidiTemplate, std::ios::binary)
            << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
               "\\\\SCAN(query)\\\\[\\\\query.fido\\\\]\\\\ENDSCAN\\\\}";
        test::addModel(catalog, fidi, "fidi", fidiTemplate.string());
    }
    const std::string options = "--home '" + home.path().string() + "' --locale it-IT ";
    const Outcome printed =
        runQuarnel(options + "print Server Clienti 'Clienti di' --param citta=Roma");
    EXPECT_EQ(printed.status, 0) << printed.out;
    // The document is read only on success; otherwise the output is an error text, not a path.
    if (printed.status == 0) {
        const std::filesystem::path document(printed.out.substr(0, printed.out.size() - 1));
        const std::string text = test::readDocument(document);
        EXPECT_NE(text.find("[Bianchi]"), std::string::npos) << text;
        // Only the Roma row may appear, so the parameter reached the server's query.
        EXPECT_EQ(text.find("[Rossi]"), std::string::npos) << text;
    }
    const std::filesystem::path csv = home.path() / "fidi.csv";
    const Outcome run =
        runQuarnel(options + "run Server Clienti Fidi --format csv --out '" + csv.string() + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    // The column's scale is kept: 10.50 is written 10,50 in it-IT.
    const std::string rows = test::readFile(csv);
    EXPECT_NE(rows.find("1500,50"), std::string::npos) << rows;
    EXPECT_NE(rows.find("10,50"), std::string::npos) << rows;
    // And so is it in a printed document.
    const Outcome fidi = runQuarnel(options + "print Server Clienti Fidi");
    EXPECT_EQ(fidi.status, 0) << fidi.out;
    if (fidi.status == 0) {
        const std::string text =
            test::readDocument(std::filesystem::path(fidi.out.substr(0, fidi.out.size() - 1)));
        EXPECT_NE(text.find("[1500,50][10,50]"), std::string::npos) << text;
    }
    // The checks above are all EXPECTs, so a failed check still reaches the drop.
    connection.execute("DROP TABLE " + table);
}

// One test per server backend, named by its label.
INSTANTIATE_TEST_SUITE_P(Servers, ServerPrintCommandTest, ::testing::ValuesIn(serverBackends()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace quarnel
