// ODBC through unixODBC with the SQLite ODBC driver on a real file, the
// driver named by a temporary odbcinst.ini and by its path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/connection.h"
#include "data/data_error.h"
#include "data/query.h"
#include "server_backends.h"
#include "sqlite_fixture.h"

namespace quarnel {
namespace {

// Built on SqliteFileTest, whose dir_, path_, exec and scalar the tests use. The driver is
// registered under the name "Quarnel SQLite3" in dir_ before any connection opens.
class OdbcTest : public SqliteFileTest {
protected:
    void SetUp() override {
        SqliteFileTest::SetUp();
        driver_ = odbcDriverPath("libsqlite3odbc.so");
        // An empty path means the driver library was not found.
        if (driver_.empty())
            GTEST_SKIP() << "libsqliteodbc is not installed: no ODBC driver to test with";
        registerOdbcDriver(dir_.string(), "Quarnel SQLite3", driver_);
        exec(
            "CREATE TABLE clienti (id INTEGER PRIMARY KEY, nome VARCHAR(40), nato DATE);"
            "INSERT INTO clienti VALUES (1, 'Rossi', '1970-01-31'), (2, 'Bianchi', NULL);");
    }
    std::string driver_;
};

TEST_F(OdbcTest, ReadsThroughANamedDriver) {
    // The driver is named in braces by the name registered in SetUp.
    Connection connection("Provider=MSDASQL;Driver={Quarnel SQLite3};Database=" + path_);
    connection.open();
    EXPECT_EQ(connection.backend(), Backend::ODBC);
    auto tables = connection.tableNames();
    EXPECT_NE(std::find(tables.begin(), tables.end(), "clienti"), tables.end());
    EXPECT_EQ(connection.fieldNames("clienti"), (std::vector<std::string>{"id", "nome", "nato"}));
    Query query(&connection);
    // ':x' sits inside a quoted literal, so only :nome is bound and only the Rossi row matches.
    query.setSql("SELECT id, nome, nato FROM clienti WHERE nome = :nome OR ':x' = nome");
    query.setParameter("nome", Value("Rossi"));
    auto result = query.open();
    ASSERT_EQ(result->recordCount(), 1);
    EXPECT_EQ(result->findField("nome")->asString(), "Rossi");
    EXPECT_EQ(result->findField("nato")->kind(), FieldKind::Date);
    EXPECT_EQ(result->findField("nato")->asDateTime(), encodeDate(1970, 1, 31));
}

TEST_F(OdbcTest, ReadsThroughADataSourceName) {
    // The data source is defined in an odbc.ini in the same temporary directory and points at the
    // driver registered in SetUp.
    std::ofstream(dir_ / "odbc.ini")
        << "[quarnel-vendite]\nDriver=Quarnel SQLite3\nDatabase=" << path_ << "\n";
    Connection connection("Provider=MSDASQL.1;DSN=quarnel-vendite;User ID=u");
    connection.open();
    EXPECT_EQ(connection.backend(), Backend::ODBC);
    auto result = connection.openQuery("SELECT nome FROM clienti ORDER BY id");
    ASSERT_EQ(result->recordCount(), 2);
    EXPECT_EQ(result->findField("nome")->asString(), "Rossi");
}

TEST_F(OdbcTest, DriverByPathAndStatementsWithoutRows) {
    Connection connection("Driver=" + driver_ + ";Database=" + path_);
    connection.open();
    // The INSERT still runs before the throw: scalar then finds Verdi.
    EXPECT_THROW(connection.openQuery("INSERT INTO clienti (id, nome) VALUES (3, 'Verdi')"),
                 NoResultSetError);
    EXPECT_EQ(scalar("SELECT nome FROM clienti WHERE id = 3"), "Verdi");
    // execute returns the number of rows changed, here the single row with id 3.
    EXPECT_EQ(connection.execute("UPDATE clienti SET nome = :n WHERE id = :id",
                                 {{"n", Value("Verdi 2")}, {"id", Value(3)}}),
              1);
    EXPECT_EQ(scalar("SELECT nome FROM clienti WHERE id = 3"), "Verdi 2");
}

TEST_F(OdbcTest, ResultIsEditableOnlyWhenTheDriverNamesTheTable) {
    Connection connection("Driver=" + driver_ + ";Database=" + path_);
    connection.open();
    auto result = connection.openQuery("SELECT id, nome FROM clienti ORDER BY id");
    // Either outcome passes: a read-only result must give a reason, and an editable one must write
    // through to the file.
    if (!result->canModify()) {
        EXPECT_FALSE(result->readOnlyReason().empty());
        return;
    }
    result->edit();
    result->findField("nome")->setValue(Value("Rossi & C."));
    result->post();
    EXPECT_EQ(scalar("SELECT nome FROM clienti WHERE id = 1"), "Rossi & C.");
}

TEST_F(OdbcTest, UnknownDataSourceFailsWithoutPrompt) {
    Connection connection("DSN=quarnel-nessun-dsn;UID=u;PWD=Segreto99");
    try {
        connection.open();
        FAIL() << "opened";
    } catch (const DataError& e) {
        // The password from the connection string must not appear in the error text.
        EXPECT_EQ(std::string(e.what()).find("Segreto99"), std::string::npos);
    }
}

}  // namespace
}  // namespace quarnel
