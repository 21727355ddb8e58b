// A query's design round trip over a real catalogue and a real SQLite
// database, with the builder stood in for by a scripted run that reads the
// files it is handed and writes the design as the builder does on OK.
#include "workbench/query_round_trip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "workbench_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// A minimal stored design: header lines and an options section, with no end marker.
constexpr const char* kDesign = "# Quarnel\r\n# Non modificare questo file !\r\n[Options]\r\n+\r\n";

class QueryRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both catalogue databases point at the same file. "Vuoto" gets no queries, while
        // "Vendite" gets one with LF line breaks and this design.
        sales = test::makeSalesDatabase(home.path() / "vendite.db");
        catalog.openHome(home.path());
        database = test::addDatabase(catalog, "Demo", "Vendite", sales);
        empty = test::addDatabase(catalog, "Demo", "Vuoto", sales);
        existing = test::addQuery(catalog, database, "Clienti", "select nome\nfrom clienti");
        catalog.store().updateRow("query", existing, {"query_struct"}, {Value(kDesign)});
        catalog.applyGroup("Demo");
        ASSERT_TRUE(catalog.qfiles().locate("id", Value(static_cast<long long>(database))));
        // The trip calls this in place of the builder window, and the lines it fills are stored as
        // the composed SQL.
        trip.setDesignRun([this](std::vector<std::string>& lines) { return builder(lines); });
    }

    // The builder: what it found in temp, then OK (writing the design) or Cancel.
    bool builder(std::vector<std::string>& lines) {
        // Records what the builder would find: the design file's contents, or nullopt when none
        // was handed over. The file is then deleted, as the builder does.
        ++runs;
        seenStructure = fs::exists(trip.structureFile())
                            ? std::optional(test::readFile(trip.structureFile()))
                            : std::nullopt;
        // The builder deletes the design file once read.
        fs::remove(trip.structureFile());
        if (!accept) return false;
        // Binary mode writes the CR LF of newDesign as it stands.
        if (writeDesign) std::ofstream(trip.structureFile(), std::ios::binary) << newDesign;
        // The lines carry no line ends; the trip adds CR LF to each, which gives composed.
        lines = {"SELECT  c.nome", "FROM  clienti c"};
        return true;
    }

    double queryCount() {
        return catalog.store().select("select count(*) from query", {}).rows.at(0).at(0).number();
    }
    // A stored field as text ("" for null).
    std::string stored(std::int64_t id, const std::string& field) {
        const CatalogResult result =
            catalog.store().select("select " + field + " from query where id = :id",
                                   {{":id", Value(static_cast<long long>(id))}});
        if (result.rows.empty()) return "<no row>";
        const Value& value = result.rows[0][0];
        if (value.kind() == ValueKind::Number) return std::to_string(std::llround(value.number()));
        return value.kind() == ValueKind::String ? value.text() : "";
    }

    test::TempHome home;
    std::string sales;
    Catalog catalog;
    SharedConnection data;
    // Declared after catalog, data and home, so these are built before the trip is.
    QueryRoundTrip trip{catalog, data, home.path()};
    std::int64_t database = 0, empty = 0, existing = 0;
    int runs = 0;
    bool accept = true;
    bool writeDesign = true;
    std::string newDesign = std::string(kDesign) + "[End]\r\n";
    std::optional<std::string> seenStructure;
    // The builder's two lines, each ended by CR LF.
    const std::string composed = "SELECT  c.nome\r\nFROM  clienti c\r\n";
};

TEST_F(QueryRoundTripTest, ANewQueryAcceptedIsStoredWithItsNameSqlAndDesign) {
    // A new query opens the data connection and starts a row under the default name before the
    // builder runs.
    trip.beginNewQuery();
    EXPECT_TRUE(data.ADOConnection1().isOpen());
    EXPECT_EQ(catalog.qquery().text("query_name"), kNewQueryName);
    trip.setQueryName("Nomi dei clienti");
    trip.designRow();

    EXPECT_EQ(seenStructure, std::nullopt) << "a new query hands the builder no design";
    // A new query has no old SQL, so no temp.sql is written.
    EXPECT_FALSE(fs::exists(trip.sqlFile()));
    EXPECT_EQ(catalog.qquery().state(), RowSetState::Browse);
    const auto id = catalog.qquery().id();
    ASSERT_TRUE(id);
    EXPECT_EQ(stored(*id, "query_name"), "Nomi dei clienti");
    EXPECT_EQ(stored(*id, "id_manager"), std::to_string(database));
    EXPECT_EQ(stored(*id, "query"), composed);
    EXPECT_EQ(stored(*id, "query_struct"), newDesign);
    EXPECT_FALSE(fs::exists(trip.structureFile()));
}

TEST_F(QueryRoundTripTest, CancellingOrAbandoningANewQueryLeavesNoRow) {
    const auto before = queryCount();
    accept = false;
    // Cancelled in the builder: no row is stored. Begun and then abandoned: the builder never
    // runs, so runs stays 1.
    trip.beginNewQuery();
    trip.designRow();
    EXPECT_EQ(queryCount(), before);
    EXPECT_EQ(catalog.qquery().state(), RowSetState::Browse);

    trip.beginNewQuery();
    trip.abandonNewQuery();
    EXPECT_EQ(queryCount(), before);
    EXPECT_EQ(runs, 1);
}

TEST_F(QueryRoundTripTest, RedesigningHandsOverTheStoredDesignAndStoresTheNewOne) {
    ASSERT_TRUE(catalog.qquery().locate("id", Value(static_cast<long long>(existing))));
    trip.designCurrentQuery();

    // The builder received the stored design unchanged.
    EXPECT_EQ(seenStructure, std::string(kDesign));
    // The old SQL, as lines ended by CR LF, stays in temp.sql.
    EXPECT_EQ(test::readFile(trip.sqlFile()), "select nome\r\nfrom clienti\r\n");
    EXPECT_EQ(stored(existing, "query"), composed);
    EXPECT_EQ(stored(existing, "query_struct"), newDesign);
    EXPECT_EQ(stored(existing, "query_name"), "Clienti");
    EXPECT_FALSE(fs::exists(trip.structureFile()));
    EXPECT_EQ(catalog.qquery().state(), RowSetState::Browse);
}

TEST_F(QueryRoundTripTest, ARedesignCancelledLeavesTheRowAsItWas) {
    ASSERT_TRUE(catalog.qquery().locate("id", Value(static_cast<long long>(existing))));
    accept = false;
    trip.designCurrentQuery();
    // A cancel keeps the stored SQL in its LF form. temp.sql, written before the builder ran,
    // remains.
    EXPECT_EQ(stored(existing, "query"), "select nome\nfrom clienti");
    EXPECT_EQ(stored(existing, "query_struct"), kDesign);
    EXPECT_EQ(catalog.qquery().state(), RowSetState::Browse);
    EXPECT_FALSE(fs::exists(trip.structureFile()));
    EXPECT_TRUE(fs::exists(trip.sqlFile()));
}

TEST_F(QueryRoundTripTest, AcceptedWithoutADesignFileTheNewSqlIsStillStored) {
    ASSERT_TRUE(catalog.qquery().locate("id", Value(static_cast<long long>(existing))));
    writeDesign = false;
    trip.designCurrentQuery();
    EXPECT_EQ(stored(existing, "query"), composed);
    // With no design file back, the old design is kept while the SQL is replaced.
    EXPECT_EQ(stored(existing, "query_struct"), kDesign);
}

TEST_F(QueryRoundTripTest, DesigningADatabaseWithoutQueriesStartsANewRow) {
    ASSERT_TRUE(catalog.qfiles().locate("id", Value(static_cast<long long>(empty))));
    ASSERT_TRUE(catalog.qquery().isEmpty());
    // A database with no queries gets a new row, owned by it, with no name.
    trip.designCurrentQuery();
    ASSERT_EQ(catalog.qquery().recordCount(), 1);
    const auto id = catalog.qquery().id();
    ASSERT_TRUE(id);
    EXPECT_EQ(stored(*id, "query_name"), "");
    EXPECT_EQ(stored(*id, "id_manager"), std::to_string(empty));
    EXPECT_EQ(stored(*id, "query"), composed);
}

TEST_F(QueryRoundTripTest, DesigningWithoutConnectingLeavesTheConnectionClosed) {
    ASSERT_TRUE(catalog.qquery().locate("id", Value(static_cast<long long>(existing))));
    data.ConnectDB(sales);
    trip.designWithoutConnecting();
    // Designing without connecting leaves the connection closed, even if it was open, and keeps
    // its connection string.
    EXPECT_FALSE(data.ADOConnection1().isOpen());
    EXPECT_EQ(data.ADOConnection1().connectionString(), sales);
    EXPECT_EQ(seenStructure, std::string(kDesign));
    EXPECT_EQ(stored(existing, "query"), composed);
    EXPECT_EQ(stored(existing, "query_struct"), newDesign);
    EXPECT_FALSE(fs::exists(trip.structureFile()));

    // A new query made here belongs to the current database, so it is listed.
    ASSERT_TRUE(catalog.qfiles().locate("id", Value(static_cast<long long>(empty))));
    trip.designWithoutConnecting();
    // With no query to design, the builder gets an empty design file, not none.
    EXPECT_EQ(seenStructure, std::string()) << "no query: an empty design file";
    const auto id = catalog.qquery().id();
    ASSERT_TRUE(id);
    EXPECT_EQ(stored(*id, "id_manager"), std::to_string(empty));

    accept = false;
    trip.designWithoutConnecting();
    // A cancel here leaves the one row, posted.
    EXPECT_EQ(catalog.qquery().state(), RowSetState::Browse);
    EXPECT_EQ(catalog.qquery().recordCount(), 1);
}

TEST_F(QueryRoundTripTest, FailuresStopBeforeAnythingIsStored) {
    ASSERT_TRUE(catalog.qquery().locate("id", Value(static_cast<long long>(existing))));
    fs::remove_all(home.temp());
    // No temp folder: the files cannot be written and the builder never opens.
    EXPECT_THROW(trip.designWithoutConnecting(), Error);
    EXPECT_EQ(catalog.qquery().state(), RowSetState::Browse);
    try {
        trip.designCurrentQuery();
        ADD_FAILURE() << "the design file was written without a temp folder";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(trip.sqlFile().string()), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(catalog.qquery().state(), RowSetState::Edit);
    catalog.qquery().cancel();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(stored(existing, "query"), "select nome\nfrom clienti");

    // A database that cannot be opened: no row is appended.
    const auto before = queryCount();
    // With the database's connection string cleared and the group reloaded, beginNewQuery throws
    // before any row is appended.
    catalog.store().updateRow("manager", database, {"ado_conn"}, {Value("")});
    catalog.applyGroup("Demo");
    ASSERT_TRUE(catalog.qfiles().locate("id", Value(static_cast<long long>(database))));
    EXPECT_ANY_THROW(trip.beginNewQuery());
    EXPECT_EQ(catalog.qquery().state(), RowSetState::Browse);
    EXPECT_EQ(queryCount(), before);
}

// Typed SQL is stored without a design; the design stays only while the
// text is still the design's own SQL.
TEST_F(QueryRoundTripTest, HandTypedSqlIsStoredWithoutADesign) {
    // A non-empty design makes a query Designed. An empty design makes it HandTyped, or Empty when
    // the text is only blanks and line ends.
    EXPECT_EQ(queryOrigin("select 1", kDesign), QueryOrigin::Designed);
    EXPECT_EQ(queryOrigin("select 1", ""), QueryOrigin::HandTyped);
    EXPECT_EQ(queryOrigin(" \r\n", ""), QueryOrigin::Empty);

    trip.beginTextEdit();
    EXPECT_TRUE(data.ADOConnection1().isOpen());
    // Text that differs from the stored SQL only in line ends and trailing blanks keeps the
    // design; any other text drops it.
    EXPECT_FALSE(trip.typedSqlDropsDesign("select nome\r\nfrom clienti \n"));
    EXPECT_TRUE(trip.typedSqlDropsDesign("select * from ordini"));
    trip.storeTypedSql("select nome\nfrom clienti");
    EXPECT_EQ(stored(existing, "query_struct"), kDesign);

    trip.beginTextEdit();
    trip.storeTypedSql("select * from ordini\nwhere totale > 5");
    // Typed text is stored with CR LF between lines but no final CR LF, unlike temp.sql.
    EXPECT_EQ(stored(existing, "query"), "select * from ordini\r\nwhere totale > 5");
    EXPECT_EQ(stored(existing, "query_struct"), "");
    EXPECT_EQ(catalog.qquery().state(), RowSetState::Browse);

    // A new query typed by hand belongs to the current database.
    trip.beginNewQuery();
    trip.setQueryName("Scritta a mano");
    trip.storeTypedSql("select 1");
    const auto id = catalog.store()
                        .select("select id from query where query_name = 'Scritta a mano'", {})
                        .rows.at(0)
                        .at(0);
    // The id is read back by name, since the trip is not asked for the new row here.
    const auto row = static_cast<std::int64_t>(id.number());
    EXPECT_EQ(stored(row, "id_manager"), std::to_string(database));
    EXPECT_EQ(stored(row, "query_struct"), "");
    EXPECT_EQ(runs, 0);
}

// The builder on a hand-typed query starts from its tables when the user
// says so, and from nothing otherwise; a designed query is not asked about.
TEST_F(QueryRoundTripTest, DesigningAHandTypedQueryOffersToStartFromItsTables) {
    std::vector<std::vector<std::string>> offers;
    bool answer = true;
    // The offer hook gets the hand-typed query's tables in the order they appear and returns the
    // user's answer. A designed query is never offered.
    trip.setDesignOffer([&](const std::vector<std::string>& tables) {
        offers.push_back(tables);
        return answer;
    });
    trip.designCurrentQuery();
    EXPECT_TRUE(offers.empty());

    catalog.store().updateRow(
        "query", existing, {"query", "query_struct"},
        {Value("select * from clienti c join ordini o on c.id = o.id_cliente"), Value("")});
    catalog.applyGroup("Demo");
    trip.designCurrentQuery();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0], (std::vector<std::string>{"clienti", "ordini"}));
    ASSERT_TRUE(seenStructure);
    // The starting design puts the tables one under another: clienti at 16,24 and ordini at
    // 16,224. It has empty link and column sections.
    EXPECT_EQ(*seenStructure, startingDesign({"clienti", "ordini"}));
    EXPECT_NE(seenStructure->find("\r\n[Tables]\r\nclienti,16,24;\r\nordini,16,224;\r\n[Links]"
                                  "\r\n[Columns]\r\n[End]\r\n"),
              std::string::npos);
    // Accepted: the design's SQL and design replace the typed text.
    EXPECT_EQ(stored(existing, "query"), composed);
    EXPECT_EQ(stored(existing, "query_struct"), newDesign);

    catalog.store().updateRow("query", existing, {"query", "query_struct"},
                              {Value("select * from ordini"), Value("")});
    catalog.applyGroup("Demo");
    answer = false;
    accept = false;
    // Answered no and cancelled: the builder gets an empty design file and the typed text stays.
    trip.designWithoutConnecting();
    EXPECT_EQ(offers.size(), 2u);
    EXPECT_EQ(seenStructure, std::optional<std::string>(""));
    EXPECT_EQ(stored(existing, "query"), "select * from ordini");
    // A name the file cannot hold is left out rather than cutting the line.
    EXPECT_EQ(startingDesign({"a,b", "c"}).find("a,b"), std::string::npos);
}

TEST(WriteTextLines, EveryLineEndsWithCrLf) {
    test::TempHome home;
    const struct {
        std::string text;
        std::string file;
    } cases[] = {
        {"", ""},
        {"select 1", "select 1\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\rb\n\nc", "a\r\nb\r\n\r\nc\r\n"},
        {"città €", "città €\r\n"},
    };
    const fs::path file = home.temp() / "temp.sql";
    for (const auto& c : cases) {
        writeTextLines(file, c.text);
        EXPECT_EQ(test::readFile(file), c.file) << c.text;
    }
}

}  // namespace
}  // namespace quarnel
