// PostgreSQL through Qt SQL: the same contract as SQLite on a real server
// (test.sh starts one and exports QUARNEL_TEST_PG).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <thread>

#include "core/datetime.h"
#include "data/connection.h"
#include "data/data_error.h"
#include "data/query.h"

namespace quarnel {
namespace {

class PostgresTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so no table is created and the tests do not run when the
        // variable is unset or empty.
        const char* cs = std::getenv("QUARNEL_TEST_PG");
        if (!cs || !*cs)
            GTEST_SKIP() << "QUARNEL_TEST_PG is not set: no PostgreSQL server to test on";
        // Tests of other folders share the database: names of our own.
        suffix_ = std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Lowercased because PostgreSQL folds unquoted names to lowercase, and SchemaCalls looks
        // for clienti_ in tableNames as written.
        std::transform(suffix_.begin(), suffix_.end(), suffix_.begin(), ::tolower);
        clienti_ = "qd_clienti_" + suffix_;
        connection_.setConnectionString(cs);
        connection_.open();
        // SERIAL numbers the rows, so Rossi gets id 1 and Bianchi id 2, which the later tests rely
        // on. foto stays NULL.
        connection_.execute("CREATE TABLE " + clienti_ +
                            " (id SERIAL PRIMARY KEY, nome VARCHAR(40) NOT NULL, note TEXT, "
                            "nato DATE, visto TIMESTAMP, attivo BOOLEAN, saldo NUMERIC(10,2), "
                            "foto BYTEA)");
        connection_.execute("INSERT INTO " + clienti_ +
                            " (nome, note, nato, visto, attivo, saldo) VALUES "
                            "('Rossi', 'a:b', '1970-01-31', '2024-03-01 14:30:15', true, 10.5), "
                            "('Bianchi', NULL, NULL, NULL, false, -2)");
    }
    void TearDown() override {
        if (connection_.isOpen()) connection_.execute("DROP TABLE IF EXISTS " + clienti_);
    }
    // The WHERE text is pasted into the SQL as given; the count is read from the first field.
    long long count(const std::string& where) {
        return connection_.openQuery("SELECT count(*) FROM " + clienti_ + " WHERE " + where)
            ->field(0)
            .asInteger();
    }

    std::string suffix_, clienti_;
    Connection connection_;
};

TEST_F(PostgresTest, SchemaCalls) {
    EXPECT_EQ(connection_.backend(), Backend::PostgreSQL);
    auto tables = connection_.tableNames();
    EXPECT_NE(std::find(tables.begin(), tables.end(), clienti_), tables.end());
    // System catalog tables are left out unless tableNames(true) asks for them, which must give a
    // longer list.
    EXPECT_EQ(std::find(tables.begin(), tables.end(), "pg_catalog.pg_class"), tables.end());
    // Other test processes create tables on the same server meanwhile, so the
    // list is checked for its order rather than compared with a second call.
    const auto caseless = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    };
    EXPECT_TRUE(std::is_sorted(tables.begin(), tables.end(), caseless));
    auto system = connection_.tableNames(true);
    EXPECT_GT(system.size(), tables.size());
    std::vector<std::string> fields{"id",    "nome",   "note",  "nato",
                                    "visto", "attivo", "saldo", "foto"};
    EXPECT_EQ(connection_.fieldNames(clienti_), fields);
    // A table that does not exist throws instead of returning an empty list.
    EXPECT_THROW(connection_.fieldNames("qd_nessuna"), DataError);
}

TEST_F(PostgresTest, QueryWithParametersAndKinds) {
    Query query(&connection_);
    // ':nome' inside quotes, :no after the -- comment and the :: cast are not parameters, so
    // exactly one is found.
    query.setSql(
        "SELECT id, nome, note, nato, visto, attivo, saldo, foto, nome::text AS cast_nome, "
        "':nome' AS testo FROM " +
        clienti_ + " WHERE nome = :nome -- :no");
    ASSERT_EQ(query.parameters().size(), 1u);
    query.setParameter("nome", Value("Rossi"));
    auto result = query.open();
    ASSERT_EQ(result->recordCount(), 1);
    const std::pair<const char*, FieldKind> kinds[] = {
        {"id", FieldKind::Integer}, {"nome", FieldKind::String},    {"note", FieldKind::Memo},
        {"nato", FieldKind::Date},  {"visto", FieldKind::DateTime}, {"attivo", FieldKind::Boolean},
        {"saldo", FieldKind::BCD},  {"foto", FieldKind::Blob},
    };
    for (const auto& [name, kind] : kinds) EXPECT_EQ(result->findField(name)->kind(), kind) << name;
    EXPECT_EQ(result->findField("nato")->asDateTime(), encodeDate(1970, 1, 31));
    // Minute 30 comes from the stored 14:30:15.
    EXPECT_EQ(decodeTime(result->findField("visto")->asDateTime()).minute, 30);
    EXPECT_TRUE(result->findField("attivo")->asBoolean());
    EXPECT_DOUBLE_EQ(result->findField("saldo")->asFloat(), 10.5);
    EXPECT_EQ(result->findField("note")->asString(), "a:b");
    EXPECT_EQ(result->findField("testo")->asString(), ":nome");
    EXPECT_EQ(result->findField("cast_nome")->asString(), "Rossi");
}

TEST_F(PostgresTest, StatementWithoutRowsRunsThenFails) {
    Query query(&connection_);
    query.setSql("INSERT INTO " + clienti_ + " (nome, nato) VALUES (:nome, :nato)");
    query.setParameter("nome", Value("Verdi"));
    query.setParameter("nato", Value(encodeDate(2000, 2, 29)));
    // The INSERT runs before open throws; count then finds the leap day 2000-02-29.
    EXPECT_THROW(query.open(), NoResultSetError);
    EXPECT_EQ(count("nome = 'Verdi' AND nato = DATE '2000-02-29'"), 1);
}

TEST_F(PostgresTest, EditingWritesBackByKey) {
    auto result = connection_.openQuery("SELECT id, nome, saldo FROM " + clienti_ + " ORDER BY id");
    ASSERT_TRUE(result->canModify()) << result->readOnlyReason();
    // In id order this moves from Rossi to Bianchi, id 2.
    result->next();
    result->edit();
    result->findField("nome")->setValue(Value("Bianchi Srl"));
    result->post();
    EXPECT_EQ(count("id = 2 AND nome = 'Bianchi Srl'"), 1);

    result->append();
    result->findField("nome")->setValue(Value("Neri"));
    result->post();
    // After post, the appended row holds the key the server generated, and count looks it up by
    // that key.
    long long id = result->findField("id")->asInteger();
    EXPECT_EQ(count("id = " + std::to_string(id) + " AND nome = 'Neri'"), 1);

    // first() is Rossi, id 1, whose row the delete removes on the server.
    result->first();
    result->deleteRecord();
    EXPECT_EQ(count("nome = 'Rossi'"), 0);

    result->last();
    result->edit();
    result->findField("nome")->setValue(Value::null());
    // nome is NOT NULL, so the server rejects the post and the dataset stays in Edit state.
    EXPECT_THROW(result->post(), DataError);
    EXPECT_EQ(result->state(), DatasetState::Edit);
}

TEST_F(PostgresTest, RenamedColumnsWriteToTheirOwnColumn) {
    // "nome AS note" must change nome, not the table's own note column.
    auto result = connection_.openQuery("SELECT id AS chiave, nome AS note FROM " + clienti_ +
                                        " WHERE id = 1");
    ASSERT_TRUE(result->canModify()) << result->readOnlyReason();
    result->edit();
    result->findField("note")->setValue(Value("Rossi Spa"));
    result->post();
    // note still reads 'a:b', so the change went to nome and not to the table's note column.
    EXPECT_EQ(count("id = 1 AND nome = 'Rossi Spa' AND note = 'a:b'"), 1);
}

TEST_F(PostgresTest, AnotherThreadGetsItsOwnServerConnection) {
    long long seen = -1;
    std::string error;
    // Errors are caught inside the thread, because an exception escaping a std::thread calls
    // std::terminate.
    std::thread worker([&] {
        try {
            seen = connection_.openQuery("SELECT count(*) FROM " + clienti_)->field(0).asInteger();
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    // join orders the worker's writes to seen and error before they are read here.
    worker.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(count("true"), 2);
}

TEST_F(PostgresTest, ResultsWithoutOneKeyedTableAreReadOnly) {
    // A self-join, a computed column and a select without the key column: each must come back
    // read-only with a reason.
    for (std::string sql :
         {"SELECT a.nome, b.nome FROM " + clienti_ + " a, " + clienti_ + " b",
          "SELECT nome, upper(nome) FROM " + clienti_, "SELECT nome FROM " + clienti_}) {
        auto result = connection_.openQuery(sql);
        EXPECT_FALSE(result->canModify()) << sql;
        EXPECT_FALSE(result->readOnlyReason().empty());
    }
}

TEST_F(PostgresTest, ErrorsCarryTheServerMessage) {
    try {
        connection_.openQuery("SELECT * FROM qd_nessuna_tabella");
        FAIL() << "no error";
    } catch (const DataError& e) {
        // The message must name the missing table.
        EXPECT_NE(std::string(e.what()).find("qd_nessuna_tabella"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quarnel
