// Real documents written by word processors (tests/testdata/rtf_realworld),
// read back by LibreOffice: used as templates without tags they keep their
// text; inserted into a report their text appears whole; with a variable, a
// condition and a scan over a table row added, the data shows in place and
// the rest stays as it was.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "report_fixture.h"

namespace quarnel::test {
namespace {

const std::filesystem::path kFolder = std::filesystem::path(QUARNEL_TESTDATA_DIR) / "rtf_realworld";

// Documents of other scripts and of TextEdit, into which tags are added.
const char* const kTagged[] = {
    "rtfjs_japanese_cp932_word97.rtf", "striprtf_issue_28_textedit_cp936.rtf",
    "rtfparserkit_korean_cp949.rtf",   "rtfparserkit_textedit_mac_japanese_10001.rtf",
    "striprtf_ansicpg1250.rtf",        "rtfparserkit_turkish_cp1254.rtf",
    "fc_Neddy_Flyer_README.rtf",       "striprtf_mac_textedit_hyperlink.rtf",
};

// What the added tags show once filled.
const char kAdded[] =
    "\\par Marca \\\\v\\\\ \\\\IF(people.age>20)\\\\vero\\\\ENDIF\\\\\\par "
    "\\\\SCAN(people)\\\\\\trowd\\cellx3000\\cellx6000\\pard\\intbl "
    "\\\\people.name\\\\\\cell \\\\people.age\\\\\\cell\\row\\pard \\\\ENDSCAN\\\\\\par Fine";
const char kAddedText[] = "Marca Valore vero Anna 30 Bruno 40 Carla 50 Fine";

std::vector<std::string> documents() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kFolder))
        if (entry.path().extension() == ".rtf") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// LibreOffice shows a run of spaces of an inserted body as six-per-em spaces.
std::string plainSpaces(std::string text) {
    for (auto at = text.find("\xE2\x80\x86"); at != std::string::npos;
         at = text.find("\xE2\x80\x86", at))
        text.replace(at, 3, " ");
    return text;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // LibreOffice starts its text with a byte order mark.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
}

class RealDocumentsTest : public ReportTest {
protected:
    std::string text(const std::string& name) {
        return plainSpaces(trimmed(readFile(path(name + ".txt"))));
    }
    // Keeps the converted documents for a look after a failure.
    void TearDown() override {
        if (!HasFailure()) ReportTest::TearDown();
    }
};

TEST_F(RealDocumentsTest, LibreOfficeReadsTheirTextThroughTheEngine) {
    if (!officeInstalled()) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
    const auto names = documents();
    ASSERT_EQ(names.size(), 22u);
    report.AddVar("v", "Valore");
    auto people = ReportTest::people();
    std::vector<std::string> files;
    for (const auto& name : names) {
        const std::string stem = name.substr(0, name.size() - 4);
        const std::string original = readFile((kFolder / name).string());
        writeFile(path("orig_" + stem + ".rtf"), original);
        // As a template without tags.
        report.InFile = path("orig_" + stem + ".rtf");
        report.OutFile = path("plain_" + stem + ".rtf");
        report.Execute({});
        // Inserted into a small report.
        report.AddVar("doc", original);
        writeFile(path("report.rtf"),
                  "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 Prima\\par "
                  "\\\\FRTF(doc)\\\\\\par Dopo\\par}");
        report.InFile = path("report.rtf");
        report.OutFile = path("insert_" + stem + ".rtf");
        report.Execute({});
        report.ClearVars();
        report.AddVar("v", "Valore");
        files.insert(files.end(), {"orig_" + stem + ".rtf", "plain_" + stem + ".rtf",
                                   "insert_" + stem + ".rtf"});
    }
    for (const char* name : kTagged) {
        const std::string stem = std::string(name).substr(0, std::string(name).size() - 4);
        std::string document = readFile((kFolder / name).string());
        // Before the last paragraph mark: Word puts groups after the body
        // (\datastore and the like) after which nothing is shown.
        auto at = document.rfind("\\par");
        while (at != std::string::npos &&
               std::isalpha(static_cast<unsigned char>(document[at + 4])))
            at = at == 0 ? std::string::npos : document.rfind("\\par", at - 1);
        document.insert(at != std::string::npos ? at : document.rfind('}'), kAdded);
        writeFile(path("tagsin_" + stem + ".rtf"), document);
        report.InFile = path("tagsin_" + stem + ".rtf");
        report.OutFile = path("tagged_" + stem + ".rtf");
        report.Execute({people.get()});
        files.push_back("tagged_" + stem + ".rtf");
    }
    ASSERT_TRUE(officeConvert(files, "txt:Text (encoded):UTF8"));

    for (const auto& name : names) {
        const std::string stem = name.substr(0, name.size() - 4);
        const std::string original = text("orig_" + stem);
        EXPECT_TRUE(std::filesystem::exists(path("orig_" + stem + ".txt"))) << name;
        EXPECT_EQ(text("plain_" + stem), original) << name;
        const std::string inserted = collapseSpaces(text("insert_" + stem));
        const std::string whole = collapseSpaces("Prima " + original + " Dopo");
        EXPECT_EQ(inserted, whole) << name;
    }
    for (const char* name : kTagged) {
        const std::string stem = std::string(name).substr(0, std::string(name).size() - 4);
        const std::string filled = collapseSpaces(text("tagged_" + stem));
        const std::string original = collapseSpaces(text("orig_" + stem));
        EXPECT_EQ(filled.substr(0, original.size()), original) << name;
        EXPECT_NE(filled.find(kAddedText, original.size()), std::string::npos)
            << name << ": " << filled.substr(original.size());
    }
}

}  // namespace
}  // namespace quarnel::test
