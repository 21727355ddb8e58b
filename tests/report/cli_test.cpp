// `quarnel report` end to end on a real SQLite database, and LibreOffice
// reading the documents the engine writes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/datetime.h"
#include "core/memory_dataset.h"
#include "report/rtf_report.h"

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& file, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next line runs.
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string shellQuote(const std::string& s) {
    std::string out = "'";
    // Each ' becomes '\'' (close quote, escaped quote, reopen). For example, it's becomes
    // 'it'\''s'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep the folders of concurrent runs apart.
        dir_ = fs::temp_directory_path() /
               ("quarnel-report-cli-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ / "shop.db").c_str(), &db), SQLITE_OK);
        // The rows hold accented, Cyrillic and brace-bearing text, so the encoding and escaping of
        // output can be checked.
        const char* sql =
            "CREATE TABLE customers (name TEXT, city TEXT, amount REAL, since DATE, active "
            "BOOLEAN);"
            "INSERT INTO customers VALUES ('Anna', 'Città di Castello', 1234.5, '2020-01-31', 1);"
            "INSERT INTO customers VALUES ('Пётр', 'Москва', 10, '2021-06-15', 0);"
            "INSERT INTO customers VALUES ('Zoë {x}', 'Genève', 0.25, '2022-12-01', 1);";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }

    // Runs quarnel with the arguments; returns the exit status, fills err.
    int quarnel(const std::string& args, std::string& err) {
        // Stdout is discarded and stderr goes to a file, read back after the command ends.
        std::string cmd = std::string(QUARNEL_BIN) + " " + args + " 2>" +
                          shellQuote((dir_ / "stderr.txt").string()) + " >/dev/null";
        int status = std::system(cmd.c_str());
        err = readFile(dir_ / "stderr.txt");
        // A child killed by a signal reports -1 rather than an exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Trailing newlines are dropped first, so the result is the last non-empty line: the engine's
    // message.
    static std::string lastLine(const std::string& text) {
        std::string t = text;
        while (!t.empty() && t.back() == '\n') t.pop_back();
        auto nl = t.rfind('\n');
        return nl == std::string::npos ? t : t.substr(nl + 1);
    }

    fs::path dir_;
};

// Each "\\\\" in the literal puts "\\" in the file, the delimiter around every tag. "\\\\\\par "
// closes a tag and then starts an RTF paragraph mark.
const char* kTemplate =
    "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}}"
    "\\\\title\\\\ \\\\FDTM(data,'dd/mm/yyyy')\\\\\\par "
    "\\\\SCAN(query)\\\\\\par "
    "\\\\query.name\\\\ (\\\\query.city\\\\): \\\\FNUM(query.amount,2)\\\\ "
    "\\\\query.since\\\\ \\\\IF(query.active)\\\\attivo\\\\ELSE\\\\sospeso\\\\ENDIF\\\\\\par "
    "\\\\ENDSCAN,SUM(query.amount,total)\\\\\\par "
    "Totale: \\\\FNUM(total,2)\\\\\\par }";

TEST_F(CliTest, FillsATemplateFromSqlite) {
    writeFile(dir_ / "t.rtf", kTemplate);
    std::string err;
    std::string out = (dir_ / "out.doc").string();
    int status =
        quarnel("--locale it-IT report --template " + shellQuote((dir_ / "t.rtf").string()) +
                    " --out " + shellQuote(out) + " --connection " +
                    shellQuote("Data Source=" + (dir_ / "shop.db").string()) +
                    " --sql 'SELECT * FROM customers' --var 'title=Clienti' "
                    "--date-var data=2024-01-31",
                err);
    ASSERT_EQ(status, 0) << err;
    std::string doc = readFile(out);
    // The it-IT locale gives dd/mm/yyyy dates and 1.234,50 numbers. Under ansicpg1252 the accented
    // city is written as a hex escape.
    EXPECT_NE(doc.find("\\lang0 Clienti \\lang0 31/01/2024\\par "), std::string::npos) << doc;
    EXPECT_NE(doc.find("\\lang0 Anna (\\lang0 Citt\\'E0 di Castello): \\lang0 1.234,50 "
                       "\\lang0 31/01/2020 attivo\\par "),
              std::string::npos)
        << doc;
    EXPECT_NE(doc.find("\\u1055?\\u1105?\\u1090?\\u1088?"), std::string::npos) << doc;
    EXPECT_NE(doc.find("Zo\\'EB \\{x\\}"), std::string::npos) << doc;
    EXPECT_NE(doc.find("sospeso"), std::string::npos);
    // 1234.5 + 10 + 0.25 = 1244.75, printed as 1.244,75.
    EXPECT_NE(doc.find("Totale: \\lang0 1.244,75\\par"), std::string::npos) << doc;
}

TEST_F(CliTest, FailuresEndWithTheEngineMessage) {
    // The upper-case "{\RTF1" header is rejected. Engine failures end with status 1.
    writeFile(dir_ / "bad.rtf", "{\\RTF1 not rtf}");
    std::string err;
    EXPECT_EQ(quarnel("report --template " + shellQuote((dir_ / "bad.rtf").string()) + " --out " +
                          shellQuote((dir_ / "o.doc").string()),
                      err),
              1);
    EXPECT_EQ(lastLine(err), "Template is not RTF file.");

    writeFile(dir_ / "t.rtf", "{\\rtf1 \\\\SCAN(nosuch)\\\\x\\\\ENDSCAN\\\\}");
    EXPECT_EQ(quarnel("report --template " + shellQuote((dir_ / "t.rtf").string()) + " --out " +
                          shellQuote((dir_ / "o.doc").string()) + " --connection " +
                          shellQuote("Data Source=" + (dir_ / "shop.db").string()) +
                          " --dataset 'people=SELECT name FROM customers'",
                      err),
              1);
    // Character 8 is the first backslash of the SCAN tag in "{\rtf1 \\SCAN...", and the CLI
    // appends that position to the message.
    EXPECT_EQ(lastLine(err), "Scan Alias not found: nosuch (riga 1, carattere 8)");
    // A failed run leaves no output file behind.
    EXPECT_FALSE(fs::exists(dir_ / "o.doc"));

    // Usage errors, such as a missing --out or an unknown option, exit with 2.
    EXPECT_EQ(quarnel("report --template x.rtf", err), 2);
    EXPECT_EQ(quarnel("report --template x.rtf --out y --options eoBogus", err), 2);

    // The run's limits are settings of the environment.
    writeFile(dir_ / "loop.rtf", "{\\rtf1 \\\\SCAN(),while(1=1)\\\\x\\\\ENDSCAN\\\\}");
    ::setenv("QUARNEL_MAX_SCAN_RECORDS", "3", 1);
    EXPECT_EQ(quarnel("report --template " + shellQuote((dir_ / "loop.rtf").string()) + " --out " +
                          shellQuote((dir_ / "o.doc").string()),
                      err),
              1);
    ::unsetenv("QUARNEL_MAX_SCAN_RECORDS");
    EXPECT_EQ(
        lastLine(err),
        "The report was stopped: a scan passed the limit of 3 records (riga 1, carattere 30)");
    EXPECT_FALSE(fs::exists(dir_ / "o.doc"));
}

TEST_F(CliTest, OptionsAndTextsReachTheEngine) {
    writeFile(dir_ / "t.rtf", "{\\rtf1 [\\\\missing\\\\][\\\\FBOOL(flag)\\\\][\\\\FNUM(n,1)\\\\]}");
    std::string err;
    std::string out = (dir_ / "o.doc").string();
    ASSERT_EQ(quarnel("--locale C report --template " + shellQuote((dir_ / "t.rtf").string()) +
                          " --out " + shellQuote(out) +
                          " --options eoClearMissedFields --true-text Sì --var flag=true "
                          "--num-var n=2.25 --lang 1040",
                      err),
              0)
        << err;
    // eoClearMissedFields empties the unknown field with no \lang prefix. The true text replaces
    // "True", --lang 1040 replaces lang0, and FNUM rounds 2.25 to 2.3.
    EXPECT_EQ(readFile(out), "{\\rtf1 [][\\lang1040 S\\'EC][\\lang1040 2.3]}");
}

// LibreOffice opens what we write and shows the values a reader expects.
TEST_F(CliTest, LibreOfficeReadsTheFilledDocument) {
    // The test is skipped rather than failed when soffice is not on the PATH.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice (LibreOffice) is not installed";
    MemoryDataset ds("Q", {{"name", FieldKind::String},
                           {"amount", FieldKind::Float},
                           {"since", FieldKind::Date},
                           {"web", FieldKind::String}});
    auto row = [&](const char* n, double a, DateTime d, const char* w) {
        ds.beginRow();
        ds.setText(0, n);
        ds.setNumber(1, a);
        ds.setDateTime(2, d);
        ds.setText(3, w);
        ds.endRow();
    };
    // A "url|text" value shows the text after "|" as the link. A bare URL shows itself.
    row("Città", 1234.5, encodeDate(2020, 1, 31), "http://example.com/a|Sito A");
    row("Пётр 日本", 0, encodeDate(2021, 6, 15), "http://example.com/b");
    ds.open();
    TRwRTF report;
    report.setFormatSettings(FormatSettings::italian());
    report.InFile = (dir_ / "t.rtf").string();
    report.OutFile = (dir_ / "filled.rtf").string();
    writeFile(report.InFile,
              "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 "
              "\\\\SCAN(Q)\\\\\\par "
              "Nome: \\\\Q.name\\\\ Importo: \\\\FNUM(Q.amount,2)\\\\ "
              "Data: \\\\FDTM(Q.since,'d mmmm yyyy')\\\\ "
              "\\\\IF(Q.amount>100)\\\\grande\\\\ELSE\\\\piccolo\\\\ENDIF\\\\ "
              "Link: \\\\FLNK(Q.web)\\\\\\par "
              "\\\\ENDSCAN\\\\\\par Fine\\par }");
    // The engine is called directly here, without the command line, writing OutFile.
    report.Execute({&ds});

    fs::path profile = dir_ / "lo-profile";
    // A fresh profile inside dir_ keeps soffice away from any user profile and is removed by
    // TearDown. The UTF-8 text conversion is written as filled.txt.
    std::string cmd =
        "cd " + shellQuote(dir_.string()) + " && soffice -env:UserInstallation=file://" +
        profile.string() + " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir " +
        shellQuote(dir_.string()) + " " + shellQuote(report.OutFile) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string text = readFile(dir_ / "filled.txt");
    EXPECT_NE(text.find("Nome: Città Importo: 1.234,50 Data: 31 gennaio 2020 grande Link: Sito A"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Nome: Пётр 日本 Importo: 0,00 Data: 15 giugno 2021 piccolo Link: "
                        "http://example.com/b"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Fine"), std::string::npos);
    // Neither the bytes the message calls replacement characters nor leftover tag delimiters may
    // appear in the converted text.
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "replacement characters: " << text;
    EXPECT_EQ(text.find("\\\\"), std::string::npos) << text;
}

}  // namespace
}  // namespace quarnel::test
