// Scans over forward-only datasets: a template that only moves forward reads
// the records as they come; one that goes back still prints every scan right.
#include "report/report_errors.h"
#include "report_fixture.h"

namespace quarnel::test {
namespace {

// Hands over the records of a MemoryDataset as a streamed result would: one
// first(), then next(); every move back fails.
class ForwardOnly : public Dataset {
public:
    // Takes ownership of the rows. Every read goes to the wrapped MemoryDataset, so the wrapper
    // only adds the one-way rules and the read counter.
    explicit ForwardOnly(std::unique_ptr<MemoryDataset> rows) : rows_(std::move(rows)) {}

    const std::string& name() const override { return rows_->name(); }
    bool isOpen() const override { return rows_->isOpen(); }
    int fieldCount() const override { return rows_->fieldCount(); }
    Field& field(int index) override { return rows_->field(index); }
    bool isForwardOnly() const override { return true; }
    // Does not move the wrapped rows; it only marks the stream as started, so a second call
    // throws.
    void first() override {
        if (started_) throw std::logic_error("first() again on a forward-only dataset");
        started_ = true;
    }
    // read_ counts records moved past, which the tests read back through read().
    void next() override {
        rows_->next();
        ++read_;
    }
    void prior() override { throw std::logic_error("prior() on a forward-only dataset"); }
    void last() override { throw std::logic_error("last() on a forward-only dataset"); }
    bool eof() const override { return rows_->eof(); }
    bool bof() const override { return rows_->bof(); }
    // Counts only records seen so far: two next() calls over three rows give 2 + 1 = 3, while at
    // the start it is 0 + 1 = 1.
    std::int64_t recordCount() const override { return read_ + (eof() ? 0 : 1); }
    std::int64_t recordIndex() const override { return rows_->recordIndex(); }
    Bookmark bookmark() const override { throw std::logic_error("bookmark on forward-only"); }
    // Bookmarks never exist here, so any bookmark a handler made must come from another dataset.
    bool bookmarkValid(Bookmark) const override { return false; }
    void gotoBookmark(Bookmark) override { throw std::logic_error("bookmark on forward-only"); }

    std::int64_t read() const { return read_; }

private:
    std::unique_ptr<MemoryDataset> rows_;
    bool started_ = false;
    std::int64_t read_ = 0;
};

using ForwardOnlyTest = ReportTest;

// The hook stores how many next() calls had happened at each written record. {0, 1, 2} shows each
// record is written before the next is fetched. After ENDSCAN the dataset is at eof, so the last
// name prints empty. t sums 1.50 + 2.25 + 3.00 = 6.75.
TEST_F(ForwardOnlyTest, ForwardTemplateReadsRecordsAsTheyCome) {
    ForwardOnly ds(people());
    // When the first record is written, no later record has been read.
    std::vector<std::int64_t> readAtRecord;
    report.OnScanRecord = [&](TRwScanInfo&) { readAtRecord.push_back(ds.read()); };
    std::string body = tag("people.name") + ": " + tag("SCAN(people),SUM(people.amount,t)") +
                       tag("people.name") + " " + tag("FNUM(people.amount,2)") + ";" +
                       tag("ENDSCAN") + "t=" + tag("t") + " " + tag("people.name") + ".";
    EXPECT_EQ(fill(body, {&ds}),
              "\\lang0 Anna: \\lang0 Anna \\lang0 1.50;\\lang0 Bruno \\lang0 2.25;\\lang0 Carla "
              "\\lang0 3.00;t=\\lang0 6.75  .");
    EXPECT_EQ(readAtRecord, (std::vector<std::int64_t>{0, 1, 2}));
}

// Each body is filled once over plain MemoryDatasets and once over ForwardOnly wrappers, and the
// two outputs must match. Yet the wrappers throw on a second first(), on prior(), on last() and on
// bookmarks.
TEST_F(ForwardOnlyTest, TemplatesThatGoBackPrintLikeTheWholeResult) {
    const std::string name = tag("people.name"), age = tag("people.age");
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"scanned twice", tag("SCAN(people)") + name + tag("ENDSCAN") + "|" + tag("SCAN(people)") +
                              age + tag("ENDSCAN")},
        {"scanned inside another scan", tag("SCAN(other)") + tag("other.name") + "(" +
                                            tag("SCAN(people)") + age + tag("ENDSCAN") + ")" +
                                            tag("ENDSCAN")},
        {"moved back by the template",
         tag("SCAN(people)") + name + tag("ENDSCAN") + tag("FIRST(people)") + "|" + name},
        {"a NEXT before the scan",
         tag("NEXT(people)") + tag("SCAN(people)") + name + tag("ENDSCAN")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh datasets for every case, since each fill leaves its datasets at eof.
        auto whole = people(), otherWhole = people();
        otherWhole->setName("other");
        std::string expected = fill(c.body, {whole.get(), otherWhole.get()});
        // A separate copy for the wrapper, because ForwardOnly takes ownership of the rows it is
        // given.
        auto otherRows = people();
        otherRows->setName("other");
        ForwardOnly ds(people()), other(std::move(otherRows));
        EXPECT_EQ(fill(c.body, {&ds, &other}), expected);
    }
    // The first case over the whole result, written out.
    auto whole = people();
    // The second scan prints all three ages, so it starts again from the first record.
    EXPECT_EQ(fill(cases[0].body, {whole.get()}),
              "\\lang0 Anna\\lang0 Bruno\\lang0 Carla|\\lang0 30\\lang0 40\\lang0 50");
}

// The handler calls last() and bookmark(), both of which throw on ds. The run succeeds, so
// scan.DataSet is some other dataset.
TEST_F(ForwardOnlyTest, ScanHandlerGetsACopyItCanTurnToBookmarks) {
    ForwardOnly ds(people());
    report.OnScanBefore = [](TRwScanInfo& scan) {
        scan.DataSet->last();
        scan.UseBookmarks = true;
        scan.Bookmarks = {scan.DataSet->bookmark()};
    };
    // With UseBookmarks set, the scan visits only the bookmarked last record, so only Carla is
    // printed.
    EXPECT_EQ(fill(tag("SCAN(people)") + tag("people.name") + tag("ENDSCAN"), {&ds}),
              "\\lang0 Carla");
}

}  // namespace
}  // namespace quarnel::test
