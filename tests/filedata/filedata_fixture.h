// A fresh folder per test for the files a test writes, and helpers to open a
// Jet connection string on it and read results as text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/connection.h"
#include "data/iso_datetime.h"

namespace quarnel {

class FileDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarnel-filedata-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream out(dir_ / name, std::ios::binary);
        out << bytes;
    }

    // Every row of the result as "a|b|c" (nulls as "NULL").
    static std::vector<std::string> rows(Connection& connection, const std::string& sql) {
        std::unique_ptr<ResultDataset> result = connection.openQuery(sql);
        std::vector<std::string> out;
        for (result->first(); !result->eof(); result->next()) {
            std::string line;
            for (int i = 0; i < result->fieldCount(); ++i) {
                if (i > 0) line += "|";
                Field& field = result->field(i);
                if (field.isNull())
                    line += "NULL";
                else if (isDateKind(field.kind()))
                    line += formatIsoDateTime(field.asDateTime(), field.kind());
                else
                    line += field.asString();
            }
            out.push_back(line);
        }
        return out;
    }

    std::filesystem::path dir_;
};

}  // namespace quarnel
