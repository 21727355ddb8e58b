// A fresh program home in a temporary folder, and raw access to its data.db
// for checks that must not go through the code under test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/catalog/catalog.h"

namespace quarnel::test {

std::filesystem::path makeTempDir(const std::string& prefix);

// Runs SQL on a data.db with the sqlite3 C API; returns the first column of
// the first row as text ("" when no row).
std::string rawScalar(const std::filesystem::path& db, const std::string& sql);
void rawExec(const std::filesystem::path& db, const std::string& sql);

class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path dataDb() const { return home_ / "data.db"; }
    // Appends and posts a database row; returns its id.
    std::int64_t addDatabase(const std::string& group, const std::string& name);
    std::int64_t addQuery(std::int64_t databaseId, const std::string& name);
    std::int64_t addModel(std::int64_t queryId, const std::string& name);

    std::filesystem::path home_;
    Catalog catalog_;
};

}  // namespace quarnel::test
