// The export run: view and save, the clipboard, progress, the dataset's
// position, and failures that report and leave no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "export/export_error.h"
#include "export_fixture.h"

namespace quarnel {
namespace {

using testing::applicationExport;
using testing::ScratchFolder;

// Records every call the exporter makes on its progress object. The tests then check the caption,
// the maximum and each position.
class RecordingProgress : public ExportProgress {
public:
    void start(const TdxMessagesOptions& messages, std::int64_t maximum) override {
        caption = messages.Caption;
        this->maximum = maximum;
        ++starts;
    }
    bool advance(std::int64_t position) override {
        positions.push_back(position);
        // With stopAt at -1, every position continues. With stopAt at 4, positions 0 to 3 continue
        // and position 4 returns false, which cancels the export.
        return stopAt < 0 || position < stopAt;
    }
    void finish() override { ++finishes; }

    std::string caption;
    // Starts at -1 so that a missing start call stands out from a maximum of 0.
    std::int64_t maximum = -1;
    std::vector<std::int64_t> positions;
    int starts = 0, finishes = 0;
    std::int64_t stopAt = -1;
};

// One text column holding "1" to "rows". Rows are reserved up front, because the worksheet tests
// build 65,534 and 65,535 of them.
std::unique_ptr<MemoryDataset> numbered(int rows) {
    auto ds = std::make_unique<MemoryDataset>(
        "query", std::vector<FieldDef>{{.name = "n", .kind = FieldKind::String, .size = 6}});
    ds->reserveRows(static_cast<std::size_t>(rows));
    for (int i = 1; i <= rows; ++i) {
        ds->beginRow();
        ds->setText(0, std::to_string(i));
        ds->endRow();
    }
    ds->open();
    return ds;
}

// View style writes each run to the next numbered document in TempDir (DXP1, then DXP2) and passes
// its path to OnOpenDocument.
TEST(RunExport, ViewingTwiceWritesTwoTemporaryDocumentsAndOpensThem) {
    ScratchFolder folder;
    auto ds = testing::twoColumns({{"a", "b"}});
    auto exporter = applicationExport(*ds, TdxExportType::xtHTML);
    exporter->ExportStyle = TdxExportStyle::xsView;
    exporter->TempDir = folder.path().string();
    std::vector<std::string> opened;
    exporter->OnOpenDocument = [&](const std::string& path) { opened.push_back(path); };
    exporter->RunExport();
    exporter->RunExport();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], (folder.path() / "DXP1.html").string());
    EXPECT_EQ(opened[1], (folder.path() / "DXP2.html").string());
    // The data cell of the second document appears wrapped in <small>.
    EXPECT_NE(testing::readFile(opened[1]).find("<small>a</small>"), std::string::npos);
}

// Three runs that must write nothing: save style with no file name, a closed dataset, and no
// dataset at all.
TEST(RunExport, DoesNothingWithoutAnOpenDatasetOrAFileName) {
    ScratchFolder folder;
    auto ds = testing::twoColumns({{"a", "b"}});
    auto exporter = applicationExport(*ds, TdxExportType::xtCSV);
    exporter->FileName.clear();
    exporter->RunExport();  // save style and no name
    exporter->FileName = (folder.path() / "x.csv").string();
    ds->close();
    exporter->RunExport();
    exporter->DataSet = nullptr;
    exporter->RunExport();
    EXPECT_TRUE(folder.files().empty());
}

// After two next() calls the record index is 2. The export walks every row but must leave the
// dataset where it found it.
TEST(RunExport, RestoresTheDatasetPositionAndControls) {
    ScratchFolder folder;
    auto ds = numbered(5);
    ds->next();
    ds->next();
    auto exporter = applicationExport(*ds, TdxExportType::xtCSV);
    exporter->FileName = (folder.path() / "x").string();
    exporter->RunExport();
    EXPECT_EQ(ds->recordIndex(), 2);
    EXPECT_FALSE(ds->controlsDisabled());
    // A bare name "x" gets the format's extension, and LastDocument reports that final path.
    EXPECT_EQ(exporter->LastDocument(), (folder.path() / "x.csv").string());
}

TEST(RunExport, ReportsProgressOverTheRecordCount) {
    ScratchFolder folder;
    // With 0 rows, start still runs with a maximum of 0 and finish runs once, but advance is never
    // called.
    for (int rows : {0, 3}) {
        auto ds = numbered(rows);
        auto exporter = applicationExport(*ds, TdxExportType::xtTXT);
        RecordingProgress progress;
        exporter->Progress = &progress;
        exporter->FileName = (folder.path() / "p").string();
        exporter->RunExport();
        EXPECT_EQ(progress.caption, "Esportazione dataset");
        EXPECT_EQ(progress.maximum, rows);
        EXPECT_EQ(progress.positions.size(), static_cast<std::size_t>(rows));
        if (rows == 3) {
            // Positions count from 0, one per record, before each record is written.
            EXPECT_EQ(progress.positions, (std::vector<std::int64_t>{0, 1, 2}));
        }
        EXPECT_EQ(progress.finishes, 1);
    }
}

TEST(RunExport, FailuresReportAndKeepTheTargetAsItWas) {
    ScratchFolder folder;
    auto target = folder.path() / "risultato.xls";
    // The target already exists, so the test can check that a failed export leaves it as it was.
    std::ofstream(target) << "old contents";

    // The native worksheet holds 65,534 records below its caption row.
    auto fits = numbered(65534);
    auto exporter = applicationExport(*fits, TdxExportType::xtExcel);
    exporter->FileName = target.string();
    exporter->RunExport();
    std::string bytes = testing::readFile(target);
    ASSERT_GE(bytes.size(), 4u);
    // The last four bytes are compared to show that the worksheet was written out to its end at
    // the full size.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x0A\x00\x00\x00", 4));
    // Restores the old contents so the failing run below has something to preserve.
    std::ofstream(target) << "old contents";

    // One more record than fits makes RunExport throw ExportError, and the existing file must stay
    // as it was.
    auto tooMany = numbered(65535);
    exporter->DataSet = tooMany.get();
    try {
        exporter->RunExport();
        FAIL() << "65,535 records went into a worksheet";
    } catch (const ExportError& e) {
        // The message gives the limit with a dot as thousands separator and points to .xlsx.
        EXPECT_NE(std::string(e.what()).find("65.535"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find(".xlsx"), std::string::npos);
    }
    EXPECT_EQ(testing::readFile(target), "old contents");
    // Only the original file remains; no partial or temporary file is left beside it.
    EXPECT_EQ(folder.files(), std::vector<std::string>{"risultato.xls"});
    // Controls are enabled again even though the run ended with an exception.
    EXPECT_FALSE(tooMany->controlsDisabled());
}

TEST(RunExport, CancellingLeavesNoFileInEveryFormat) {
    ScratchFolder folder;
    auto ds = numbered(10);
    for (TdxExportType type : {TdxExportType::xtCSV, TdxExportType::xtHTML, TdxExportType::xtExcel,
                               TdxExportType::xtXLSX, TdxExportType::xtRTF}) {
        auto exporter = applicationExport(*ds, type);
        RecordingProgress progress;
        progress.stopAt = 4;
        exporter->Progress = &progress;
        exporter->FileName = (folder.path() / "out").string();
        // stopAt 4 cancels partway through 10 rows. ExportCancelled is thrown, but finish is still
        // called once.
        EXPECT_THROW(exporter->RunExport(), ExportCancelled);
        EXPECT_EQ(progress.finishes, 1);
        // The message after << is evaluated only on failure, when the list is not empty, so
        // front() has a file to show.
        EXPECT_TRUE(folder.files().empty()) << folder.files().front();
    }
}

TEST(RunExport, AMissingFolderIsReportedWithItsPath) {
    auto ds = numbered(1);
    auto exporter = applicationExport(*ds, TdxExportType::xtCSV);
    // A folder that does not exist must make the error text carry the full target path.
    exporter->FileName = "/nonexistent-quarnel-folder/out.csv";
    try {
        exporter->RunExport();
        FAIL() << "no error";
    } catch (const ExportError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-quarnel-folder/out.csv"),
                  std::string::npos);
    }
}

TEST(RunExport, TheClipboardGetsPlainTextAndNoFileIsWritten) {
    ScratchFolder folder;
    auto ds = testing::twoColumns({{"a", "b"}});
    // The clipboard type writes fixed-width text with CRLF line ends to OnCopyToClipboard, and
    // FileName is ignored.
    auto exporter = applicationExport(*ds, TdxExportType::xtClipboard);
    exporter->FileName = (folder.path() / "chosen").string();
    std::string clipboard, message;
    exporter->OnCopyToClipboard = [&](const std::string& text) { clipboard = text; };
    exporter->OnClipboardMessage = [&](const std::string& text) { message = text; };
    exporter->RunExport();
    EXPECT_EQ(clipboard,
              "Nome       Città   \r\n-------------------\r\na          b       \r\n"
              "-------------------\r\nCreato: 01/03/2026 10:30:00\r\n");
    EXPECT_EQ(message, "Dati copiati in clipboard!");
    EXPECT_TRUE(folder.files().empty());

    // Leaving out xoClipboardMessage still copies the text but skips the message callback.
    exporter->Options.exclude(TdxExportOptions::xoClipboardMessage);
    message.clear();
    exporter->RunExport();
    EXPECT_TRUE(message.empty());
}

TEST(RunExport, ADatasetWithoutColumnsIsAnError) {
    ScratchFolder folder;
    // A dataset with no fields, even when open, makes RunExport throw ExportError before any file
    // is created.
    MemoryDataset ds("empty");
    ds.open();
    auto exporter = applicationExport(ds, TdxExportType::xtCSV);
    exporter->FileName = (folder.path() / "x.csv").string();
    EXPECT_THROW(exporter->RunExport(), ExportError);
    EXPECT_TRUE(folder.files().empty());
}

}  // namespace
}  // namespace quarnel
