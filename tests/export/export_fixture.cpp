// Export test fixtures.
#include "export_fixture.h"

#include <unistd.h>
#include <atomic>
#include <fstream>
#include <sstream>

namespace quarnel::testing {

// A fixed instant makes any creation-date text in the exports the same on every run.
DateTime fixedNow() {
    return encodeDateTime({2026, 3, 1}, {10, 30, 0, 0});
}

// The in-memory dataset is named "query" and has String columns of sizes 10 and 8. Each row is
// written between beginRow and endRow, and open() is called only once all rows are in.
std::unique_ptr<MemoryDataset> twoColumns(std::vector<std::pair<std::string, std::string>> rows) {
    auto ds = std::make_unique<MemoryDataset>(
        "query", std::vector<FieldDef>{{.name = "Nome", .kind = FieldKind::String, .size = 10},
                                       {.name = "Città", .kind = FieldKind::String, .size = 8}});
    for (auto& [a, b] : rows) {
        ds->beginRow();
        ds->setText(0, a);
        ds->setText(1, b);
        ds->endRow();
    }
    ds->open();
    return ds;
}

// oneCell builds a single String column of size 5, whose name is the given caption, holding one
// row.
std::unique_ptr<MemoryDataset> oneCell(const std::string& caption, const std::string& text) {
    auto ds = std::make_unique<MemoryDataset>(
        "query", std::vector<FieldDef>{{.name = caption, .kind = FieldKind::String, .size = 5}});
    ds->beginRow();
    ds->setText(0, text);
    ds->endRow();
    ds->open();
    return ds;
}

// The program's settings are applied first. The dataset, type, Italian locale and fixed clock are
// set afterwards, so the output does not depend on the machine's locale or time.
std::unique_ptr<TdxDataSetExport> applicationExport(Dataset& dataset, TdxExportType type) {
    auto exporter = std::make_unique<TdxDataSetExport>();
    applyApplicationSettings(*exporter);
    exporter->DataSet = &dataset;
    exporter->setExportType(type);
    exporter->Locale = FormatSettings::italian();
    exporter->Clock = fixedNow;
    return exporter;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string goldenFile(const std::string& name) {
    return readFile(std::filesystem::path(QUARNEL_SOURCE_DIR) / "tests/export/golden" / name);
}

std::string exportBytes(TdxDataSetExport& exporter) {
    ScratchFolder folder;
    exporter.FileName = (folder.path() / "out").string();
    exporter.RunExport();
    // The scratch folder is deleted when this function returns, so the document is read before
    // that. An empty string is returned when no document was written.
    return exporter.LastDocument().empty() ? std::string() : readFile(exporter.LastDocument());
}

ScratchFolder::ScratchFolder() {
    static std::atomic<int> counter{0};
    // The process id and a counter make the name unique across processes and across calls.
    // remove_all clears anything left by an earlier process that had the same id.
    path_ = std::filesystem::temp_directory_path() /
            ("quarnel-export-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // The names are sorted so that tests can compare the listing as a fixed vector.
    std::sort(names.begin(), names.end());
    return names;
}

::testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual) {
    // On a mismatch, the message gives the first differing byte and 60-byte windows of both
    // strings that start 20 bytes before it. For example, a difference at byte 5 shows bytes 0 to
    // 59.
    if (expected == actual) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    auto around = [at](const std::string& s) {
        std::size_t from = at > 20 ? at - 20 : 0;
        return ::testing::PrintToString(s.substr(from, 60));
    };
    return ::testing::AssertionFailure()
           << "first difference at byte " << at << " (sizes " << expected.size() << " and "
           << actual.size() << ")\n  expected: " << around(expected)
           << "\n  actual:   " << around(actual);
}

}  // namespace quarnel::testing
