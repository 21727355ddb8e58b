// The one-time import of an older catalogue into data.db.
#include "data/catalog/catalog_import.h"

#include <gtest/gtest.h>

#include <fstream>

#include "catalog_fixture.h"
#include "core/error.h"

namespace quarnel::test {

namespace {

// An older catalogue as another engine typed it, with a column we do not know.
constexpr const char* kOldCatalogue = R"(
create table manager (id integer primary key, query_list_name varchar(255), query_name varchar(255),
  ado_conn memo, attivo bit, creato_da text);
create table query (id integer primary key, id_manager integer, query_name varchar(255),
  query memo, query_struct memo);
create table printmodel (id integer primary key, id_query integer, model_name varchar(255),
  model_filename varchar(255));
insert into manager values (7, 'Dell''Orto', 'Magazzino', 'DSN=magazzino', 1, 'admin'),
  (12, 'Dell''Orto', 'Spenta', '', 0, 'admin');
insert into query values (40, 7, 'Giacenze', 'select *' || char(13,10) || 'from giacenze' || char(13,10), '[qrn]'),
  (41, 99, 'Orfana', 'select 1', null);
insert into printmodel values (5, 40, 'Scheda', '/modelli/scheda.rtf');
)";

}  // namespace

class CatalogImportTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = makeTempDir("quarnel-import-"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string sourceConnection() const {
        return "Provider=SQLite;Data Source=" + (dir_ / "vecchio.db").string();
    }
    std::filesystem::path dir_;
};

TEST_F(CatalogImportTest, CopiesEveryRowWithItsIdAndOpens) {
    rawExec(dir_ / "vecchio.db", kOldCatalogue);
    const std::filesystem::path target = dir_ / "data.db";
    EXPECT_EQ(importCatalogue(sourceConnection(), target),
              "Catalogo importato in data.db: 2 righe di manager, 2 di query, 1 di printmodel.");

    Catalog catalog;
    catalog.openHome(dir_);
    ASSERT_TRUE(catalog.applyGroup("Dell'Orto"));
    EXPECT_EQ(catalog.qfiles().recordCount(), 2);
    EXPECT_EQ(catalog.qfiles().id(), 7);
    EXPECT_EQ(catalog.qfiles().value("attivo"), Value(true));
    EXPECT_EQ(catalog.qquery().text("query"), "select *\r\nfrom giacenze\r\n");
    EXPECT_EQ(catalog.qmodel().text("model_filename"), "/modelli/scheda.rtf");
    EXPECT_EQ(rawScalar(target, "select count(*) from query where id = 41 and id_manager = 99"),
              "1");
    // New rows continue after the imported ids.
    catalog.qfiles().append();
    catalog.qfiles().setValue("query_list_name", Value("nuovo"));
    catalog.qfiles().post();
    EXPECT_GT(*catalog.qfiles().id(), 12);

    // Only once: the source is not read again, and is left as it was.
    rawExec(dir_ / "vecchio.db", "delete from manager");
    EXPECT_EQ(importCatalogue(sourceConnection(), target), "");
    EXPECT_EQ(rawScalar(target, "select count(*) from manager"), "3");
}

TEST_F(CatalogImportTest, AFailedImportLeavesNoCatalogue) {
    rawExec(dir_ / "vecchio.db",
            "create table manager (id integer primary key, query_name text);"
            "insert into manager values (1, 'x');");  // no query table
    EXPECT_THROW(importCatalogue(sourceConnection(), dir_ / "data.db"), Error);
    // An unreadable data.mdb beside a missing data.db: the error, and still no data.db.
    std::ofstream(dir_ / "data.mdb") << "non è un file Access";
    Catalog catalog;
    EXPECT_THROW(catalog.openHome(dir_), Error);
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "vecchio.db" || name == "data.mdb") << name;
    }
}

}  // namespace quarnel::test
