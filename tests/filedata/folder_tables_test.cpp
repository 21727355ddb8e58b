// Folders whose tables load when a statement first names them: opening reads
// no file, a file spoilt or gone after opening fails only its own table with
// a message naming it, an interrupted load is tried again, and Jet's
// "name#ext" reaches a text table too.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/data_error.h"
#include "data/filedata/folder_tables.h"
#include "data/filedata/table_loader.h"
#include "filedata_fixture.h"

namespace quarnel {
namespace {

class FolderTablesTest : public FileDataTest {
protected:
    std::string textString() const {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir_.string() +
               ";Extended Properties=\"text;HDR=YES\";FMT=Delimited;";
    }
};

TEST_F(FolderTablesTest, EachTableIsReadWhenFirstNamedAndAGoneFileSparesTheOthers) {
    write("clienti.csv", "id,nome\n1,Rossi\n");
    write("ordini.csv", "id,cliente\n7,1\n");
    write("vecchi.csv", "id\n1\n");
    Connection connection(textString());
    connection.open();
    // What the files hold when first queried counts, not what they held at the open.
    write("clienti.csv", "id,nome\n1,Rossi\n2,Bianchi\n");
    std::filesystem::remove(dir_ / "vecchi.csv");
    EXPECT_EQ(connection.tableNames(),
              (std::vector<std::string>{"clienti.csv", "ordini.csv", "vecchi.csv"}));
    EXPECT_EQ(rows(connection,
                   "SELECT o.id, c.nome FROM [ordini#csv] o JOIN [clienti.csv] c ON "
                   "c.id = o.cliente"),
              std::vector<std::string>{"7|Rossi"});
    EXPECT_EQ(rows(connection, "SELECT count(*) FROM [clienti#csv]"),
              std::vector<std::string>{"2"});
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            rows(connection, "SELECT * FROM [vecchi.csv]");
            FAIL() << "a file gone read";
        } catch (const DataError& error) {
            EXPECT_NE(std::string(error.what()).find("vecchi.csv"), std::string::npos)
                << error.what();
        }
    }
    EXPECT_EQ(connection.fieldNames("ordini.csv"), (std::vector<std::string>{"id", "cliente"}));
    // The aliases made on the way are no tables of their own.
    EXPECT_EQ(connection.tableNames(),
              (std::vector<std::string>{"clienti.csv", "ordini.csv", "vecchi.csv"}));
}

int tablesNamed(sqlite3* db, const char* name) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = ?1", -1, &stmt,
                       nullptr);
    sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
    sqlite3_step(stmt);
    const int count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
}

// A cancelled statement interrupts the load it started: that is no fault of
// the file, so the table is not left unreadable but loaded when next named.
TEST(FolderTablesLoad, AnInterruptedLoadIsTriedAgainWhenTheTableIsNextNamed) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    FolderTables folder(db);
    folder.add("/dati/numeri.csv", "numeri.csv", [](sqlite3* target) {
        TableLoader loader(target, "numeri.csv", {{"n", "INTEGER"}});
        for (int n = 1; n <= 3; ++n) {
            loader.setInteger(0, n);
            loader.endRow();
        }
        loader.finish();
    });
    // SQLite's progress handler stops statements as sqlite3_interrupt does.
    sqlite3_progress_handler(
        db, 1, [](void*) { return 1; }, nullptr);
    EXPECT_THROW(folder.loadNamedIn("SELECT * FROM [numeri.csv]"), LoadInterrupted);
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    EXPECT_EQ(tablesNamed(db, "numeri.csv"), 0);
    folder.loadNamedIn("SELECT * FROM [numeri.csv]");
    EXPECT_EQ(tablesNamed(db, "numeri.csv"), 1);
    sqlite3_close(db);
}

TEST(FolderTableNames, ATableIsNamedOnlyAsAWordOfItsOwn) {
    struct Case {
        const char* sql;
        const char* name;
        bool named;
    };
    const Case cases[] = {
        {"SELECT * FROM clienti", "CLIENTI", true},
        {"SELECT * FROM [vendite.csv] v", "vendite.csv", true},
        {"SELECT * FROM \"città\"", "città", true},
        {"SELECT * FROM clienti2", "clienti", false},
        {"SELECT * FROM vecchi_clienti", "clienti", false},
        {"SELECT * FROM cittàvecchia", "città", false},
        {"SELECT a FROM t", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(namesTable(c.sql, c.name), c.named) << c.sql;
}

}  // namespace
}  // namespace quarnel
