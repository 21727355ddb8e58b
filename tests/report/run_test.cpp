// Template execution: entry points, passes, failures and the document's header.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include "report/report_errors.h"
#include "report_fixture.h"

namespace quarnel::test {
namespace {

using RunTest = ReportTest;

// A template with no tags must come out byte for byte. With Charset 0 and the only font already at
// \fcharset0, a charset applied to every font would still leave the header unchanged. After a good
// run, LastError holds "No errors.".
TEST_F(RunTest, PlainTemplateIsCopiedUnchanged) {
    std::string t = doc("{\\b Hello} world\\par ");
    report.Charset = 0;
    writeFile(report.InFile, t);
    report.Execute({});
    EXPECT_EQ(readFile(report.OutFile), t);
    EXPECT_TRUE(report.LastRunOk());
    EXPECT_EQ(report.LastError(), "No errors.");
}

TEST_F(RunTest, VariablesAndFieldsAreFilled) {
    report.AddVar("title", "Report");
    auto ds = people();
    std::string out = fill("T=" + tag("title") + " N=" + tag("people.name"), {ds.get()});
    // Outside a SCAN the field gives the first row, Anna. fill() cuts off the header, so only the
    // body is compared, and each filled value is preceded by "\lang0 ".
    EXPECT_EQ(out, "T=\\lang0 Report N=\\lang0 Anna");
}

}  // namespace
}  // namespace quarnel::test

namespace quarnel::test {
namespace {

TEST_F(RunTest, DefaultCharsetKeepsEachFontsOwnAndAnExplicitOneAppliesToAll) {
    // A Japanese font in a Western document: rewriting its set garbles its text.
    const std::string fonts =
        "{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128 MS Mincho;}{\\f2 Courier;}}";
    // The template declares code page 1250 while f1 is at set 128, so with the default Charset the
    // run must copy every font entry as it stands.
    writeFile(report.InFile, "{\\rtf1\\ansi\\ansicpg1250" + fonts + "x}");
    report.Execute({});
    EXPECT_EQ(readFile(report.OutFile), "{\\rtf1\\ansi\\ansicpg1250" + fonts + "x}");
    // An explicit Charset rewrites each \fcharsetN to the given set. f2 has no \fcharset and is
    // left without one.
    report.Charset = 186;
    report.Execute({});
    std::string out = readFile(report.OutFile);
    EXPECT_NE(out.find("{\\f0\\fcharset186 Arial;}{\\f1\\fcharset186 MS Mincho;}{\\f2 Courier;}"),
              std::string::npos)
        << out;
}

TEST_F(RunTest, FailedRunKeepsTheOldDocumentAndLeavesNoTemporaryFile) {
    writeFile(report.OutFile, "old");
    // A capitalised \RTF1 fails the template check before anything is written, so the old document
    // stays.
    writeFile(report.InFile, "{\\RTF1}");
    EXPECT_THROW(report.Execute({}), EBadRtfFormat);
    EXPECT_EQ(readFile(report.OutFile), "old");
    EXPECT_EQ(report.LastError(), "Template is not RTF file.");
    // An IF with no ENDIF fails during the run. Besides the old document, no dot-named file may be
    // left in the output folder.
    writeFile(report.InFile, doc("\\\\IF(1=1)\\\\"));
    EXPECT_THROW(report.Execute({}), EIllegalIFUse);
    EXPECT_EQ(readFile(report.OutFile), "old");
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(report.OutFile).parent_path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    // The template's full path is part of the I/O error message.
    report.InFile = path("missing.rtf");
    EXPECT_THROW(report.Execute({}), EIOError);
    EXPECT_EQ(report.LastError(), "Can't read report template from file: " + report.InFile);
}

TEST_F(RunTest, ShowOpensTheDocumentAndStreamsRewind) {
    std::string recorder = path("open.sh");
    writeFile(recorder, "#!/bin/sh\necho \"$1\" > \"$(dirname \"$1\")/opened.txt\"\n");
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    ::setenv("QUARNEL_OPEN", recorder.c_str(), 1);
    int finished = 0;
    report.OnFinished = [&] { ++finished; };
    writeFile(report.InFile, doc("x"));
    report.ExecuteAndShow({}, 5);
    // The opener runs detached: its line is read once it is there.
    std::string opened;
    // Polls up to 1000 times 10 ms, about 10 s, for the line the opener writes.
    for (int attempt = 0; attempt < 1000 && opened.find('\n') == std::string::npos; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (std::filesystem::exists(path("opened.txt"))) opened = readFile(path("opened.txt"));
    }
    EXPECT_EQ(opened, report.OutFile + "\n");
    // OnFinished fired once, after the run and the opening.
    EXPECT_EQ(finished, 1);
    ::setenv("QUARNEL_OPEN", "/no/such/opener", 1);
    try {
        // An opener that does not exist turns into EIOError. OnFinished is not fired again and the
        // run counts as failed.
        report.ExecuteAndShow({}, 5);
        ADD_FAILURE();
    } catch (const EIOError& e) {
        EXPECT_STREQ(e.what(),
                     "Failed to open report results. Error message: There is no application "
                     "associated with the given filename extension.");
    }
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(report.LastRunOk());
    ::unsetenv("QUARNEL_OPEN");

    std::stringstream stream;
    // The stream starts with text longer than the report. After the run it is rewound to 0 and
    // begins with the document, compared up to just before the font table closes.
    stream << "previous content that is longer than the report output, kept beyond it";
    report.ExecuteToStream({}, stream);
    EXPECT_EQ(stream.tellp(), 0);
    EXPECT_EQ(stream.str().substr(0, doc("x").size() - 4), doc("x").substr(0, doc("x").size() - 4));
}

// A long scan's output passes through a temporary file; the document and the
// stream still get every byte in order.
TEST_F(RunTest, LongScanOutputIsWholeInFileAndStream) {
    MemoryDataset rows("r", {{"n", FieldKind::Integer}});
    std::string expected = "<";
    for (int i = 0; i < 200000; ++i) {
        rows.beginRow();
        rows.setInteger(0, i);
        rows.endRow();
        // Each row adds "\lang0 n\par ". 200000 rows give more than 3 MiB, enough to go through
        // the temporary file.
        expected += "\\lang0 " + std::to_string(i) + "\\par ";
    }
    expected += ">";
    rows.open();
    std::string out =
        fill("<" + tag("SCAN(r)") + tag("r.n") + "\\par " + tag("ENDSCAN") + ">", {&rows});
    ASSERT_GT(out.size(), std::size_t{3} << 20);
    // On a difference, std::mismatch reports the first index where out and expected part.
    EXPECT_TRUE(out == expected)
        << "first difference at "
        << std::distance(
               expected.begin(),
               std::mismatch(expected.begin(), expected.end(), out.begin(), out.end()).first);
    std::stringstream stream;
    report.ExecuteToStream({&rows}, stream);
    EXPECT_TRUE(stream.str() == readFile(report.OutFile));

    // A temporary file that cannot grow past 1.5 MiB (a full disk): the rest
    // of the output stays in memory, and nothing is lost.
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    // 3u << 19 is 1572864 bytes, 1.5 MiB, below the more than 3 MiB of output.
    small.rlim_cur = 3u << 19;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. The limit and the old handler are restored right after the run.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::stringstream limited;
    report.ExecuteToStream({&rows}, limited);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(limited.str() == stream.str());
}

TEST_F(RunTest, ControlsAreRestoredAfterSuccessAndFailure) {
    auto ds = people();
    // ds has its controls disabled before the run and must keep them that way. other must have
    // them enabled again after each run, even when ENDIF with no IF throws.
    ds->disableControls();
    auto other = people();
    writeFile(report.InFile, doc("x"));
    report.Execute({ds.get(), other.get()});
    EXPECT_TRUE(ds->controlsDisabled());
    EXPECT_FALSE(other->controlsDisabled());
    writeFile(report.InFile, doc("\\\\ENDIF\\\\"));
    EXPECT_THROW(report.Execute({ds.get(), other.get()}), EIllegalIFUse);
    EXPECT_FALSE(other->controlsDisabled());
    ds->enableControls();
    EXPECT_FALSE(ds->controlsDisabled());
}

}  // namespace
}  // namespace quarnel::test
