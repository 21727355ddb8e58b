// Shared fixtures of the export tests: small datasets, a fixed clock, a
// scratch folder and helpers to read files and to run an export to bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/memory_dataset.h"
#include "export/dataset_export.h"

namespace quarnel::testing {

// 2026-03-01 10:30:00, so the creation-date line is reproducible.
DateTime fixedNow();

// Two string columns "Nome" (size 10) and "Città" (size 8), rows given as pairs.
std::unique_ptr<MemoryDataset> twoColumns(std::vector<std::pair<std::string, std::string>> rows);
// One column N (string, size 5) holding one record with text.
std::unique_ptr<MemoryDataset> oneCell(const std::string& caption, const std::string& text);

// An export component over the dataset with the desktop program's settings,
// the Italian locale and the fixed clock.
std::unique_ptr<TdxDataSetExport> applicationExport(Dataset& dataset, TdxExportType type);

std::string readFile(const std::filesystem::path& path);
std::string goldenFile(const std::string& name);
// Exports to a file in a fresh folder and returns its bytes.
std::string exportBytes(TdxDataSetExport& exporter);

// A fresh folder under the test temp folder, removed at the end of the test.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return path_; }
    // The names of the files in the folder, sorted.
    std::vector<std::string> files() const;

private:
    std::filesystem::path path_;
};

// Asserts byte equality and, on failure, says where the first difference is.
::testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual);

}  // namespace quarnel::testing
