// A fresh SQLite file per test, written and read with the plain sqlite3 API
// so that what the data layer does can be checked independently of it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "data/connection.h"

namespace quarnel {

class SqliteFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarnel-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "test.db").string();
        ASSERT_EQ(sqlite3_open(path_.c_str(), &raw_), SQLITE_OK);
    }
    void TearDown() override {
        sqlite3_close(raw_);
        std::filesystem::remove_all(dir_);
    }

    void exec(const std::string& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(raw_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "") << "\n"
            << sql;
    }
    // The first column of the first row as text ("NULL" for null, "" for none).
    std::string scalar(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(raw_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        std::string out;
        if (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        sqlite3_finalize(stmt);
        return out;
    }
    std::string connectionString() const { return "Provider=SQLite;Data Source=" + path_; }

    std::filesystem::path dir_;
    std::string path_;
    sqlite3* raw_ = nullptr;
};

}  // namespace quarnel
