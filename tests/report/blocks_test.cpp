// Scans and conditions: repetition, entries, footers, aggregates, events,
// brace balance, chains and the nesting errors.
#include "report/report_errors.h"
#include "report_fixture.h"

namespace quarnel::test {
namespace {

using BlocksTest = ReportTest;

TEST_F(BlocksTest, ScanRepeatsItsBodyPerRecord) {
    auto ds = people();
    // Each record repeats the bracketed body. Every field value is emitted with a "\lang0 "
    // prefix.
    std::string out =
        fill(tag("SCAN(people)") + "[" + tag("people.name") + "]" + tag("ENDSCAN"), {ds.get()});
    EXPECT_EQ(out, "[\\lang0 Anna][\\lang0 Bruno][\\lang0 Carla]");
}

TEST_F(BlocksTest, AloneOnItsLineTheCommandTakesItsParagraph) {
    auto ds = people();
    // Trace: the paragraph after the SCAN tag and the one after ENDSCAN vanish with their
    // commands. Each record keeps only its value and the paragraph that followed it: "\lang0
    // 30\par ", and so on, then "Z".
    std::string out = fill("A\\par " + tag("SCAN(people)") + "\\par " + tag("people.age") +
                               "\\par " + tag("ENDSCAN") + "\\par Z",
                           {ds.get()});
    EXPECT_EQ(out, "A\\par \\lang0 30\\par \\lang0 40\\par \\lang0 50\\par Z");
}

TEST_F(BlocksTest, EmptyDatasetWithAndWithoutNoEof) {
    MemoryDataset empty("e", {{"v", FieldKind::String}});
    empty.open();
    int records = 0, eofs = 0;
    report.OnScanRecord = [&](TRwScanInfo&) { ++records; };
    report.OnScanEof = [&](TRwScanInfo&) { ++eofs; };
    // With no records and no noeof, the body is still emitted once with the field empty.
    // OnScanRecord and OnScanEof each fire once.
    EXPECT_EQ(fill("<" + tag("SCAN(e)") + "x" + tag("e.v") + tag("ENDSCAN") + ">", {&empty}),
              "<x >");
    EXPECT_EQ(records, 1);
    EXPECT_EQ(eofs, 1);
    // t starts at 5, so the final "0" shows SUM reset it even though noeof suppressed every pass,
    // and the "{\b x}" group vanished with the body.
    report.AddNumVar("t", 5);
    EXPECT_EQ(
        fill("<" + tag("SCAN(e),noeof,SUM(e.v,t)") + "{\\b x}" + tag("ENDSCAN") + ">" + tag("t"),
             {&empty}),
        "<>\\lang0 0");
}

TEST_F(BlocksTest, PageOptionBreaksBetweenRecords) {
    auto ds = people();
    std::string out =
        fill(tag("SCAN(people),page") + tag("people.age") + tag("ENDSCAN"), {ds.get()});
    // "\page " goes only between records, never after the last one.
    EXPECT_EQ(out, "\\lang0 30\\page \\lang0 40\\page \\lang0 50");
}

TEST_F(BlocksTest, EntryFooterAndAggregates) {
    auto ds = people();
    // Text before SCANENTRY is emitted once and text after SCANFOOTER once after all records.
    // Aggregates declared on SCAN and on SCANENTRY are both readable in the footer, where s=6.75.
    std::string out =
        fill(tag("SCAN(people),CTN(people.age,n)") + "head " +
                 tag("SCANENTRY,SUM(people.amount,s)") + tag("people.name") + ";" +
                 tag("SCANFOOTER") + "n=" + tag("n") + " s=" + tag("s") + tag("ENDSCAN"),
             {ds.get()});
    EXPECT_EQ(out, "head \\lang0 Anna;\\lang0 Bruno;\\lang0 Carla;n=\\lang0 1 s=\\lang0 6.75");
}

TEST_F(BlocksTest, DatePatternInAVariableIsReadAtEachRecord) {
    auto ds = people();
    report.AddDateVar("d", false, encodeDateTime({2004, 12, 31}, {10, 30, 0, 0}));
    report.AddVar("fmt", "");
    const char* patterns[] = {"yyyy", "dd", "hh:nn"};
    int record = 0;
    // The handler runs before each record's body, since record one already prints the year. FDTM
    // therefore reads the pattern from fmt anew each time, while the literal 'mm' stays 12.
    report.OnScanRecord = [&](TRwScanInfo&) {
        if (record < 3) report.VarByName("fmt").setAsString(patterns[record++]);
    };
    std::string out = fill(
        tag("SCAN(people)") + tag("FDTM(d,fmt)") + "/" + tag("FDTM(d,'mm')") + ";" + tag("ENDSCAN"),
        {ds.get()});
    EXPECT_EQ(out, "\\lang0 2004/\\lang0 12;\\lang0 31/\\lang0 12;\\lang0 10:30/\\lang0 12;");
}

TEST_F(BlocksTest, TotalRewritesItsLineUnderTheNameAsWritten) {
    MemoryDataset ds("q", {{"v", FieldKind::Float}});
    // Running sums: 0.1, then 0.3, then 1e20, then 0 because adding -1e20 cancels 1e20 and the 0.3
    // was lost inside it, then 0.05. The Italian settings print them with commas.
    for (double v : {0.1, 0.2, 1e20, -1e20, 0.05}) {
        ds.beginRow();
        ds.setNumber(0, v);
        ds.endRow();
    }
    ds.open();
    report.setFormatSettings(FormatSettings::italian());
    report.AddNumVar("total", 5);
    // Read at each record, the total is its rounded stored text.
    std::string out = fill(
        tag("SCAN(q),SUM(q.v,TOTAL)") + tag("total") + ";" + tag("ENDSCAN") + tag("total"), {&ds});
    EXPECT_EQ(out, "\\lang0 0,1;\\lang0 0,3;\\lang0 1E20;\\lang0 0;\\lang0 0,05;\\lang0 0,05");
    // The variable's text keeps the name as written in the tag, TOTAL, and a point as the decimal
    // mark despite the Italian settings.
    EXPECT_EQ(report.VarList.at(report.VarIndex("total")).text, "TOTAL=0.05");
}

TEST_F(BlocksTest, NestedScanResetsAggregatesUnlessNoReset) {
    auto outer = people();
    auto inner = people();
    inner->setName("q");
    // Ages 30+40+50 give 120 per inner scan. t restarts at each inner SCAN, while u with noreset
    // keeps growing: 120, 240, 360.
    std::string body = tag("SCAN(people)") + tag("SCAN(q),SUM(q.age,t)") + tag("ENDSCAN") +
                       tag("t") + ";" + tag("SCAN(q),SUM(q.age,u,noreset)") + tag("ENDSCAN") +
                       tag("u") + ";" + tag("ENDSCAN");
    EXPECT_EQ(fill(body, {outer.get(), inner.get()}),
              "\\lang0 120;\\lang0 120;\\lang0 120;\\lang0 240;\\lang0 120;\\lang0 360;");
}

TEST_F(BlocksTest, UnclosedGroupInTheBodyIsBalancedPerRepetition) {
    auto ds = people();
    // The group opened inside the body is closed in each repetition, so the output holds as many
    // closing braces as opening ones.
    std::string out =
        fill(tag("SCAN(people)") + "{\\b " + tag("people.age") + tag("ENDSCAN") + "}", {ds.get()});
    EXPECT_EQ(out, "{\\b \\lang0 30}{\\b \\lang0 40}{\\b \\lang0 50}");
}

TEST_F(BlocksTest, BookmarksChosenBeforeTheScan) {
    auto ds = people();
    std::vector<Dataset::Bookmark> marks;
    for (ds->first(); !ds->eof(); ds->next()) marks.push_back(ds->bookmark());
    // Setting bookmarks before the scan replaces the dataset's order: the third record, then the
    // first, with the second skipped.
    report.OnScanBefore = [&](TRwScanInfo& info) {
        info.UseBookmarks = true;
        info.Bookmarks = {marks[2], marks[0]};
    };
    EXPECT_EQ(fill(tag("SCAN(people)") + tag("people.name") + tag("ENDSCAN"), {ds.get()}),
              "\\lang0 Carla\\lang0 Anna");
}

TEST_F(BlocksTest, WhileScanWithoutDataset) {
    report.AddNumVar("i", 0);
    // Without a dataset, while() alone drives the loop. i is incremented before it prints, giving
    // 1, 2 and 3.
    EXPECT_EQ(fill(tag("SCAN(),while(i<3)") + tag("i:=i+1") + tag("i") + tag("ENDSCAN")),
              "\\lang0 1\\lang0 2\\lang0 3");
}

// A scan that never ends and a document that keeps growing stop the run with
// a message, at the limits the report is given.
TEST_F(BlocksTest, RunawayScansAndDocumentsStopAtTheLimits) {
    // n keeps its value between fills, so it is reset before each later run.
    report.AddNumVar("n", 0);
    report.Limits.maxScanRecords = 5;
    const std::string endless = tag("SCAN(),while(n>=0)") + tag("n:=n+1") + "x" + tag("ENDSCAN");
    // failure<T>() returns the message of the expected exception type. The endless loop stops once
    // the record limit of 5 is passed.
    EXPECT_EQ(failure<EIllegalScanUse>(endless),
              "The report was stopped: a scan passed the limit of 5 records");
    report.Limits.maxScanRecords = 1000;
    report.VarByName("n").setAsFloat(0);
    const std::string five = tag("SCAN(),while(n<5)") + tag("n:=n+1") + "x" + tag("ENDSCAN");
    EXPECT_EQ(fill(five), "xxxxx");  // as many as the limit is fine
    // The output of a good run is kept, to show that a later failed run leaves the file untouched.
    const std::string kept = readFile(report.OutFile);

    // The record limit is raised so that the 2000-byte document limit trips first.
    report.Limits.maxScanRecords = 1'000'000;
    report.Limits.maxDocumentBytes = 2000;
    report.VarByName("n").setAsFloat(0);
    EXPECT_EQ(failure<EIOError>(endless),
              "The report was stopped: the document passed the limit of 2000 bytes");
    EXPECT_EQ(readFile(report.OutFile), kept);  // the last good document stays
}

TEST_F(BlocksTest, ConditionChains) {
    report.AddNumVar("x", 0);
    report.AddNumVar("y", 0);
    report.AddNumVar("z", 1);
    // The IF(z=1) nested in the ELSIF branch closes with its own ENDIF, so the last ENDIF ends the
    // outer chain.
    std::string chain = tag("IF(x=1)") + "X" + tag("ELSIF(y=1)") + "Y" + tag("IF(z=1)") + "Z" +
                        tag("ENDIF") + "after" + tag("ELSE") + "N" + tag("ENDIF") + ".";
    // x=0 and y=0 fall through to ELSE, giving "N". With y=1, the output is Y, the nested Z, then
    // "after". With x=1, the output is just X.
    EXPECT_EQ(fill(chain), "N.");
    report.VarByName("y").setAsFloat(1);
    EXPECT_EQ(fill(chain), "YZafter.");
    report.VarByName("x").setAsFloat(1);
    EXPECT_EQ(fill(chain), "X.");
    // The false branch drops "{\b a", yet its brace is kept to match the "}" written after ENDIF.
    EXPECT_EQ(fill(tag("IF(z=0)") + "{\\b a" + tag("ENDIF") + "}"), "{}");
}

TEST_F(BlocksTest, NestingErrors) {
    auto ds = people();
    EXPECT_EQ(failure<EIllegalIFUse>(tag("ENDIF")), "Error: \"endif\" must be after \"if\": ENDIF");
    EXPECT_EQ(failure<EIllegalScanUse>(tag("IF(1=1)") + tag("ENDSCAN") + tag("ENDIF")),
              "Error: Endscan is not expected: ENDSCAN");
    report.AddNumVar("x", 1);
    EXPECT_EQ(failure<EIllegalIFUse>(tag("IF(x=1)") + tag("ELSE") + tag("ELSE") + tag("ENDIF")),
              "Error: \"else\" is not expected: ELSE");
    // A SCAN left open is only detected at the end of the document.
    EXPECT_EQ(failure<EIllegalScanUse>(tag("SCAN(people)"), {ds.get()}),
              "Nesting error - endscan expected, but end of document found");
    EXPECT_EQ(failure<EIllegalIFUse>(tag("IF(x=1)")), "Endif expected, but end of document found");
    EXPECT_EQ(
        failure<EIllegalScanUse>(tag("SCAN()") + tag("ENDSCAN")),
        "Either \"scan\" with DataSet or \"while\" function must be present in command SCAN()");
    EXPECT_EQ(failure<EIllegalScanUse>(tag("SCAN(C)") + tag("ENDSCAN"), {ds.get()}),
              "Scan Alias not found: C");
    EXPECT_EQ(failure<EIllegalScanUse>(tag("SCANENTRY")),
              "Error: Scanentry must be after scan: SCANENTRY");
    // "x+1" is neither a scan option nor an aggregate, so the whole command is rejected.
    EXPECT_EQ(failure<EIllegalScanUse>(tag("SCAN(people),x+1") + tag("ENDSCAN"), {ds.get()}),
              "Cannot process expression x+1 in scan command SCAN(people),x+1");
    EXPECT_EQ(
        failure<EIllegalFunctionUse>(tag("SCAN(people),SUM(1,t)") + tag("ENDSCAN"), {ds.get()}),
        "Illegal function use: 1 - datafield, variable or UDF expected as first argument in "
        "expression SUM(1,t)");
}

TEST_F(BlocksTest, ElseifReadsAsElse) {
    report.AddNumVar("x", 1);
    // ELSEIF behaves as a plain ELSE: with x=3, "B" still prints even though x=2 is false.
    std::string body = tag("IF(x=1)") + "A" + tag("ELSEIF(x=2)") + "B" + tag("ENDIF");
    EXPECT_EQ(fill(body), "A");
    report.VarByName("x").setAsFloat(3);
    EXPECT_EQ(fill(body), "B");
}

TEST_F(BlocksTest, DeepNestingFailsCleanly) {
    std::string body;
    // 400 nested IFs must end in a nesting error message, not exhaust the stack.
    for (int i = 0; i < 400; ++i) body += tag("IF(1=1)");
    std::string message = failure<EIllegalIFUse>(body);
    EXPECT_NE(message.find("Nesting error"), std::string::npos) << message;
    std::string deep = "x:=";
    // 300 nested ROUND calls are likewise rejected with a message mentioning nesting.
    for (int i = 0; i < 300; ++i) deep += "ROUND(";
    deep += "1";
    for (int i = 0; i < 300; ++i) deep += ")";
    report.AddNumVar("x", 0);
    EXPECT_NE(failure<EIllegalFunctionUse>(tag(deep)).find("nested"), std::string::npos);
}

}  // namespace
}  // namespace quarnel::test
