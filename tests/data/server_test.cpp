// The data-access contract on real servers, one table of backends: PostgreSQL
// and MariaDB through their Qt drivers, PostgreSQL again through psqlODBC.
// test.sh starts the servers and exports QUARNEL_TEST_PG / QUARNEL_TEST_MYSQL.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/datetime.h"
#include "data/connection.h"
#include "data/connection_string.h"
#include "data/data_error.h"
#include "data/query.h"
#include "data/server_login.h"
#include "data/session.h"
#include "server_backends.h"

namespace quarnel {
namespace {

// Each TEST_P below runs once per row of serverBackends(), on a fresh table created in SetUp and
// dropped in TearDown.
class ServerTest : public ::testing::TestWithParam<ServerBackend> {
protected:
    void SetUp() override {
        const ServerBackend& b = GetParam();
        std::string cs = b.connectionString();
        // Skipping here leaves the connection closed, which TearDown checks before dropping.
        if (cs.empty()) GTEST_SKIP() << b.missing();
        // Tests of other folders and processes share the database: names of our own.
        static int tables = 0;
        // The pid keeps separate processes apart and the counter keeps tests of one process apart;
        // for example, pid 4242 on its second test gives qd_clienti_4242_2.
        clienti_ = "qd_clienti_" + std::to_string(getpid()) + "_" + std::to_string(++tables);
        connection_.setConnectionString(cs);
        connection_.open();
        // Only the key, date-time, bit, bool and blob types and the table options vary per
        // backend; the other columns are spelled the same everywhere.
        connection_.execute("CREATE TABLE " + clienti_ + " (id " + b.keyType +
                            ", nome VARCHAR(40) NOT NULL, note TEXT, nato DATE, visto " +
                            b.dateTimeType + ", attivo " + b.bitType + ", socio " + b.boolType +
                            ", saldo DECIMAL(10,2), foto " + b.blobType + ")" + b.tableOptions);
        // On a fresh table the key starts at 1, so Rossi is id 1 and Bianchi id 2, which later
        // tests rely on. attivo takes the backend's bit literals, while socio takes plain
        // true/false.
        connection_.execute("INSERT INTO " + clienti_ +
                            " (nome, note, nato, visto, attivo, socio, saldo) VALUES "
                            "('Rossi', 'a:b \xF0\x9D\x84\x9E €', '1970-01-31', "
                            "'2024-03-01 14:30:15', " +
                            b.bitTrue + ", true, 10.50), ('Bianchi', NULL, NULL, NULL, " +
                            b.bitFalse + ", false, -2)");
    }
    void TearDown() override {
        // Guards against a SetUp that skipped or failed before opening, when there is no table to
        // drop.
        if (connection_.isOpen()) connection_.execute("DROP TABLE IF EXISTS " + clienti_);
    }
    // Returns the matching row count from the first field. For example, count("1 = 1") is 2 right
    // after SetUp.
    long long count(const std::string& where) {
        return connection_.openQuery("SELECT count(*) FROM " + clienti_ + " WHERE " + where)
            ->field(0)
            .asInteger();
    }

    std::string clienti_;
    Connection connection_;
};

TEST_P(ServerTest, SchemaCalls) {
    EXPECT_EQ(connection_.backend(), GetParam().backend);
    auto tables = connection_.tableNames();
    EXPECT_NE(std::find(tables.begin(), tables.end(), clienti_), tables.end());
    // The default list must leave out catalog tables.
    EXPECT_EQ(std::find(tables.begin(), tables.end(), "pg_catalog.pg_class"), tables.end());
    // Other test processes create tables on the same server meanwhile, so the
    // list is checked for its order rather than compared with a second call.
    const auto caseless = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    };
    // The order checked is case-insensitive, comparing byte by byte through tolower.
    EXPECT_TRUE(std::is_sorted(tables.begin(), tables.end(), caseless));
    // Only backends flagged hasSystemTables are asked to list more tables with system ones
    // included.
    if (GetParam().hasSystemTables) {
        auto system = connection_.tableNames(true);
        EXPECT_GT(system.size(), tables.size());
    }
    std::vector<std::string> fields{"id",     "nome",  "note",  "nato", "visto",
                                    "attivo", "socio", "saldo", "foto"};
    EXPECT_EQ(connection_.fieldNames(clienti_), fields);
    // An unknown table must throw rather than give an empty list.
    EXPECT_THROW(connection_.fieldNames("qd_nessuna"), DataError);
}

TEST_P(ServerTest, QueryWithParametersAndKinds) {
    Query query(&connection_);
    query.setSql("SELECT id, nome, note, nato, visto, attivo, socio, saldo, foto, " +
                 std::string(GetParam().castNome) + " AS cast_nome, ':nome' AS testo FROM " +
                 clienti_ + " WHERE nome = :nome -- :no");
    // The quoted ':nome' and the ":no" after "--" are not parameters, so only one is found.
    ASSERT_EQ(query.parameters().size(), 1u);
    query.setParameter("nome", Value("Rossi"));
    auto result = query.open();
    ASSERT_EQ(result->recordCount(), 1);
    // Only note's kind depends on the backend, through memoKind.
    const std::pair<const char*, FieldKind> kinds[] = {
        {"id", FieldKind::Integer},     {"nome", FieldKind::String},
        {"note", GetParam().memoKind},  {"nato", FieldKind::Date},
        {"visto", FieldKind::DateTime}, {"attivo", FieldKind::Boolean},
        {"socio", FieldKind::Boolean},  {"saldo", FieldKind::BCD},
        {"foto", FieldKind::Blob},
    };
    for (const auto& [name, kind] : kinds)
        EXPECT_EQ(result->findField(name)->kind(), kind)
            << name << " is " << fieldKindName(result->findField(name)->kind());
    EXPECT_EQ(result->findField("nato")->asDateTime(), encodeDate(1970, 1, 31));
    EXPECT_EQ(result->findField("visto")->asDateTime(),
              encodeDateTime({2024, 3, 1}, {14, 30, 15, 0}));
    EXPECT_TRUE(result->findField("attivo")->asBoolean());
    EXPECT_TRUE(result->findField("socio")->asBoolean());
    EXPECT_DOUBLE_EQ(result->findField("saldo")->asFloat(), 10.5);
    // The column's scale shows in every locale.
    EXPECT_EQ(result->findField("saldo")->displayTextIn(FormatSettings::italian()), "10,50");
    EXPECT_EQ(result->findField("saldo")->displayTextIn(FormatSettings::english()), "10.50");
    EXPECT_EQ(result->findField("note")->asString(), "a:b \xF0\x9D\x84\x9E €");
    // The quoted text comes back unchanged, so the parameter replacement left quotes alone.
    EXPECT_EQ(result->findField("testo")->asString(), ":nome");
    EXPECT_EQ(result->findField("cast_nome")->asString(), "Rossi");
    EXPECT_TRUE(result->findField("foto")->isNull());
}

TEST_P(ServerTest, StatementWithoutRowsRunsThenFails) {
    Query query(&connection_);
    query.setSql("INSERT INTO " + clienti_ + " (nome, nato) VALUES (:nome, :nato)");
    query.setParameter("nome", Value("Verdi"));
    query.setParameter("nato", Value(encodeDate(2000, 2, 29)));
    // The INSERT still reaches the server before open() reports that there are no rows, as the
    // count then shows.
    EXPECT_THROW(query.open(), NoResultSetError);
    EXPECT_EQ(count("nome = 'Verdi' AND nato = DATE '2000-02-29'"), 1);
}

TEST_P(ServerTest, EditingWritesBackByKey) {
    auto result = connection_.openQuery("SELECT id, nome, saldo FROM " + clienti_ + " ORDER BY id");
    ASSERT_TRUE(result->canModify()) << result->readOnlyReason();
    // Moves to the second row by id, which is Bianchi (id 2).
    result->next();
    result->edit();
    result->findField("nome")->setValue(Value("Bianchi Srl"));
    result->post();
    EXPECT_EQ(count("id = 2 AND nome = 'Bianchi Srl'"), 1);

    result->append();
    result->findField("nome")->setValue(Value("Neri"));
    result->post();
    // The appended row's key is checked only where it can be read back after post.
    if (GetParam().backend == Backend::ODBC) {
        // ODBC has no common way to tell the new auto-number.
        EXPECT_EQ(count("nome = 'Neri'"), 1);
    } else {
        long long id = result->findField("id")->asInteger();
        EXPECT_GT(id, 2);
        EXPECT_EQ(count("id = " + std::to_string(id) + " AND nome = 'Neri'"), 1);
    }

    // Row 1 is Rossi, so deleting it leaves no Rossi.
    result->first();
    result->deleteRecord();
    EXPECT_EQ(count("nome = 'Rossi'"), 0);

    // The last row is now the appended Neri. Setting nome to null breaks NOT NULL, and the refused
    // post must leave the dataset in Edit.
    result->last();
    result->edit();
    result->findField("nome")->setValue(Value::null());
    EXPECT_THROW(result->post(), DataError);
    EXPECT_EQ(result->state(), DatasetState::Edit);
}

// Writes every column kind on row 2 and then reads it back through a separate query.
TEST_P(ServerTest, EveryKindIsWrittenBackAndReadAgain) {
    const std::string picture("\x89PNG\r\n\x1a\n\0\xff\x00\x01", 12);
    const std::string text = "\xF0\x9F\x98\x80 perché";
    auto result = connection_.openQuery("SELECT * FROM " + clienti_ + " WHERE id = 2");
    ASSERT_TRUE(result->canModify()) << result->readOnlyReason();
    result->edit();
    result->findField("note")->setValue(Value(text));
    result->findField("visto")->setValue(Value(encodeDateTime({1999, 12, 31}, {23, 59, 58, 0})));
    result->findField("nato")->setValue(Value(encodeDate(2000, 2, 29)));
    result->findField("attivo")->setValue(Value(true));
    result->findField("socio")->setValue(Value(true));
    result->findField("saldo")->setValue(Value(1234.56));
    result->findField("foto")->setValue(Value(Bytes{picture}));
    result->post();

    auto again = connection_.openQuery("SELECT * FROM " + clienti_ + " WHERE id = 2");
    ASSERT_EQ(again->recordCount(), 1);
    EXPECT_EQ(again->findField("note")->asString(), text);
    EXPECT_EQ(again->findField("visto")->asDateTime(),
              encodeDateTime({1999, 12, 31}, {23, 59, 58, 0}));
    EXPECT_EQ(again->findField("nato")->asDateTime(), encodeDate(2000, 2, 29));
    EXPECT_TRUE(again->findField("attivo")->asBoolean());
    EXPECT_TRUE(again->findField("socio")->asBoolean());
    EXPECT_EQ(again->findField("saldo")->displayTextIn(FormatSettings::italian()), "1234,56");
    EXPECT_EQ(again->findField("foto")->asBytes(), picture);
    // Row 1 already had bitTrue and row 2 was just set true, so the count is 2.
    EXPECT_EQ(count("attivo = " + std::string(GetParam().bitTrue)), 2);
}

// A forward-only read gives the kinds and texts of the whole result, over
// more rows than one batch holds.
TEST_P(ServerTest, ACursorReadsWhatTheWholeResultHolds) {
    // Each pass doubles the rows: 2 × 2^9 = 1024.
    for (int i = 0; i < 9; ++i)  // 1,024 rows
        connection_.execute("INSERT INTO " + clienti_ +
                            " (nome, note, nato, visto, attivo, socio, saldo) SELECT nome, "
                            "note, nato, visto, attivo, socio, saldo FROM " +
                            clienti_);
    const std::string sql = "SELECT * FROM " + clienti_ + " ORDER BY id";
    auto whole = connection_.openQuery(sql);
    auto cursor = connection_.openCursor(sql);
    ASSERT_TRUE(cursor->isForwardOnly());
    ASSERT_EQ(cursor->fieldCount(), whole->fieldCount());
    for (int i = 0; i < whole->fieldCount(); ++i) {
        EXPECT_EQ(cursor->field(i).name(), whole->field(i).name());
        EXPECT_EQ(cursor->field(i).kind(), whole->field(i).kind()) << whole->field(i).name();
    }
    const FormatSettings italian = FormatSettings::italian();
    std::int64_t rows = 0;
    // The two results advance together, so each cursor row is compared with the same row of the
    // full result.
    for (; !cursor->eof(); cursor->next(), whole->next(), ++rows) {
        ASSERT_FALSE(whole->eof());
        for (int i = 0; i < whole->fieldCount(); ++i) {
            ASSERT_EQ(cursor->field(i).displayTextIn(italian),
                      whole->field(i).displayTextIn(italian))
                << rows << ' ' << whole->field(i).name();
            // Raw bytes are compared too, covering blobs and texts whose display form could hide
            // differences.
            ASSERT_EQ(cursor->field(i).asBytes(), whole->field(i).asBytes());
        }
    }
    EXPECT_EQ(rows, 1024);
    EXPECT_EQ(cursor->recordCount(), 1024);
    // A statement without rows must fail when opened as a cursor, just as with open().
    EXPECT_THROW(connection_.openCursor("UPDATE " + clienti_ + " SET saldo = 0 WHERE id < 0"),
                 NoResultSetError);
}

TEST_P(ServerTest, RenamedColumnsWriteToTheirOwnColumn) {
    // "nome AS note" must change nome, not the table's own note column.
    auto result = connection_.openQuery("SELECT id AS chiave, nome AS note FROM " + clienti_ +
                                        " WHERE id = 1");
    ASSERT_TRUE(result->canModify()) << result->readOnlyReason();
    result->edit();
    result->findField("note")->setValue(Value("Rossi Spa"));
    result->post();
    // The note LIKE check shows that the real note column kept its text.
    EXPECT_EQ(count("id = 1 AND nome = 'Rossi Spa' AND note LIKE 'a:b%'"), 1);
}

TEST_P(ServerTest, AnotherThreadGetsItsOwnServerConnection) {
    long long seen = -1;
    std::string error;
    // The worker thread queries through the same Connection object; it must succeed and see the
    // two rows, and the main thread's connection must still work afterwards.
    std::thread worker([&] {
        try {
            seen = connection_.openQuery("SELECT count(*) FROM " + clienti_)->field(0).asInteger();
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    worker.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(count("1 = 1"), 2);
}

TEST_P(ServerTest, ResultsWithoutOneKeyedTableAreReadOnly) {
    // A self-join, a computed column, and a single column without the key: none names one keyed
    // table row by row.
    for (std::string sql :
         {"SELECT a.nome, b.nome FROM " + clienti_ + " a, " + clienti_ + " b",
          "SELECT nome, upper(nome) FROM " + clienti_, "SELECT nome FROM " + clienti_}) {
        auto result = connection_.openQuery(sql);
        EXPECT_FALSE(result->canModify()) << sql;
        EXPECT_FALSE(result->readOnlyReason().empty());
    }
}

TEST_P(ServerTest, ErrorsCarryTheServerMessage) {
    try {
        connection_.openQuery("SELECT * FROM qd_nessuna_tabella");
        FAIL() << "no error";
    } catch (const DataError& e) {
        // The server's text must reach the DataError, here checked by the table name it contains.
        EXPECT_NE(std::string(e.what()).find("qd_nessuna_tabella"), std::string::npos) << e.what();
    }
}

TEST_P(ServerTest, AWrongPasswordIsRefusedAndNotShown) {
    ConnectionString cs = ConnectionString::parse(GetParam().connectionString());
    // ODBC strings name the password PWD while the others use Password, so the key is chosen per
    // backend.
    cs.set(GetParam().backend == Backend::ODBC ? "PWD" : "Password", "Sbagliata77");
    Connection wrong(cs.toString());
    try {
        wrong.open();
        FAIL() << "a wrong password opened the server";
    } catch (const DataError& e) {
        // The refused login's message must not repeat the password.
        EXPECT_EQ(std::string(e.what()).find("Sbagliata77"), std::string::npos) << e.what();
    }
}

// A stop from another thread ends a slow statement in the server at once:
// PostgreSQL's cancel request, MariaDB's KILL QUERY over a second connection,
// SQLCancel through ODBC. Had it run its course the statement would end
// normally (no error; SLEEP gives 0); a stopped one fails, or, for a lone
// SLEEP, gives 1.
TEST_P(ServerTest, InterruptStopsARunningStatement) {
    const bool mysql = GetParam().backend == Backend::MySQL;
    // The pid-specific marker makes the activity query find only this process's statement.
    const std::string marker = "quarnel_stop_" + std::to_string(getpid());
    const std::string slow =
        std::string(mysql ? "SELECT SLEEP(30)" : "SELECT pg_sleep(30)") + " AS " + marker;
    // The polling query contains the marker too, so it excludes its own connection (CONNECTION_ID
    // or pg_backend_pid).
    const std::string running =
        mysql ? "SELECT count(*) FROM information_schema.processlist WHERE info LIKE '%" + marker +
                    "%' AND id <> CONNECTION_ID()"
              : "SELECT count(*) FROM pg_stat_activity WHERE query LIKE '%" + marker +
                    "%' AND state = 'active' AND pid <> pg_backend_pid()";
    // A second connection runs the slow statement, so the fixture's connection stays free for
    // polling.
    Connection worker(GetParam().connectionString());
    worker.open();
    std::string outcome;
    std::thread run([&] {
        try {
            outcome = "value " + worker.openQuery(slow)->field(0).asString();
        } catch (const DataError& e) {
            outcome = std::string("error ") + e.what();
        }
    });
    // Polls the server until the statement is under way (not a timed check).
    bool seen = false;
    // At most 3000 polls of 10 ms each, about 30 s, the same as the sleep itself.
    for (int i = 0; i < 3000 && !seen; ++i) {
        seen = connection_.openQuery(running)->field(0).asInteger() > 0;
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(seen);
    // Called from the main thread while the worker thread is still blocked in openQuery.
    worker.session()->interrupt();
    run.join();
    // A stopped statement shows up as an "error " prefix, or for MySQL as a lone SLEEP returning
    // 1; a run that finished normally would give "value 0".
    EXPECT_TRUE(outcome.rfind("error ", 0) == 0 || (mysql && outcome == "value 1")) << outcome;
    // The session stays usable.
    EXPECT_EQ(worker.openQuery("SELECT 2")->field(0).asInteger(), 2);
}

// The form the MySQL OLE DB provider's users keep in their catalogues.
TEST(MySqlProvTest, OpensTheServerNamedByLocationOnTheDatabaseNamedByDataSource) {
    const char* server = std::getenv("QUARNEL_TEST_MYSQL");
    // Skips when the variable is either unset or empty.
    if (!server || !*server) GTEST_SKIP() << "QUARNEL_TEST_MYSQL is empty: no MariaDB server";
    ServerLogin login = serverLogin(ConnectionString::parse(server));
    // Host and port travel together in Location; for example, host db and port 3306 give
    // Location=db:3306, while Data Source carries the database.
    Connection connection("Provider=MySQLProv;Data Source=" + login.database +
                          ";Location=" + login.host + ":" + std::to_string(login.port) +
                          ";User ID=" + login.user + ";Password=" + login.password);
    connection.open();
    // The database chosen by Data Source must be the one that is open.
    EXPECT_EQ(connection.openQuery("SELECT DATABASE()")->field(0).asString(), login.database);
}

// Each instance is named after its row's label, for example
// Servers/ServerTest.SchemaCalls/PsqlOdbc.
INSTANTIATE_TEST_SUITE_P(Servers, ServerTest, ::testing::ValuesIn(serverBackends()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace quarnel
