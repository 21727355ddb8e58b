// The catalogue on data.db: the schema it creates, the statements S1-S8 and
// the edge cases of the catalogue store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "catalog_fixture.h"
#include "core/error.h"
#include "data/catalog/catalog_schema.h"
#include "data/catalog/sqlite_catalog_store.h"

namespace quarnel::test {

namespace {

// Reads one field from every row of the set as text, in the set's own order. It moves the set's
// cursor and leaves it at eof. On qfiles, each move also reloads the queries and models that
// depend on it. On an empty set the loop body never runs and the vector stays empty, since first()
// leaves such a set at eof, as the empty-catalogue test expects.
std::vector<std::string> column(CatalogRowSet& rows, const char* field) {
    std::vector<std::string> values;
    for (rows.first(); !rows.eof(); rows.next()) values.push_back(rows.text(field));
    return values;
}

}  // namespace

// Each table's stored create statement must equal the schema text character for character. Only
// then does a catalogue made here have exactly the layout that catalogTables() describes.
TEST_F(CatalogTest, MissingCatalogueIsCreatedWithTheSchemaAndIsEmpty) {
    for (const CatalogTable& table : catalogTables()) {
        EXPECT_EQ(rawScalar(dataDb(), "select sql from sqlite_master where name='" +
                                          std::string(table.name) + "'"),
                  table.createSql);
    }
    // It holds connection strings with passwords, and so do its write-ahead
    // log and shared-memory index, which exist while a program reads it.
    sqlite3* reader = nullptr;
    // A second, independent connection starts a read transaction and keeps it open until the
    // COMMIT below. The permission checks therefore run while that reader still holds the
    // database.
    ASSERT_EQ(sqlite3_open(dataDb().c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM manager;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // The empty suffix checks data.db itself. Masking with perms::all ignores the special bits.
    // The rest must be exactly owner read and write: no execute bit, and nothing for group or
    // others.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path file = dataDb().string() + suffix;
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << file;
    }
    // The reader's results are ignored. It is closed before the catalogue under test is used, so
    // no extra connection stays open for the rest of the test.
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_TRUE(catalog_.groups().empty());
    // On an empty catalogue no group exists, so even a picker's placeholder text makes applyGroup
    // report false.
    EXPECT_FALSE(catalog_.applyGroup("Seleziona o scrivi nuovo gruppo"));
    // Each dependent row set is open even with nothing to show: zero records and already at eof.
    for (CatalogRowSet* rows : {&catalog_.qfiles(), &catalog_.qquery(), &catalog_.qmodel()}) {
        EXPECT_TRUE(rows->isOpen()) << rows->name();
        EXPECT_EQ(rows->recordCount(), 0) << rows->name();
        EXPECT_TRUE(rows->eof());
    }
    // With no current database row, the queries statement keeps its :id parameter and binds it to
    // the 64-bit integer 0.
    EXPECT_EQ(catalog_.qquery().statement().text, "select * from query\nwhere id_manager=:id");
    EXPECT_EQ(catalog_.qquery().statement().params.at(0).second, Value(0LL));
}

TEST_F(CatalogTest, ExistingCatalogueIsOpenedAsItIs) {
    // This row is written straight into the file, outside any Catalog. The second Catalog must
    // read it and must not recreate or add tables.
    rawExec(dataDb(),
            "insert into manager (query_list_name, query_name, attivo) values ('G', 'x', 1)");
    Catalog other;
    other.openHome(home_);
    EXPECT_EQ(other.groups(), std::vector<std::string>{"G"});
    EXPECT_EQ(rawScalar(dataDb(), "select count(*) from sqlite_master"),
              "4");  // 3 + sqlite_sequence
}

TEST_F(CatalogTest, GroupNamesWithQuotesAreStoredAndFoundAgain) {
    // Each name contains single quotes, a pair of quotes, an injection-shaped string or double
    // quotes. The group reaches SQL only as the :group parameter, so each name can only ever match
    // itself.
    for (const std::string group : {"Dell'Orto", "''", "x' or '1'='1", "Città \"vecchia\""}) {
        SCOPED_TRACE(group);
        addDatabase(group, "db di " + group);
        EXPECT_TRUE(catalog_.applyGroup(group));
        // Each group here holds exactly one database, so the group search finds exactly one row.
        EXPECT_EQ(catalog_.qcercalista().recordCount(), 1);
        EXPECT_EQ(column(catalog_.qfiles(), "query_name"),
                  std::vector<std::string>{"db di " + group});
        // The sorted reload takes the same quoted group as a parameter. It still finds the single
        // row.
        catalog_.openDatabasesSorted(group, "query_name", SortDirection::Descending);
        EXPECT_EQ(catalog_.qfiles().recordCount(), 1);
    }
    // Names come back sorted without regard to case. The leading quote of "''" sorts before any
    // letter, then "Città", "Dell'Orto" and "x' or …".
    EXPECT_EQ(catalog_.groups(),
              (std::vector<std::string>{"''", "Città \"vecchia\"", "Dell'Orto", "x' or '1'='1"}));
    // "x" is only a prefix of a stored name, and only exact names match, so no group is applied.
    EXPECT_FALSE(catalog_.applyGroup("x"));
}

TEST_F(CatalogTest, GroupsAreDistinctSortedWithoutCaseAndSkipNull) {
    // The repeated "beta" collapses into one entry. "Beta" differs in case, so it stays as a
    // separate group.
    for (const char* group : {"beta", "Alfa", "beta", "gamma", "Beta"}) addDatabase(group, "d");
    // This row has no query_list_name, so its group is null.
    rawExec(dataDb(), "insert into manager (query_name) values ('senza gruppo')");
    EXPECT_EQ(catalog_.groups(), (std::vector<std::string>{"Alfa", "Beta", "beta", "gamma"}));
    // The distinct values are Alfa, beta, gamma, Beta and null, which gives 5 rows. groups() drops
    // the null and returns 4.
    EXPECT_EQ(catalog_.qliste().recordCount(), 5);  // S1 itself also yields the null
}

TEST_F(CatalogTest, RecordCountsAreExact) {
    // The recursive CTE makes i = 1..1500. Every third i (3, 6, …, 1500) goes to 'tre', which is
    // 500 rows. The other 1000 rows go to 'altri'.
    rawExec(dataDb(),
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
            "insert into manager (query_list_name, query_name, attivo) "
            "select case when i % 3 = 0 then 'tre' else 'altri' end, 'db' || i, 1 from n");
    catalog_.openDatabases("tre");
    EXPECT_EQ(catalog_.qfiles().recordCount(), 500);
    catalog_.findGroup("altri");
    EXPECT_EQ(catalog_.qcercalista().recordCount(), 1000);
    catalog_.openGroupList();
    // Only 'tre' and 'altri' exist, so the group list has two rows.
    EXPECT_EQ(catalog_.qliste().recordCount(), 2);
    // The unsorted statement returns rows in insertion order here. The last of the 500 rows has
    // zero-based index 499 and holds db1500, because 1500 % 3 == 0.
    catalog_.qfiles().last();
    EXPECT_EQ(catalog_.qfiles().recordIndex(), 499);
    EXPECT_EQ(catalog_.qfiles().text("query_name"), "db1500");
}

// Moving on qfiles reloads qquery for the current database. Moving on qquery reloads qmodel for
// the current query.
TEST_F(CatalogTest, ScrollingTheDatabasesLoadsTheirQueriesAndModels) {
    const std::int64_t first = addDatabase("G", "prima");
    const std::int64_t second = addDatabase("G", "seconda");
    const std::int64_t q1 = addQuery(first, "zeta");
    addQuery(first, "alfa");
    const std::int64_t q3 = addQuery(second, "unica");
    addModel(q1, "modello zeta");
    addModel(q3, "modello unica 1");
    addModel(q3, "modello unica 2");

    ASSERT_TRUE(catalog_.applyGroup("G"));
    // After applyGroup, the first database inserted is current, and its queries are already
    // loaded.
    EXPECT_EQ(catalog_.qfiles().text("query_name"), "prima");
    // The queries come back ordered by name, "alfa" before "zeta", even though they were inserted
    // the other way round.
    EXPECT_EQ(column(catalog_.qquery(), "query_name"), (std::vector<std::string>{"alfa", "zeta"}));
    // Moving to "zeta" reloads qmodel, which then shows only that query's single model.
    catalog_.qquery().last();
    EXPECT_EQ(column(catalog_.qmodel(), "model_name"), std::vector<std::string>{"modello zeta"});

    // Moving to "seconda" rebinds the queries' :id to that row's id. The first reloaded query,
    // "unica", then brings its two models.
    catalog_.qfiles().next();
    EXPECT_EQ(catalog_.qquery().statement().params.at(0).second,
              Value(static_cast<long long>(second)));
    EXPECT_EQ(column(catalog_.qquery(), "query_name"), std::vector<std::string>{"unica"});
    EXPECT_EQ(catalog_.qmodel().recordCount(), 2);
    EXPECT_EQ(catalog_.qmodel().statement().text, "select * from printmodel\nwhere id_query=:id");

    // Moving back to "prima" reloads its two queries.
    catalog_.qfiles().prior();
    EXPECT_EQ(catalog_.qquery().recordCount(), 2);
    // locate() also makes the found row current, so the queries follow it.
    ASSERT_TRUE(catalog_.qfiles().locate("query_name", Value("seconda")));
    EXPECT_EQ(catalog_.qquery().text("query_name"), "unica");
}

TEST_F(CatalogTest, ANewDatabaseRowHasNoIdAndShowsNoQueries) {
    const std::int64_t id = addDatabase("G", "esistente");
    addQuery(id, "q");
    // An orphan query with id_manager 0 shows which id the queries set uses while a new database
    // row has none.
    rawExec(dataDb(), "insert into query (id_manager, query_name) values (0, 'orfana')");
    ASSERT_TRUE(catalog_.applyGroup("G"));
    ASSERT_EQ(catalog_.qquery().recordCount(), 1);

    // The appended row is in Insert state and has no id yet. The queries are requeried with :id
    // bound to 0, so only the orphan shows instead of the queries of the row left behind.
    catalog_.qfiles().append();
    EXPECT_EQ(catalog_.qfiles().state(), RowSetState::Insert);
    EXPECT_FALSE(catalog_.qfiles().id().has_value());
    EXPECT_EQ(catalog_.qquery().statement().text, "select * from query\nwhere id_manager=:id");
    EXPECT_EQ(catalog_.qquery().statement().params.at(0).second, Value(0LL));
    EXPECT_EQ(column(catalog_.qquery(), "query_name"), std::vector<std::string>{"orfana"});

    catalog_.qfiles().cancel();  // back on the stored row, with its queries
    // The cancelled row was never stored, so only the original row remains.
    EXPECT_EQ(catalog_.qfiles().recordCount(), 1);
    EXPECT_EQ(column(catalog_.qquery(), "query_name"), std::vector<std::string>{"q"});
}

TEST_F(CatalogTest, RemovingADatabaseLeavesItsQueriesAndModels) {
    const std::int64_t keep = addDatabase("G", "resta");
    const std::int64_t gone = addDatabase("G", "via");
    addModel(addQuery(gone, "q1"), "m1");
    addModel(addQuery(gone, "q2"), "m2");
    addQuery(keep, "qk");

    ASSERT_TRUE(catalog_.applyGroup("G"));
    ASSERT_TRUE(catalog_.qfiles().locate("query_name", Value("via")));
    // Only the manager row is deleted. Its query and printmodel rows stay and keep pointing at the
    // removed id.
    catalog_.qfiles().deleteRecord();
    EXPECT_EQ(catalog_.qfiles().recordCount(), 1);
    // After the deletion the queries reload for "resta", so they show only "qk".
    EXPECT_EQ(catalog_.qfiles().text("query_name"), "resta");  // the next row becomes current
    EXPECT_EQ(column(catalog_.qquery(), "query_name"), std::vector<std::string>{"qk"});
    EXPECT_EQ(rawScalar(dataDb(), "select count(*) from manager"), "1");
    EXPECT_EQ(
        rawScalar(dataDb(), "select count(*) from query where id_manager=" + std::to_string(gone)),
        "2");
    EXPECT_EQ(rawScalar(dataDb(), "select count(*) from printmodel"), "2");

    catalog_.qquery().deleteRecord();  // a query's print models stay too
    // Deleting "qk" leaves q1 and q2 of the removed database. Both print models remain.
    EXPECT_EQ(rawScalar(dataDb(), "select count(*) from query"), "2");
}

TEST_F(CatalogTest, SortingTakesOnlyCatalogueFieldsAndBothDirections) {
    for (const char* name : {"b", "c", "a"}) addDatabase("G", name);
    catalog_.openDatabasesSorted("G", "query_name", SortDirection::Descending);
    EXPECT_EQ(column(catalog_.qfiles(), "query_name"), (std::vector<std::string>{"c", "b", "a"}));
    // An identifier and a direction cannot be bound as SQL parameters, so the checked field name
    // and DESC are written into the statement text. The group stays a parameter.
    EXPECT_EQ(catalog_.qfiles().statement().text,
              "select * from manager where query_list_name=:group order by query_name DESC");
    catalog_.openDatabasesSorted("G", "query_name", SortDirection::Ascending);
    EXPECT_EQ(column(catalog_.qfiles(), "query_name"), (std::vector<std::string>{"a", "b", "c"}));

    // Each of these fields must be refused before any SQL runs: a name with a second statement
    // appended, an unknown column, a column of another table (model_name is in printmodel) and an
    // empty string.
    for (const char* field : {"query_name; drop table manager", "nome", "model_name", ""}) {
        EXPECT_THROW(catalog_.openDatabasesSorted("G", field, SortDirection::Ascending), Error)
            << field;
        EXPECT_THROW(catalog_.openQueriesSorted(field, SortDirection::Ascending), Error) << field;
    }
    // All three rows are still there, so none of the refused field texts reached the database.
    EXPECT_EQ(rawScalar(dataDb(), "select count(*) from manager"), "3");
}

TEST_F(CatalogTest, ARefusedPostKeepsTheRowInProgress) {
    // The trigger aborts any insert of a database named 'boom' and gives SQLite a message to
    // report.
    rawExec(dataDb(),
            "create trigger no_boom before insert on manager when new.query_name = 'boom' "
            "begin select raise(abort, 'nome rifiutato'); end");
    catalog_.openDatabases("G");
    catalog_.qfiles().append();
    catalog_.qfiles().setValue("query_list_name", Value("G"));
    catalog_.qfiles().setValue("query_name", Value("boom"));
    // The inner catch checks that the Error carries the trigger's message. It then rethrows, so
    // EXPECT_THROW still sees an Error.
    EXPECT_THROW(
        {
            try {
                catalog_.qfiles().post();
            } catch (const Error& error) {
                EXPECT_NE(std::string(error.what()).find("nome rifiutato"), std::string::npos);
                throw;
            }
        },
        Error);
    // A refused post leaves the row in Insert state with its values kept. The same row can be
    // corrected and posted again.
    EXPECT_EQ(catalog_.qfiles().state(), RowSetState::Insert);
    EXPECT_EQ(catalog_.qfiles().text("query_name"), "boom");
    catalog_.qfiles().setValue("query_name", Value("buono"));
    catalog_.qfiles().post();
    EXPECT_EQ(catalog_.qfiles().state(), RowSetState::Browse);
    EXPECT_EQ(rawScalar(dataDb(), "select query_name from manager"), "buono");
}

TEST_F(CatalogTest, EditStoresOnlyChangedFieldsAndKeepsTypes) {
    const std::int64_t id = addDatabase("G", "db");
    // Two catalogues open the same row. Each one edits a different field.
    Catalog other;
    other.openHome(home_);
    other.applyGroup("G");
    catalog_.applyGroup("G");

    catalog_.qfiles().edit();
    catalog_.qfiles().setValue("attivo", Value(false));  // "Disattiva"
    catalog_.qfiles().post();
    other.qfiles().edit();
    // This post sends only query_name. The attivo field written just before by the first catalogue
    // therefore keeps false.
    other.qfiles().setValue("query_name", Value("rinominato"));
    other.qfiles().post();

    catalog_.applyGroup("G");
    EXPECT_EQ(catalog_.qfiles().value("attivo"), Value(false));
    EXPECT_EQ(catalog_.qfiles().text("query_name"), "rinominato");
    EXPECT_EQ(catalog_.qfiles().id(), id);
    // typeof joined with the value shows that false was stored as the integer 0. It was not stored
    // as text or as a real.
    EXPECT_EQ(rawScalar(dataDb(), "select typeof(attivo) || attivo from manager"), "integer0");
}

TEST_F(CatalogTest, MovingStoresTheRowBeingEdited) {
    addDatabase("G", "a");
    addDatabase("G", "b");
    catalog_.applyGroup("G");
    catalog_.qfiles().edit();
    catalog_.qfiles().setValue("ado_conn", Value("DSN=nuovo"));
    // Moving away while in edit posts the pending change before the cursor moves. The raw read
    // below checks that.
    catalog_.qfiles().next();
    EXPECT_EQ(rawScalar(dataDb(), "select ado_conn from manager where query_name='a'"),
              "DSN=nuovo");
}

TEST_F(CatalogTest, ReadOnlyRowSetsRefuseChanges) {
    // The group list is read-only, so append throws.
    catalog_.openGroupList();
    EXPECT_THROW(catalog_.qliste().append(), Error);
    // After close(), the catalogue refuses to open any row set.
    catalog_.close();
    EXPECT_THROW(catalog_.openDatabases("G"), Error);
}

TEST(SqliteCatalogStore, RefusesAMissingFolderAndAFileThatIsNoDatabase) {
    // There is no folder to create the file in, so the constructor throws.
    EXPECT_THROW(SqliteCatalogStore("/nonexistent-quarnel/data.db"), Error);
    const std::filesystem::path dir = makeTempDir("quarnel-notdb-");
    {
        std::FILE* file = std::fopen((dir / "data.db").c_str(), "wb");
        // The file exists but holds plain text instead of a SQLite header, so opening it must
        // throw.
        std::fputs("questo non è un database SQLite, ma un file di testo qualsiasi.......", file);
        std::fclose(file);
    }
    EXPECT_THROW(SqliteCatalogStore(dir / "data.db"), Error);
    // EXPECT_THROW does not end the test, so the temporary folder is removed even when an
    // expectation fails.
    std::filesystem::remove_all(dir);
}

}  // namespace quarnel::test
