// Template execution: entry points, passes, failures and the document's header.
#include "report/report_errors.h"
#include "report_fixture.h"

namespace quarnel::test {
namespace {

using RunTest = ReportTest;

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
    EXPECT_EQ(out, "T=\\lang0 Report N=\\lang0 Anna");
}

}  // namespace
}  // namespace quarnel::test
