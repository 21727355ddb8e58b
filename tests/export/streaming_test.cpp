// Exports of forward-only results: every format writes the same bytes as from
// the whole result (the formats that need the count first included), and the
// .xls worksheet still stops at its row limit, leaving no file.
#include <gtest/gtest.h>

#include <fstream>

#include "data/connection.h"
#include "export/export_error.h"
#include "export_fixture.h"

namespace quarnel {
namespace {

class StreamingExport : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (folder_.path() / "righe.db").string();
        // The table has 1,200 rows. Every ninth note is null, and the other notes hold a quote, a
        // comma, a semicolon and a line break. Each row also has a date, a 0 or 1 boolean, a real
        // number and a one-byte blob.
        std::ofstream(path_).close();  // an empty file is an empty database
        connection_.setConnectionString("Data Source=" + path_);
        connection_.open();
        connection_.execute(
            "CREATE TABLE righe (id INTEGER PRIMARY KEY, nome VARCHAR(12), nota TEXT, d DATE, "
            "b BOOLEAN, r REAL, x BLOB);"
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k LIMIT 1200) "
            "INSERT INTO righe SELECT i, 'nome ' || i, CASE WHEN i % 9 = 0 THEN NULL ELSE "
            "'a \"b\", c;' || char(10) || i END, date('2024-01-01', '+' || i || ' days'), "
            "i % 2, i * 1.5, x'00' FROM k");
    }

    // TempDir points at the scratch folder, so the final check also catches temporary files the
    // export leaves behind.
    std::string exportOf(Dataset& dataset, TdxExportType type, bool rowNumbers) {
        auto exporter = testing::applicationExport(dataset, type);
        if (rowNumbers) exporter->Options.include(TdxExportOptions::xoRowNumbers);
        exporter->TempDir = folder_.path().string();
        return testing::exportBytes(*exporter);
    }

    testing::ScratchFolder folder_;
    std::string path_;
    Connection connection_;
};

TEST_F(StreamingExport, EveryFormatWritesWhatTheWholeResultWrites) {
    const std::string sql = "SELECT * FROM righe ORDER BY id";
    for (TdxExportType type : {TdxExportType::xtHTML, TdxExportType::xtWord, TdxExportType::xtExcel,
                               TdxExportType::xtTXT, TdxExportType::xtCSV, TdxExportType::xtTAB,
                               TdxExportType::xtRTF, TdxExportType::xtDIF, TdxExportType::xtSYLK}) {
        for (bool rowNumbers : {false, true}) {
            // A new query and a new cursor on each pass, because a forward-only cursor can be read
            // through only once.
            auto whole = connection_.openQuery(sql);
            const std::string expected = exportOf(*whole, type, rowNumbers);
            auto cursor = connection_.openCursor(sql);
            // Confirms that the streaming path is really exercised, not a result the exporter can
            // rewind.
            ASSERT_TRUE(cursor->isForwardOnly());
            EXPECT_TRUE(testing::sameBytes(expected, exportOf(*cursor, type, rowNumbers)))
                << static_cast<int>(type) << (rowNumbers ? " with row numbers" : "");
        }
    }
    // The rows set aside for the count leave nothing in the temporary folder.
    EXPECT_EQ(folder_.files(), std::vector<std::string>{"righe.db"});
}

TEST_F(StreamingExport, TheWorksheetStopsAtItsRowLimitAndLeavesNoFile) {
    // 65,536 rows is more than the native worksheet takes. The export must fail with the 65.535
    // limit and leave only the database in the folder.
    auto cursor = connection_.openCursor(
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k LIMIT 65536) "
        "SELECT i FROM k");
    auto exporter = testing::applicationExport(*cursor, TdxExportType::xtExcel);
    exporter->FileName = (folder_.path() / "troppe.xls").string();
    try {
        exporter->RunExport();
        FAIL() << "65,536 rows went into a worksheet";
    } catch (const ExportError& error) {
        EXPECT_NE(std::string(error.what()).find("65.535"), std::string::npos) << error.what();
    }
    EXPECT_EQ(folder_.files(), std::vector<std::string>{"righe.db"});
}

}  // namespace
}  // namespace quarnel
