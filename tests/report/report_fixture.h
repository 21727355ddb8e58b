// Shared helpers of the report engine tests: templates written to real files,
// a run over MemoryDatasets, and the body of the document that comes out.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/memory_dataset.h"
#include "report/rtf_report.h"

namespace quarnel::test {

// Line breaks become spaces and runs of spaces one, as text readers differ in them.
inline std::string collapseSpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool space = c == '\n' || c == '\r' || c == ' ';
        if (space && !out.empty() && out.back() == ' ') continue;
        out += space ? ' ' : c;
    }
    return out;
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("quarnel-report-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        report.InFile = path("template.rtf");
        report.OutFile = path("out.doc");
        report.setFormatSettings(FormatSettings::english());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    static void writeFile(const std::string& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    static std::string readFile(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static bool officeInstalled() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }
    // Converts files (names in the test's folder) with LibreOffice into that
    // folder, all in one run since it starts slowly; true when it succeeded.
    bool officeConvert(const std::vector<std::string>& files, const std::string& filter) const {
        std::string cmd = "cd '" + dir_.string() + "' && soffice -env:UserInstallation=file://" +
                          path("lo-profile") + " --headless --convert-to '" + filter +
                          "' --outdir '" + dir_.string() + "'";
        for (const auto& file : files) cmd += " '" + file + "'";
        cmd += " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }

    // A template with the given body inside a minimal RTF header.
    static std::string doc(const std::string& body) {
        return "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}}" + body + "}";
    }

    // Runs body (wrapped by doc()) and returns the document's text after the font table.
    std::string fill(const std::string& body, const std::vector<Dataset*>& datasets = {}) {
        writeFile(report.InFile, doc(body));
        report.Execute(datasets);
        std::string out = readFile(report.OutFile);
        auto at = out.find("Arial;}}");
        EXPECT_NE(at, std::string::npos) << out;
        std::string rest = at == std::string::npos ? out : out.substr(at + 8);
        if (!rest.empty() && rest.back() == '}') rest.pop_back();
        return rest;
    }

    // A failure's own text, without the tag and place a run adds after it.
    static std::string withoutPlace(std::string message) {
        for (const char* added : {" nel tag ", " (riga "}) {
            auto at = message.find(added);
            if (at != std::string::npos) message.resize(at);
        }
        return message;
    }

    // Same, expecting the run to fail; returns the message without its place.
    template <class E>
    std::string failure(const std::string& body, const std::vector<Dataset*>& datasets = {}) {
        writeFile(report.InFile, doc(body));
        try {
            report.Execute(datasets);
        } catch (const E& e) {
            EXPECT_FALSE(report.LastRunOk());
            EXPECT_EQ(report.LastError(), e.what());
            return withoutPlace(e.what());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "other exception: " << e.what();
            return e.what();
        }
        ADD_FAILURE() << "no failure for " << body;
        return {};
    }

    // A tag as the word processor stores it: \\name\\ .
    static std::string tag(const std::string& text) { return "\\\\" + text + "\\\\"; }

    static std::unique_ptr<MemoryDataset> people() {
        auto ds = std::make_unique<MemoryDataset>(
            "people", std::vector<FieldDef>{{"name", FieldKind::String},
                                            {"age", FieldKind::Integer},
                                            {"amount", FieldKind::Float}});
        auto add = [&](const char* n, long long a, double m) {
            ds->beginRow();
            ds->setText(0, n);
            ds->setInteger(1, a);
            ds->setNumber(2, m);
            ds->endRow();
        };
        add("Anna", 30, 1.5);
        add("Bruno", 40, 2.25);
        add("Carla", 50, 3);
        ds->open();
        return ds;
    }

    TRwRTF report;
    std::filesystem::path dir_;
};

}  // namespace quarnel::test
