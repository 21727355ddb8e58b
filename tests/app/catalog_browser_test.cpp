// The main window's catalogue work without the window: groups, sorting with
// the shared direction, the active flag, removals and the editors' rows.
#include <gtest/gtest.h>

#include "workbench/catalog_browser.h"
#include "workbench/record_editing.h"
#include "workbench_fixture.h"

namespace quarnel {
namespace {

// Exercises CatalogBrowser and the editing helpers against a real catalogue in a temporary home.
// SetUp stores three databases under one group and one under a group whose name holds a quote,
// plus two queries of the first database. Each test applies a group, then drives sorting, the
// active flag, removals or the editors. It checks the lists the catalogue exposes and the rows
// left in its store. The names helper reads rows by index, so the current row never moves.
class CatalogBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalog.openHome(home.path());
        // Only the first database's id is kept, because the queries and models hang off it.
        vendite = test::addDatabase(catalog, "Vendite", "Alfa", "Provider=SQLite;Data Source=a.db");
        test::addDatabase(catalog, "Vendite", "Beta", "Provider=SQLite;Data Source=b.db");
        test::addDatabase(catalog, "Vendite", "Gamma", "Provider=SQLite;Data Source=c.db");
        test::addDatabase(catalog, "L'ufficio", "Delta", "Provider=SQLite;Data Source=d.db");
        test::addQuery(catalog, vendite, "Zeta", "select 1");
        // Added out of name order, so the sorted listing shows the order comes from sorting.
        test::addQuery(catalog, vendite, "Alfa clienti", "select 2");
    }

    // The names in list order, read without moving the cursor (a move of
    // qfiles would reload the queries).
    std::vector<std::string> names(CatalogRowSet& rows, const char* field = "query_name") {
        std::vector<std::string> out;
        for (std::int64_t i = 0; i < rows.recordCount(); ++i)
            out.push_back(rows.cell(i, rows.fieldIndex(field)).text());
        return out;
    }

    test::TempHome home;
    Catalog catalog;
    // Declared after catalog, which it takes by reference.
    CatalogBrowser browser{catalog};
    std::int64_t vendite = 0;
};

TEST_F(CatalogBrowserTest, ApplyingAGroupListsItsDatabasesAndTheFirstDatabasesQueriesByName) {
    browser.applyGroup("Vendite");
    EXPECT_TRUE(browser.groupKnown());
    // Databases are listed by name, and the queries listed are those of the first one.
    EXPECT_EQ(names(catalog.qfiles()), (std::vector<std::string>{"Alfa", "Beta", "Gamma"}));
    EXPECT_EQ(names(catalog.qquery()), (std::vector<std::string>{"Alfa clienti", "Zeta"}));

    // Typing letter by letter: unknown until the whole name matches.
    browser.applyGroup("Vend");
    EXPECT_FALSE(browser.groupKnown());
    // An unknown group empties both lists instead of keeping the previous group's rows.
    EXPECT_EQ(catalog.qfiles().recordCount(), 0);
    EXPECT_EQ(catalog.qquery().recordCount(), 0);

    browser.applyGroup("L'ufficio");  // a quote in the name
    EXPECT_TRUE(browser.groupKnown());
    EXPECT_EQ(names(catalog.qfiles()), (std::vector<std::string>{"Delta"}));
}

TEST_F(CatalogBrowserTest, FillingTheGroupBoxKeepsTheTextOrTakesTheFirstName) {
    browser.fillGroups();
    // Groups come sorted by name; with no text set, the first name is taken.
    EXPECT_EQ(browser.groupItems(), (std::vector<std::string>{"L'ufficio", "Vendite"}));
    EXPECT_EQ(browser.groupText(), "L'ufficio");

    browser.setGroupText("Vendite");
    browser.fillGroups();
    EXPECT_EQ(browser.groupText(), "Vendite");
    // Keeping a known text also loads that group's databases.
    EXPECT_EQ(catalog.qfiles().recordCount(), 3);
}

TEST_F(CatalogBrowserTest, NewGroupIsUnknownAndEmptyUntilADatabaseIsStoredUnderIt) {
    browser.newGroup();
    EXPECT_EQ(browser.groupText(), kNewGroupText);
    EXPECT_FALSE(browser.groupKnown());
    EXPECT_EQ(catalog.qfiles().recordCount(), 0);

    DatabaseEditing editing(catalog);
    editing.beginNew(browser.groupText());
    EXPECT_EQ(editing.fields().name, kNewDatabaseName);
    EXPECT_TRUE(editing.fields().active);
    EXPECT_FALSE(catalog.qfiles().id().has_value());  // a new row has no id yet
    editing.store({"Epsilon", true, "Provider=SQLite;Data Source=e.db"}, browser.groupText());
    browser.databaseStored();
    EXPECT_TRUE(browser.groupKnown());
    // Storing a database makes the new group the third entry.
    EXPECT_EQ(browser.groupItems().size(), 3u);
    EXPECT_EQ(names(catalog.qfiles()), (std::vector<std::string>{"Epsilon"}));
}

TEST_F(CatalogBrowserTest, TitleClicksToggleTheDirectionSharedByBothLists) {
    browser.applyGroup("Vendite");
    browser.sortDatabases("query_name");  // first click: descending
    EXPECT_EQ(browser.direction(), SortDirection::Descending);
    EXPECT_EQ(names(catalog.qfiles()), (std::vector<std::string>{"Gamma", "Beta", "Alfa"}));
    browser.sortDatabases("query_name");
    EXPECT_EQ(names(catalog.qfiles()), (std::vector<std::string>{"Alfa", "Beta", "Gamma"}));

    browser.sortQueries("query_name");  // continues from the databases' direction
    EXPECT_EQ(browser.direction(), SortDirection::Descending);
    EXPECT_EQ(names(catalog.qquery()), (std::vector<std::string>{"Zeta", "Alfa clienti"}));
}

TEST_F(CatalogBrowserTest, ActivatingTheThirdDatabaseStoresTheFlagAndGoesBackToTheFirst) {
    browser.applyGroup("Vendite");
    catalog.qfiles().moveTo(2);
    browser.setActive(false);
    // Storing the flag puts the cursor back on row 0, so the changed row is found again at index
    // 2.
    EXPECT_EQ(catalog.qfiles().recordIndex(), 0);
    EXPECT_EQ(catalog.qfiles().text("query_name"), "Alfa");
    catalog.qfiles().moveTo(2);
    EXPECT_EQ(catalog.qfiles().text("query_name"), "Gamma");
    const Value flag = catalog.qfiles().value("attivo");
    // The stored form of false depends on the store, so any false-like value passes.
    EXPECT_TRUE(flag == Value(false) || flag == Value(0) || flag == Value("0"));
}

TEST_F(CatalogBrowserTest, RemovingADatabaseLeavesItsQueriesAndModelsInTheCatalogue) {
    const auto query = test::addQuery(catalog, vendite, "Con modello", "select 3");
    test::addModel(catalog, query, "Elenco", "/tmp/elenco.rtf");
    browser.applyGroup("Vendite");
    browser.removeDatabase();
    EXPECT_EQ(names(catalog.qfiles()), (std::vector<std::string>{"Beta", "Gamma"}));
    EXPECT_EQ(catalog.qquery().recordCount(), 0);  // Beta's queries
    // All three queries of the removed database remain (SetUp's two plus this one), and so does
    // its model.
    EXPECT_EQ(catalog.store().select("select * from query", {}).rows.size(), 3u);
    EXPECT_EQ(catalog.store().select("select * from printmodel", {}).rows.size(), 1u);
}

TEST_F(CatalogBrowserTest, AbandonedNewRowsLeaveNothingBehind) {
    browser.applyGroup("Vendite");
    DatabaseEditing databases(catalog);
    databases.beginNew("Vendite");
    databases.cancel();
    ModelEditing models(catalog);
    models.beginNew();
    models.cancel();
    // Only SetUp's four databases exist, so the abandoned new row was never written.
    EXPECT_EQ(catalog.store().select("select * from manager", {}).rows.size(), 4u);
    EXPECT_EQ(catalog.store().select("select * from printmodel", {}).rows.size(), 0u);
}

TEST_F(CatalogBrowserTest, PrintModelsBelongToTheCurrentQueryOrToNoneWithoutOne) {
    browser.applyGroup("Vendite");
    ModelEditing models(catalog);
    models.beginNew();
    models.store({"Elenco", "/modelli/elenco.rtf"});
    const auto queryId = *catalog.currentQueryId();
    auto stored =
        catalog.store().select("select id_query, model_name, model_filename from printmodel", {});
    ASSERT_EQ(stored.rows.size(), 1u);
    // The model is tied to the query that is current after the group was applied.
    EXPECT_EQ(stored.rows[0][0], Value(static_cast<long long>(queryId)));
    EXPECT_EQ(stored.rows[0][2], Value("/modelli/elenco.rtf"));
    EXPECT_EQ(catalog.qmodel().text("model_name"), "Elenco");  // current after storing

    // Nessuno is not a group, so there is no current query.
    browser.applyGroup("Nessuno");
    models.beginNew();
    models.store({"Orfano", "x.rtf"});
    stored =
        catalog.store().select("select id_query from printmodel where model_name='Orfano'", {});
    // With no current query, the model's query id is stored as 0.
    EXPECT_EQ(stored.rows.at(0)[0], Value(0));
}

TEST_F(CatalogBrowserTest, EditingInAnEmptyGroupStartsAnEmptyRow) {
    // In an empty group beginEdit has no row to edit, so it starts a blank one.
    browser.applyGroup("Vuoto");
    DatabaseEditing editing(catalog);
    editing.beginEdit();
    EXPECT_TRUE(editing.editing());
    EXPECT_EQ(editing.fields().name, "");
    editing.store({"Nuovo", false, "Provider=SQLite;Data Source=n.db"}, "Vuoto");
    browser.databaseStored();
    EXPECT_TRUE(browser.groupKnown());
}

}  // namespace
}  // namespace quarnel
