// SQLite end to end: schema calls, queries with parameters, kinds from
// declared types, statements without rows, and errors.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/datetime.h"
#include "data/data_error.h"
#include "data/query.h"
#include "sqlite_fixture.h"

namespace quarnel {
namespace {

// SqliteTest adds a fixed database on top of the fresh file: two tables, a view and three
// customers, two of them in Roma. It also opens a Connection on that file. Every test therefore
// starts from the same three rows, and the raw handle and the Connection look at the same data.
class SqliteTest : public SqliteFileTest {
protected:
    void SetUp() override {
        // The base SetUp must run first, because it creates the file and the raw handle that exec
        // writes through.
        SqliteFileTest::SetUp();
        exec(
            "CREATE TABLE Clienti (id INTEGER PRIMARY KEY AUTOINCREMENT, nome VARCHAR(40), "
            "citta TEXT, nato DATE);"
            "CREATE TABLE articoli (codice TEXT, prezzo REAL);"
            "CREATE VIEW v_clienti AS SELECT nome FROM Clienti;"
            "INSERT INTO Clienti (nome, citta, nato) VALUES ('Rossi', 'Roma', '1970-01-31'),"
            " ('Bianchi', 'Milano', NULL), ('Verdi', 'Roma', '1985-12-01');");
        // The connection is opened only after the schema and rows exist, on the same path as the
        // raw handle, so scalar() can check what the data layer wrote.
        connection_.setConnectionString(connectionString());
        connection_.open();
    }
    Connection connection_;
};

// The expected order puts "articoli" before "Clienti", so the names are sorted without regard to
// case; a plain byte sort would put "Clienti" first. sqlite_sequence exists because Clienti uses
// AUTOINCREMENT, and it shows up with sqlite_master only when system tables are asked for.
TEST_F(SqliteTest, ListsTablesAndViewsWithSystemTablesOnlyWhenAsked) {
    EXPECT_EQ(connection_.tableNames(),
              (std::vector<std::string>{"articoli", "Clienti", "v_clienti"}));
    EXPECT_EQ(connection_.tableNames(true),
              (std::vector<std::string>{"articoli", "Clienti", "sqlite_master", "sqlite_sequence",
                                        "v_clienti"}));
}

TEST_F(SqliteTest, FieldNamesKeepTheTableOrder) {
    std::vector<std::string> expected{"id", "nome", "citta", "nato"};
    EXPECT_EQ(connection_.fieldNames("Clienti"), expected);
    // Field lookup ignores case, so "clienti" finds Clienti. A view answers like a table, and an
    // unknown name raises DataError rather than giving an empty list.
    EXPECT_EQ(connection_.fieldNames("clienti"), expected);
    EXPECT_EQ(connection_.fieldNames("v_clienti"), std::vector<std::string>{"nome"});
    EXPECT_THROW(connection_.fieldNames("nessuna"), DataError);
}

// The parser must skip ':citta' inside single quotes, ':commento' after "--" up to the end of the
// line, and ':altro' inside a block comment. That leaves one parameter, stored without its colon.
TEST_F(SqliteTest, ParametersInQuotesAndCommentsAreNotParameters) {
    Query query(&connection_);
    query.setSql(
        "SELECT nome, ':citta' AS testo FROM Clienti -- :commento\n"
        "WHERE citta = :citta /* :altro */ AND nome <> ':citta' ORDER BY nome");
    ASSERT_EQ(query.parameters().size(), 1u);
    EXPECT_EQ(query.parameters()[0].name, "citta");
    // A parameter with no value stops open() with a DataError that names the parameter with its
    // colon.
    try {
        query.open();
        FAIL() << "opened without a value";
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "Nessun valore per il parametro :citta");
    }
    // Setting "CITTA" fills "citta", so parameter names match without regard to case. Two rows are
    // in Roma, and field 1 of the first row is the quoted literal, passed through unchanged.
    query.setParameter("CITTA", Value("Roma"));
    auto result = query.open();
    ASSERT_EQ(result->recordCount(), 2);
    EXPECT_EQ(result->name(), "query");
    EXPECT_EQ(result->field(0).asString(), "Rossi");
    EXPECT_EQ(result->field(1).asString(), ":citta");
    EXPECT_THROW(query.setParameter("nessuno", Value(1)), DataError);
    // Values survive a new text that keeps the name.
    query.setSql("SELECT count(*) FROM Clienti WHERE citta = :citta OR nome = :nome");
    query.setParameter("nome", Value("Bianchi"));
    EXPECT_EQ(query.open()->field(0).asInteger(), 3);
}

TEST_F(SqliteTest, ParameterValuesOfEveryKind) {
    exec("CREATE TABLE valori (n INTEGER, r REAL, b BOOLEAN, d DATE, x BLOB, t TEXT)");
    std::vector<Parameter> params{{"n", Value(42)},
                                  {"r", Value(2.5)},
                                  {"b", Value(true)},
                                  {"d", Value(encodeDate(2024, 2, 29))},
                                  {"x", Value(Bytes{std::string("\0\1", 2)})},
                                  {"t", Value::null()}};
    // Each Value kind is bound in one insert, and execute reports the one changed row. The raw
    // read shows how each kind is stored: the boolean as 1, the date as ISO text (a leap day), the
    // bytes with their embedded zero byte intact (hex 0001), and the null as a real SQL NULL, so
    // typeof gives 'null'.
    EXPECT_EQ(connection_.execute("INSERT INTO valori VALUES (:n, :r, :b, :d, :x, :t)", params), 1);
    EXPECT_EQ(scalar("SELECT n || '|' || r || '|' || b || '|' || d || '|' || hex(x) || '|' || "
                     "typeof(t) FROM valori"),
              "42|2.5|1|2024-02-29|0001|null");
}

TEST_F(SqliteTest, KindsComeFromDeclaredTypes) {
    // The first row holds values that match the declared types. The second row stores other SQLite
    // storage classes in the same columns, so conversion can be checked.
    exec(
        "CREATE TABLE tipi (d DATE, dt DATETIME, t TIME, b BOOLEAN, m MEMO, v VARCHAR(12), "
        "i INTEGER, r REAL, n NUMERIC(10,2), c CURRENCY, x BLOB, g IMAGE, u TEXT);"
        "INSERT INTO tipi VALUES ('2024-03-01', '2024-03-01 14:30:15.250', '08:15:00', 1, "
        "'lungo', 'corto', 7, 1.5, 12.5, 3.5, x'00ff', x'01', 'testo');"
        "INSERT INTO tipi VALUES ('non una data', 2460370.5, 1709300000, 'true', NULL, NULL, "
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL);");
    // n2 is a window-function column with no declared type; the table below expects it to read as
    // LargeInt. TEXT without a size gives String, as VARCHAR(12) does.
    auto result = connection_.openQuery("SELECT tipi.*, count(*) OVER () AS n2 FROM tipi");
    const std::pair<const char*, FieldKind> kinds[] = {
        {"d", FieldKind::Date},     {"dt", FieldKind::DateTime}, {"t", FieldKind::Time},
        {"b", FieldKind::Boolean},  {"m", FieldKind::Memo},      {"v", FieldKind::String},
        {"i", FieldKind::Integer},  {"r", FieldKind::Float},     {"n", FieldKind::BCD},
        {"c", FieldKind::Currency}, {"x", FieldKind::Blob},      {"g", FieldKind::Graphic},
        {"u", FieldKind::String},   {"n2", FieldKind::LargeInt},
    };
    for (const auto& [name, kind] : kinds) {
        Field* field = result->findField(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->kind(), kind) << name;
    }
    // The size comes from the length in VARCHAR(12); TEXT has none.
    EXPECT_EQ(result->findField("v")->size(), 12);
    // A decimal keeps its declared scale.
    EXPECT_EQ(result->findField("n")->displayTextIn(FormatSettings::italian()), "12,50");
    EXPECT_EQ(result->findField("d")->asDateTime(), encodeDate(2024, 3, 1));
    DateTime stamp = result->findField("dt")->asDateTime();
    // The fractional seconds ".250" become millisecond 250.
    EXPECT_EQ(decodeTime(stamp).millisecond, 250);
    EXPECT_EQ(decodeTime(stamp).minute, 30);
    // A TIME value becomes a fraction of a day with no date part: 8:15 is 495 minutes, and
    // 495/1440 = 0.34375.
    EXPECT_NEAR(result->findField("t")->asDateTime().days, (8 * 60 + 15) / 1440.0, 1e-9);
    EXPECT_TRUE(result->findField("b")->asBoolean());
    EXPECT_EQ(result->findField("x")->asBytes(), std::string("\0\xff", 2));
    result->next();
    // Text that is no date is kept as it was; numbers follow SQLite's conventions.
    EXPECT_EQ(result->findField("d")->asString(), "non una data");
    EXPECT_EQ(result->findField("dt")->asDateTime(), encodeDate(2024, 3, 1));
    EXPECT_EQ(decodeDate(result->findField("t")->asDateTime()).year, 2024);
    EXPECT_TRUE(result->findField("b")->asBoolean());
    EXPECT_TRUE(result->findField("m")->isNull());
}

// open() on an INSERT runs the statement before it reports that there is no result set. So after
// the exception the row is already in the table, and execute() adds a second one.
TEST_F(SqliteTest, StatementWithoutRowsRunsThenFails) {
    Query query(&connection_);
    query.setSql("INSERT INTO articoli VALUES (:codice, 1)");
    query.setParameter("codice", Value("A1"));
    try {
        query.open();
        FAIL() << "no error";
    } catch (const NoResultSetError& e) {
        EXPECT_STREQ(e.what(), "CommandText does not return a result set");
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM articoli WHERE codice = 'A1'"), "1");
    EXPECT_EQ(query.execute(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM articoli"), "2");
}

TEST_F(SqliteTest, ExecuteCountsTheRowsEachStatementChanged) {
    // The total sums the rows each statement changed. The first UPDATE matches 2 rows even though
    // the values stay the same. CREATE and SELECT add 0, the DELETE adds 1, and "WHERE 0" adds 0,
    // so the total is 3.
    EXPECT_EQ(connection_.execute("UPDATE Clienti SET citta = 'Roma' WHERE citta = 'Roma';"
                                  "CREATE TABLE altro (x);"
                                  "SELECT * FROM Clienti;"
                                  "DELETE FROM Clienti WHERE id = 2;"
                                  "UPDATE Clienti SET nome = nome WHERE 0"),
              3);
    EXPECT_EQ(scalar("SELECT count(*) FROM Clienti"), "2");
}

TEST_F(SqliteTest, RunsEarlierStatementsAndShowsTheLastResult) {
    // The INSERT runs first and the comment line is skipped. The text ends with a newline after
    // the last semicolon, and the result must still be the SELECT's rows, not an empty statement.
    auto result = connection_.openQuery(
        "INSERT INTO articoli VALUES ('B', 2);\n-- then\nSELECT codice, prezzo FROM articoli;\n");
    ASSERT_EQ(result->recordCount(), 1);
    EXPECT_EQ(result->field(0).asString(), "B");
}

TEST_F(SqliteTest, EmptyResultHasFieldsAndNoRows) {
    // With no rows, the result still carries its two fields, with kinds taken from the declared
    // types (nato is DATE), and it is at eof at once.
    auto result = connection_.openQuery("SELECT nome, nato FROM Clienti WHERE 0");
    EXPECT_EQ(result->recordCount(), 0);
    EXPECT_EQ(result->fieldCount(), 2);
    EXPECT_EQ(result->field(1).kind(), FieldKind::Date);
    EXPECT_TRUE(result->eof());
}

TEST_F(SqliteTest, DuplicateColumnNamesAreNumbered) {
    // The second "nome" becomes nome_2, not nome_1, because the third column already carries the
    // name nome_1.
    auto result = connection_.openQuery(
        "SELECT a.nome, b.nome, 1 AS nome_1 FROM Clienti a, Clienti b LIMIT 1");
    EXPECT_EQ(result->field(0).name(), "nome");
    EXPECT_EQ(result->field(1).name(), "nome_2");
    EXPECT_EQ(result->field(2).name(), "nome_1");
}

TEST_F(SqliteTest, BookmarksReturnToTheirRecord) {
    auto result = connection_.openQuery("SELECT nome FROM Clienti ORDER BY id");
    // After one next() the cursor is on Bianchi (id 2). The bookmark must bring it back there even
    // after moving to the last row.
    result->next();
    Dataset::Bookmark mark = result->bookmark();
    result->last();
    EXPECT_EQ(result->field(0).asString(), "Verdi");
    result->gotoBookmark(mark);
    EXPECT_EQ(result->field(0).asString(), "Bianchi");
}

TEST_F(SqliteTest, ErrorsCarryTheDatabaseMessage) {
    try {
        connection_.openQuery("SELECT * FROM nessuna");
        FAIL() << "no error";
    } catch (const DataError& e) {
        // The SQLite message is passed through unchanged, with no prefix added.
        EXPECT_STREQ(e.what(), "no such table: nessuna");
    }
}

TEST_F(SqliteTest, MissingFileIsAnErrorAndIsNotCreated) {
    std::string missing = (dir_ / "manca.db").string();
    // sqlite3_open would create a missing file. Here the Connection must refuse instead: it
    // throws, leaves no file on disk and stays closed.
    Connection other("Provider=SQLite;Data Source=" + missing);
    EXPECT_THROW(other.open(), DataError);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(other.isOpen());
}

TEST_F(SqliteTest, ReadModeRefusesWrites) {
    // ";Mode=Read" is added to the connection string. Reads still work, the DELETE throws, and the
    // raw count shows all three rows are still there.
    Connection reader(connectionString() + ";Mode=Read");
    reader.open();
    EXPECT_EQ(reader.openQuery("SELECT count(*) FROM Clienti")->field(0).asInteger(), 3);
    EXPECT_THROW(reader.execute("DELETE FROM Clienti"), DataError);
    EXPECT_EQ(scalar("SELECT count(*) FROM Clienti"), "3");
}

TEST_F(SqliteTest, ClosedConnectionRefusesWork) {
    // Once closed, the connection refuses catalogue calls with a DataError. It can then be opened
    // again, and it reports the backend named by Provider.
    connection_.close();
    EXPECT_FALSE(connection_.isOpen());
    EXPECT_THROW(connection_.tableNames(), DataError);
    connection_.open();
    EXPECT_EQ(connection_.backend(), Backend::SQLite);
}

// The handle has no locking of its own: the session must keep a reader and a
// writer on two threads from stepping on each other.
TEST_F(SqliteTest, TwoThreadsShareOneConnection) {
    // Row i has prezzo i, so after count rows the sum is 0+1+…+(count−1) = count·(count−1)/2; for
    // example, 4 rows sum to 6. A torn read would break this equality.
    constexpr int kRows = 300;
    // The flag is atomic because the writer thread clears it while the main thread reads it.
    std::atomic<bool> writing{true};
    std::string writerError, readerError;
    std::thread writer([&] {
        try {
            for (int i = 0; i < kRows; ++i)
                connection_.execute("INSERT INTO articoli VALUES ('a" + std::to_string(i) + "', " +
                                    std::to_string(i) + ")");
        } catch (const std::exception& e) {
            writerError = e.what();
        }
        writing = false;
    });
    long long seen = 0;
    try {
        while (writing) {
            auto result = connection_.openQuery("SELECT count(*), sum(prezzo) FROM articoli");
            const long long count = result->field(0).asInteger();
            // Rows are only ever added, so each count the reader sees is at least the one before.
            EXPECT_GE(count, seen);
            // Every row the reader sees is whole: the sum matches the count.
            if (count > 0) {
                EXPECT_EQ(result->field(1).asInteger(), count * (count - 1) / 2);
            }
            seen = count;
            std::this_thread::yield();  // the lock is not fair: let the writer in
        }
    } catch (const std::exception& e) {
        readerError = e.what();
    }
    // The thread is joined before its error string is read, so the string written on the writer
    // thread is visible here.
    writer.join();
    EXPECT_EQ(writerError, "");
    EXPECT_EQ(readerError, "");
    // All 300 inserts must have landed in the end.
    EXPECT_EQ(scalar("SELECT count(*) FROM articoli"), std::to_string(kRows));
}

TEST(FileDataSeamTest, KindsWithoutAReaderFailClearly) {
    // The connection string names a file format for which no reader exists. open() must fail with
    // a message that names that format, and the connection must stay closed.
    Connection connection(
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/tmp/vendite.wk3;Extended Properties=Lotus "
        "WK3;");
    try {
        connection.open();
        FAIL() << "opened";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Lotus"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(connection.isOpen());
}

}  // namespace
}  // namespace quarnel
