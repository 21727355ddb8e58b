// Editable SQLite results: changes written back by key (or rowid), refusals
// that keep the edit, and results that stay read-only with a reason.
#include <gtest/gtest.h>

#include "core/datetime.h"
#include "data/data_error.h"
#include "data/query.h"
#include "sqlite_fixture.h"

namespace quarnel {
namespace {

// Three tables cover three ways of finding a row: clienti by its AUTOINCREMENT key, note (no key)
// by rowid, and righe by a composite key WITHOUT ROWID.
class SqliteEditingTest : public SqliteFileTest {
protected:
    void SetUp() override {
        SqliteFileTest::SetUp();
        exec(
            "CREATE TABLE clienti (id INTEGER PRIMARY KEY AUTOINCREMENT, nome TEXT NOT NULL, "
            "nato DATE, attivo BOOLEAN);"
            "INSERT INTO clienti (nome, nato, attivo) VALUES ('Rossi', '1970-01-31', 1), "
            "('Bianchi', NULL, 0), ('Verdi', '1985-12-01', 1);"
            "CREATE TABLE note (testo TEXT);"
            "INSERT INTO note VALUES ('uguale'), ('uguale'), ('altro');"
            "CREATE TABLE righe (ordine INTEGER, riga INTEGER, qta REAL, "
            "PRIMARY KEY (ordine, riga)) WITHOUT ROWID;"
            "INSERT INTO righe VALUES (1, 1, 2), (1, 2, 5);");
        connection_.setConnectionString(connectionString());
        connection_.open();
    }
    std::unique_ptr<ResultDataset> open(const std::string& sql) {
        return connection_.openQuery(sql);
    }
    Connection connection_;
};

// After next the row is Bianchi (id 2), the one the SQL check reads back.
TEST_F(SqliteEditingTest, ChangedRowIsWrittenBackByKey) {
    auto result = open("SELECT id, nome, nato, attivo FROM clienti ORDER BY id");
    ASSERT_TRUE(result->canModify()) << result->readOnlyReason();
    EXPECT_EQ(result->baseTable(), "clienti");
    result->next();
    result->edit();
    result->findField("nome")->setValue(Value("Bianchi & C."));
    result->findField("nato")->setValue(Value(encodeDate(1990, 6, 15)));
    result->findField("attivo")->setValue(Value(true));
    result->post();
    EXPECT_EQ(result->state(), DatasetState::Browse);
    EXPECT_EQ(scalar("SELECT nome || '|' || nato || '|' || attivo FROM clienti WHERE id = 2"),
              "Bianchi & C.|1990-06-15|1");
    // The other rows are untouched by the write-back.
    EXPECT_EQ(scalar("SELECT count(*) FROM clienti WHERE nome = 'Rossi'"), "1");
}

TEST_F(SqliteEditingTest, DeleteAndInsertReachTheTable) {
    auto result = open("SELECT id, nome FROM clienti ORDER BY id");
    result->first();
    result->deleteRecord();
    EXPECT_EQ(scalar("SELECT group_concat(nome) FROM clienti"), "Bianchi,Verdi");
    EXPECT_EQ(result->recordCount(), 2);

    result->append();
    result->findField("nome")->setValue(Value("Neri"));
    result->post();
    // Ids 1 to 3 have been used, so AUTOINCREMENT gives 4 even though 1 was just deleted.
    EXPECT_EQ(scalar("SELECT id FROM clienti WHERE nome = 'Neri'"), "4");
    // The generated key is taken over, so the new row can be edited at once.
    EXPECT_EQ(result->findField("id")->asInteger(), 4);
    result->edit();
    result->findField("nome")->setValue(Value("Neri Srl"));
    result->post();
    EXPECT_EQ(scalar("SELECT nome FROM clienti WHERE id = 4"), "Neri Srl");
}

// Two rows hold the same text, so only the rowid tells them apart.
TEST_F(SqliteEditingTest, TableWithoutKeyIsEditedByRowid) {
    auto result = open("SELECT testo FROM note");
    ASSERT_TRUE(result->canModify()) << result->readOnlyReason();
    result->next();  // the second of two equal rows
    result->edit();
    result->field(0).setValue(Value("cambiato"));
    result->post();
    // Only the second "uguale" changed, so the write-back hit a single row.
    EXPECT_EQ(
        scalar("SELECT group_concat(testo, ',') FROM (SELECT testo FROM note ORDER BY rowid)"),
        "uguale,cambiato,altro");
    // The new row's rowid must be taken over on post, or the edit that follows could not find it.
    result->first();
    result->deleteRecord();
    result->append();
    result->field(0).setValue(Value("nuovo"));
    result->post();
    result->edit();
    result->field(0).setValue(Value("nuovo2"));
    result->post();
    // The first row was deleted, the appended one was edited to nuovo2, and the rest is unchanged.
    EXPECT_EQ(
        scalar("SELECT group_concat(testo, ',') FROM (SELECT testo FROM note ORDER BY rowid)"),
        "cambiato,altro,nuovo2");
}

TEST_F(SqliteEditingTest, CompositeKeyOfTableWithoutRowid) {
    auto result = open("SELECT ordine, riga, qta FROM righe ORDER BY riga");
    ASSERT_TRUE(result->canModify());
    // With ORDER BY riga the last row is (1, 2), and both key columns are needed to reach it
    // alone.
    result->last();
    result->edit();
    result->findField("qta")->setValue(Value(9.5));
    result->post();
    EXPECT_EQ(scalar("SELECT qta FROM righe WHERE riga = 2"), "9.5");
    // The untouched row still reads 2.0, SQLite's text for the REAL value 2.
    EXPECT_EQ(scalar("SELECT qta FROM righe WHERE riga = 1"), "2.0");
}

// A post refused by NOT NULL keeps the edit and its values; only cancel brings back the stored
// ones.
TEST_F(SqliteEditingTest, RefusedEditKeepsItsState) {
    auto result = open("SELECT id, nome FROM clienti ORDER BY id");
    result->edit();
    result->findField("nome")->setValue(Value::null());
    try {
        result->post();
        FAIL() << "NOT NULL was not enforced";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("NOT NULL"), std::string::npos) << e.what();
    }
    EXPECT_EQ(result->state(), DatasetState::Edit);
    EXPECT_TRUE(result->findField("nome")->isNull());
    // The failed post wrote nothing to the table.
    EXPECT_EQ(scalar("SELECT nome FROM clienti WHERE id = 1"), "Rossi");
    result->cancel();
    EXPECT_EQ(result->findField("nome")->asString(), "Rossi");
}

// The row is deleted behind the result's back. The post must not count as saved, and the dataset
// stays in Edit.
TEST_F(SqliteEditingTest, RowGoneFromTheTableIsReported) {
    auto result = open("SELECT id, nome FROM clienti ORDER BY id");
    exec("DELETE FROM clienti WHERE id = 1");
    result->edit();
    result->findField("nome")->setValue(Value("Rossi 2"));
    try {
        result->post();
        FAIL() << "a vanished row was reported as saved";
    } catch (const DataError& e) {
        // The message is in Italian and says the row was not found.
        EXPECT_NE(std::string(e.what()).find("non è stato trovato"), std::string::npos);
    }
    EXPECT_EQ(result->state(), DatasetState::Edit);
    EXPECT_EQ(scalar("SELECT count(*) FROM clienti"), "2");
}

struct ReadOnlyCase {
    const char* sql;
    const char* reasonPart;
};

TEST_F(SqliteEditingTest, OtherResultsAreReadOnlyAndSayWhy) {
    // Each case pairs a query with part of the Italian reason it must give: several tables, a
    // computed column, or no usable key.
    const ReadOnlyCase cases[] = {
        {"SELECT c.nome, n.testo FROM clienti c, note n", "più tabelle"},
        {"SELECT nome, upper(nome) AS grande FROM clienti", "non proviene da una tabella"},
        {"SELECT qta FROM righe", "chiave"},
        {"SELECT DISTINCT testo FROM note", "chiave"},
        {"SELECT c.nome FROM clienti c JOIN note n ON 1", "chiave"},
    };
    for (const ReadOnlyCase& c : cases) {
        auto result = open(c.sql);
        EXPECT_FALSE(result->canModify()) << c.sql;
        EXPECT_NE(result->readOnlyReason().find(c.reasonPart), std::string::npos)
            << c.sql << ": " << result->readOnlyReason();
        try {
            result->edit();
            ADD_FAILURE() << "edit allowed: " << c.sql;
        } catch (const Error& e) {
            // edit() throws with exactly the reason readOnlyReason() reports.
            EXPECT_EQ(std::string(e.what()), result->readOnlyReason());
        }
    }
}

// Values already fetched stay readable after close and edit still runs, but post must throw and
// keep the dataset in Edit.
TEST_F(SqliteEditingTest, ClosedConnectionRefusesToWriteBack) {
    auto result = open("SELECT id, nome FROM clienti ORDER BY id");
    connection_.close();
    EXPECT_EQ(result->field(1).asString(), "Rossi");
    result->edit();
    result->field(1).setValue(Value("X"));
    EXPECT_THROW(result->post(), DataError);
    EXPECT_EQ(result->state(), DatasetState::Edit);
}

}  // namespace
}  // namespace quarnel
