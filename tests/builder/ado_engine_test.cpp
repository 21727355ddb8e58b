// The ADO engine over real databases: table and field names from SQLite and
// the test servers, linked tables composed and run, the result query and its
// export as ADO XML.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "builder/ado/vqb_engine_ado.h"
#include "builder_fixture.h"
#include "data/connection.h"
#include "server_backends.h"
#include "test_files.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

bool contains(const StringList& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Each test gets a fresh SQLite file in its own directory, holding three user tables and two rows
// in alfa. The engine is attached to an open connection and to a prompter that records messages
// instead of showing them.
class SqliteEngine : public ::testing::Test {
protected:
    // The process id and the test name keep parallel test processes, and the tests of one run, off
    // each other's files. The fixture is built while the test is already running, so
    // current_test_info is available here.
    fs::path dir = fs::temp_directory_path() /
                   ("quarnel-builder-ado-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Connection connection;
    TVQBEngineADO engine;
    RecordingPrompter prompter;

    void SetUp() override {
        fs::create_directories(dir);
        const std::string file = (dir / "demo.db").string();
        sqlite3* db = nullptr;
        // A fatal assertion in SetUp ends the test before its body runs, so no test works against
        // a half-made database.
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // Zeta's columns are declared out of order (b, a, c) to show that field order is
        // declaration order. The table names mix case to test sorting. AUTOINCREMENT makes SQLite
        // create sqlite_sequence, and the first row's &, < and > test XML escaping.
        const int rc = sqlite3_exec(db,
                                    "CREATE TABLE Zeta (b TEXT, a INTEGER, c REAL);"
                                    "CREATE TABLE alfa (id INTEGER PRIMARY KEY AUTOINCREMENT, nome "
                                    "TEXT, nato DATE, ok BOOLEAN);"
                                    "CREATE TABLE Beta (x TEXT);"
                                    "INSERT INTO alfa (nome, nato, ok) VALUES ('Rossi & <figli>', "
                                    "'2024-03-01', 1), (NULL, NULL, 0);",
                                    nullptr, nullptr, nullptr);
        // The handle is closed before rc is checked, so a failed script leaks nothing. The file is
        // also released before the connection under test opens it.
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
        connection.setConnectionString("Provider=SQLite;Data Source=" + file);
        connection.open();
        engine.setConnection(&connection);
        engine.setPrompter(&prompter);
    }
    // The engine is detached before the connection closes, the reverse of SetUp's order. Removing
    // the directory deletes the database file with it.
    void TearDown() override {
        engine.setConnection(nullptr);
        connection.close();
        fs::remove_all(dir);
    }
};

// The names come sorted without regard to case. Plain byte order would put "Beta" and "Zeta"
// before "alfa". A second load replaces the list rather than appending to it, and sqlite_sequence
// appears only after SetShowSystemTables(true).
TEST_F(SqliteEngine, TableNamesInStableOrderSystemTablesOnlyWhenAsked) {
    engine.LoadTableNames();
    EXPECT_EQ(engine.TableNames, (StringList{"alfa", "Beta", "Zeta"}));
    engine.LoadTableNames();
    EXPECT_EQ(engine.TableNames, (StringList{"alfa", "Beta", "Zeta"}));
    engine.SetShowSystemTables(true);
    engine.LoadTableNames();
    EXPECT_TRUE(contains(engine.TableNames, "sqlite_sequence"));
    EXPECT_TRUE(contains(engine.TableNames, "alfa"));
    // BuildAliases yields one alias per loaded name, system tables included.
    engine.BuildAliases();
    EXPECT_EQ(engine.Aliases.size(), engine.TableNames.size());
}

// "*" comes first, then the columns in declaration order, unsorted. Reloading gives the same list,
// and an unknown table throws VqbDatabaseError.
TEST_F(SqliteEngine, FieldNamesWithStarFirst) {
    engine.LoadFieldNames("Zeta");
    EXPECT_EQ(engine.FieldNames, (StringList{"*", "b", "a", "c"}));
    engine.LoadFieldNames("Zeta");
    EXPECT_EQ(engine.FieldNames, (StringList{"*", "b", "a", "c"}));
    EXPECT_THROW(engine.LoadFieldNames("manca"), VqbDatabaseError);
}

// With no connection the design loads nothing, keeps its default caption and reports no
// information message.
TEST_F(SqliteEngine, WithoutAConnectionTheTableListStaysEmpty) {
    TVQBEngineADO detached;
    RecordingPrompter quiet;
    QueryDesign design(detached, quiet);
    EXPECT_FALSE(design.LoadTableList());
    EXPECT_TRUE(design.tableList().empty());
    EXPECT_EQ(design.caption(), "Orvane - Query Builder");
    EXPECT_TRUE(quiet.infos.empty());
}

TEST_F(SqliteEngine, ResultQueryAndItsExportAsAdoXml) {
    const fs::path xml = dir / "risultato.xml";
    // The path is preset, so chooseSaveFile returns it without asking the user.
    prompter.saveFile = xml.string();
    engine.ExportResultData();  // nothing open yet
    // Exporting before any result has been opened only warns, and no file is written.
    EXPECT_EQ(prompter.warnings, (StringList{"Data is not selected. Please, run query."}));
    EXPECT_FALSE(fs::exists(xml));

    // "il nome" contains a space, so it cannot be an XML attribute name. The export names that
    // column c1 and keeps the label in rs:name. Its rs:number is 2, its place in the select list
    // after id.
    engine.AssignResultSql("SELECT id, nome AS \"il nome\", nato, ok FROM alfa ORDER BY id");
    engine.OpenResult();
    ASSERT_NE(engine.ResultDataSet(), nullptr);
    EXPECT_EQ(engine.ResultDataSet()->recordCount(), 2);
    engine.ExportResultData();
    const std::string out = readFile(xml);
    // rfind at position 0 succeeds only if the output starts with this text.
    EXPECT_EQ(out.rfind("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'", 0), 0u);
    EXPECT_NE(out.find("<s:AttributeType name='c1' rs:name='il nome' rs:number='2'"),
              std::string::npos)
        << out;
    // In the first row, & < > become entities, the date is written as text and a true boolean as
    // True.
    EXPECT_NE(
        out.find("<z:row id='1' c1='Rossi &amp; &lt;figli&gt;' nato='2024-03-01' ok='True'/>"),
        std::string::npos)
        << out;
    // The second row's NULL columns are left out of the element entirely, so only id and ok
    // remain.
    EXPECT_NE(out.find("<z:row id='2' ok='False'/>"), std::string::npos) << out;
    EXPECT_NE(out.find("</rs:data>\n</xml>\n"), std::string::npos);

    // Changing the database name drops the open result and also empties the loaded table names.
    engine.SetDatabaseName("altro");  // closes the result
    EXPECT_EQ(engine.ResultDataSet(), nullptr);
    EXPECT_TRUE(engine.TableNames.empty());
}

// Places the tables, checks the fields, links the first field pair when
// given, composes and runs the SQL: the rows it returned.
int composeAndRun(Connection& connection, TVQBEngineADO& engine,
                  const std::vector<std::pair<std::string, std::string>>& columns,
                  const std::string& linkFrom = {}, const std::string& linkTo = {}) {
    // A local prompter, so at most the first warning is shown when composing fails.
    RecordingPrompter prompter;
    QueryDesign design(engine, prompter);
    EXPECT_TRUE(design.LoadTableList());
    // A table already on the area is reused. Two columns from one table therefore share a single
    // panel.
    for (const auto& [table, field] : columns) {
        TVQBTable* panel = design.area().TableByName(table);
        if (!panel) panel = design.PlaceTable(table, 0, 0);
        EXPECT_NE(panel, nullptr) << table;
        // Returns -1, which no row count can equal, once a table cannot be placed.
        if (!panel) return -1;
        design.setFieldChecked(panel, indexOfText(panel->Items, field), true);
    }
    if (!linkFrom.empty()) {
        // The link joins the first column's table to the last column's. The index in the second
        // table comes before the index in the first, the order linkFields takes.
        TVQBTable* first = design.area().TableByName(columns.front().first);
        TVQBTable* second = design.area().TableByName(columns.back().first);
        EXPECT_NE(design.linkFields(first, second, indexOfText(second->Items, linkTo),
                                    indexOfText(first->Items, linkFrom)),
                  nullptr);
    }
    EXPECT_TRUE(design.ComposeQuery()) << (prompter.warnings.empty() ? "" : prompter.warnings[0]);
    try {
        // Database errors become test failures that print the SQL, and the helper returns -1.
        return static_cast<int>(connection.openQuery(design.sqlText())->recordCount());
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << design.sqlText();
        return -1;
    }
}

// Both names hold a space, so they must be quoted to run. alfa id 1 matches two order rows and id
// 2 matches one, so the join returns 3 rows.
TEST_F(SqliteEngine, ATableWhoseNameHasASpaceComposesSqlThatRuns) {
    connection.execute(
        "CREATE TABLE \"Righe ordine\" (id INTEGER, \"Prezzo unitario\" REAL, alfa_id INTEGER);"
        "INSERT INTO \"Righe ordine\" VALUES (1, 2.5, 1), (2, 4, 1), (3, 1, 2);");
    EXPECT_EQ(
        composeAndRun(connection, engine, {{"alfa", "nome"}, {"Righe ordine", "Prezzo unitario"}},
                      "id", "alfa_id"),
        3);
}

TEST_F(SqliteEngine, ATextFolderTableComposesSqlThatRuns) {
    const fs::path folder = dir / "testo";
    fs::create_directories(folder);
    writeFile(folder / "listino.csv",
              "codice;descrizione;prezzo\r\nA1;Vite;0,10\r\nB2;Dado;0,05\r\n");
    writeFile(folder / "schema.ini",
              "[listino.csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\n"
              "DecimalSymbol=,\r\nCol1=codice Text Width 10\r\nCol2=descrizione Text Width 40\r\n"
              "Col3=prezzo Currency\r\n");
    Connection text("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.string() +
                    ";Extended Properties=\"text;HDR=YES\";FMT=Delimited;");
    text.open();
    TVQBEngineADO textEngine;
    textEngine.setConnection(&text);
    // Both columns come from listino.csv, so one panel and no link are used. The file's two data
    // rows give 2.
    EXPECT_EQ(composeAndRun(text, textEngine,
                            {{"listino.csv", "descrizione"}, {"listino.csv", "prezzo"}}),
              2);
}

// Each backend supplies a connection string; the test is skipped when a backend supplies none.
class ServerEngine : public ::testing::TestWithParam<ServerBackend> {};

TEST_P(ServerEngine, TableAndFieldNamesAndTwoLinkedTables) {
    const ServerBackend& backend = GetParam();
    const std::string cs = backend.connectionString();
    if (cs.empty()) GTEST_SKIP() << backend.missing();
    Connection connection(cs);
    connection.open();
    const auto quoted = [&](const std::string& name) {
        // MySQL quotes names with backquotes, the others with double quotes.
        const char mark = backend.backend == Backend::MySQL ? '`' : '"';
        return mark + name + mark;
    };
    // The prefix keeps this process's tables apart from those of other runs on the same server.
    const std::string prefix = "qb" + std::to_string(::getpid()) + "_";
    // MySQL has no table without columns.
    connection.execute("CREATE TABLE " + prefix +
                       "ordini (id integer, id_cliente integer, importo numeric(10,2))");
    // On backends other than MySQL the table has no columns, and it must still be listed.
    connection.execute("CREATE TABLE " + prefix + "vuota " +
                       (backend.backend == Backend::MySQL ? "(x integer)" : "()"));
    TVQBEngineADO engine;
    engine.setConnection(&connection);
    engine.LoadTableNames();
    const StringList first = engine.TableNames;
    engine.LoadTableNames();
    // Other test processes add and drop tables on the same server meanwhile,
    // so only this test's own tables are compared between the two calls.
    const auto own = [&prefix](StringList names) {
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const std::string& n) { return !n.starts_with(prefix); }),
                    names.end());
        return names;
    };
    EXPECT_EQ(own(engine.TableNames), own(first));
    EXPECT_TRUE(contains(first, prefix + "ordini"));
    EXPECT_TRUE(contains(first, prefix + "vuota"));
    // Neither PostgreSQL catalog names nor information_schema names are listed by default.
    EXPECT_TRUE(std::none_of(first.begin(), first.end(), [](const std::string& n) {
        return n.rfind("pg_", 0) == 0 || n.rfind("information_schema", 0) == 0;
    }));
    // Only backends flagged as having system tables must show more names once system tables are
    // shown.
    if (backend.hasSystemTables) {
        engine.SetShowSystemTables(true);
        engine.LoadTableNames();
        EXPECT_GT(engine.TableNames.size(), first.size());
    }

    engine.LoadFieldNames(prefix + "ordini");
    EXPECT_EQ(engine.FieldNames, (StringList{"*", "id", "id_cliente", "importo"}));

    // A name with capitals and a space has to be quoted to be found.
    const std::string clients = prefix + "Clienti Nuovi";
    // The quoted names keep their capitals on the server, so the builder must quote them to find
    // them.
    connection.execute("CREATE TABLE " + quoted(clients) + " (id integer, " + quoted("Nome") +
                       " text)");
    connection.execute("INSERT INTO " + quoted(clients) + " VALUES (1, 'Rossi'), (2, 'Bianchi')");
    // Order 7 has client 1, Rossi. Order 8 points at client 3, who does not exist, so the join
    // returns 1 row.
    connection.execute("INSERT INTO " + prefix + "ordini VALUES (7, 1, 9.5), (8, 3, 1)");
    EXPECT_EQ(composeAndRun(connection, engine, {{prefix + "ordini", "importo"}, {clients, "Nome"}},
                            "id_cliente", "id"),
              1);
    for (const std::string& table : {prefix + "ordini", prefix + "vuota", clients})
        connection.execute("DROP TABLE " + quoted(table));
}

// Each instance is named after its backend label.
INSTANTIATE_TEST_SUITE_P(Servers, ServerEngine, ::testing::ValuesIn(serverBackends()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace quarnel
