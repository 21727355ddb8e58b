// A catalogue shared on PostgreSQL (QUARNEL_TEST_PG, started by test.sh).
#include <gtest/gtest.h>

#include <QUuid>
#include <cstdlib>

#include "catalog_fixture.h"
#include "core/error.h"
#include "data/catalog/postgres_catalog_store.h"

namespace quarnel::test {

namespace {

std::string serverString() {
    const char* text = std::getenv("QUARNEL_TEST_PG");
    return text != nullptr ? text : "";
}

}  // namespace

class PostgresCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection_ = serverString();
        if (connection_.empty())
            GTEST_SKIP() << "QUARNEL_TEST_PG is empty: no PostgreSQL server was started";
        group_ = "Dell'Orto " + QUuid::createUuid().toString().toStdString();
    }
    std::string connection_;
    std::string group_;
};

TEST_F(PostgresCatalogTest, StoresFindsAndFollowsRowsLikeDataDb) {
    Catalog catalog;
    catalog.open("/nonexistent", connection_);  // the home is not used
    catalog.openDatabases(group_);
    EXPECT_EQ(catalog.qfiles().recordCount(), 0);
    for (const char* name : {"seconda", "prima"}) {
        catalog.qfiles().append();
        catalog.qfiles().setValue("query_list_name", Value(group_));
        catalog.qfiles().setValue("query_name", Value(name));
        catalog.qfiles().setValue("attivo", Value(true));
        catalog.qfiles().post();
        ASSERT_TRUE(catalog.qfiles().id().has_value());
    }
    const std::int64_t dbId = *catalog.qfiles().id();
    catalog.qquery().append();
    catalog.qquery().setValue("id_manager", Value(static_cast<long long>(dbId)));
    catalog.qquery().setValue("query_name", Value("q"));
    catalog.qquery().post();

    // A second program on the same server sees it all (tables already there).
    Catalog other;
    other.open("", connection_);
    ASSERT_TRUE(other.applyGroup(group_));
    EXPECT_EQ(other.qfiles().recordCount(), 2);
    const auto groups = other.groups();
    EXPECT_NE(std::find(groups.begin(), groups.end(), group_), groups.end());
    ASSERT_TRUE(other.qfiles().locate("query_name", Value("prima")));
    EXPECT_EQ(other.qfiles().value("attivo"), Value(true));
    EXPECT_EQ(other.qquery().recordCount(), 1);
    other.openDatabasesSorted(group_, "query_name", SortDirection::Ascending);
    EXPECT_EQ(other.qfiles().text("query_name"), "prima");

    other.qfiles().edit();
    other.qfiles().setValue("attivo", Value(false));
    other.qfiles().post();
    other.qfiles().deleteRecord();  // its query stays
    catalog.applyGroup(group_);
    EXPECT_EQ(catalog.qfiles().recordCount(), 1);
    EXPECT_EQ(catalog.qfiles().text("query_name"), "seconda");
    catalog.qfiles().deleteRecord();
    catalog.openDatabases(group_);
    EXPECT_EQ(catalog.qfiles().recordCount(), 0);
}

TEST_F(PostgresCatalogTest, FailuresNeverShowThePassword) {
    const std::string bad =
        "Provider=PostgreSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=nessuno;"
        "User ID=nessuno;Password=SegretissimaXYZ";
    try {
        openPostgresCatalogStore(bad);
        FAIL() << "a closed port opened";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()).find("SegretissimaXYZ"), std::string::npos)
            << error.what();
    }
    EXPECT_THROW(
        openPostgresCatalogStore("Provider=SQLite;Data Source=x.db;Password=SegretissimaXYZ"),
        Error);
}

// TLS as the string asks: sslmode is handed to libpq (whose own variables,
// PGSSLMODE among them, apply when the string says nothing); an unknown
// mode is refused before any connection is tried.
TEST_F(PostgresCatalogTest, SslModeComesFromTheStringOrFromLibpq) {
    try {
        openPostgresCatalogStore(connection_ + ";sslmode=ask");
        FAIL() << "an unknown sslmode was accepted";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("sslmode"), std::string::npos) << error.what();
    }
    EXPECT_NO_THROW(openPostgresCatalogStore(connection_ + ";sslmode=disable"));
    // The test server speaks no TLS, so a demand for it cannot be met.
    EXPECT_THROW(openPostgresCatalogStore(connection_ + ";SSLMode=require"), Error);
    ::setenv("PGSSLMODE", "require", 1);
    EXPECT_THROW(openPostgresCatalogStore(connection_), Error);
    EXPECT_NO_THROW(openPostgresCatalogStore(connection_ + ";sslmode=prefer"));
    ::unsetenv("PGSSLMODE");
    EXPECT_NO_THROW(openPostgresCatalogStore(connection_));
}

}  // namespace quarnel::test
