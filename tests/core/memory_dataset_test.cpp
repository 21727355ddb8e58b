// The in-memory dataset: loading, navigation, field readings, bookmarks,
// editing through the write hooks.
#include <gtest/gtest.h>

#include "core/error.h"
#include "core/memory_dataset.h"

namespace quarnel {
namespace {

// A FieldDef lists a name and a kind, and may add a size and a display name; the name field's 20
// and "Nome" are read back by a later test.
std::vector<FieldDef> sampleDefs() {
    return {{"id", FieldKind::Integer},   {"name", FieldKind::String, 20, "Nome"},
            {"amount", FieldKind::Float}, {"paid", FieldKind::Boolean},
            {"day", FieldKind::Date},     {"photo", FieldKind::Graphic}};
}

// Three rows: (1, "uno", 1.5, true, 2024-02-29), (2, null...), (3, "tre", -2, false, ...)
std::unique_ptr<MemoryDataset> sample(FormatSettings fs = FormatSettings::italian()) {
    // Rows are filled between beginRow and endRow before open(). Cells that are never set stay
    // null, so the second row has only an id. The third row uses setCell with Values, checking
    // that both ways of filling a row store the same data.
    auto ds = std::make_unique<MemoryDataset>("query", sampleDefs(), fs);
    ds->beginRow();
    ds->setInteger(0, 1);
    ds->setText(1, "uno");
    ds->setNumber(2, 1.5);
    ds->setBoolean(3, true);
    ds->setDateTime(4, encodeDate(2024, 2, 29));
    // The length is passed explicitly because the bytes include a NUL, and the plain char*
    // constructor would stop there.
    ds->setBytes(5, std::string("\x89PNG\0x", 6));
    ds->endRow();
    ds->beginRow();
    ds->setInteger(0, 2);
    ds->endRow();
    ds->beginRow();
    ds->setCell(0, Value(3));
    ds->setCell(1, Value("tre"));
    ds->setCell(2, Value(-2.0));
    ds->setCell(3, Value(false));
    ds->setCell(4, Value(encodeDate(2000, 1, 1)));
    ds->endRow();
    ds->open();
    return ds;
}

TEST(MemoryDataset, NavigationAndBofEof) {
    auto ds = sample();
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_TRUE(ds->bof());
    EXPECT_FALSE(ds->eof());
    std::vector<long long> seen;
    // Right after open, the cursor is on the first row and bof() is already true. The loop ends
    // because next() on the last row sets eof without moving the cursor.
    for (ds->first(); !ds->eof(); ds->next()) seen.push_back(ds->field(0).asInteger());
    EXPECT_EQ(seen, (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(ds->recordIndex(), 2);  // next() at the last row stays there
    // last() sets eof, and after moving back to the first row a further prior() sets bof without
    // leaving index 0.
    ds->last();
    EXPECT_TRUE(ds->eof());
    EXPECT_FALSE(ds->bof());
    ds->prior();
    EXPECT_EQ(ds->field(0).asInteger(), 2);
    ds->prior();
    ds->prior();
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->recordIndex(), 0);
}

TEST(MemoryDataset, EmptyAndClosedDatasets) {
    MemoryDataset empty("empty", sampleDefs());
    // Before open(), first() throws, while eof() still answers true.
    EXPECT_THROW(empty.first(), Error);
    EXPECT_TRUE(empty.eof());
    empty.open();
    // An open dataset with no rows has both bof and eof set, and navigating it does nothing. The
    // index and bookmark are both -1, and fields read as null with empty text.
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.eof());
    empty.next();
    empty.last();
    EXPECT_TRUE(empty.eof() && empty.bof());
    EXPECT_EQ(empty.recordIndex(), -1);
    EXPECT_EQ(empty.bookmark(), -1);
    EXPECT_TRUE(empty.field(1).isNull());
    EXPECT_EQ(empty.field(1).asString(), "");
    // A row arriving while open becomes current.
    empty.beginRow();
    empty.setText(1, "late");
    empty.endRow();
    EXPECT_FALSE(empty.eof());
    EXPECT_EQ(empty.field(1).asString(), "late");
}

TEST(MemoryDataset, FieldReadingsAndNulls) {
    auto ds = sample();
    Field& name = ds->field(1);
    EXPECT_EQ(name.displayName(), "Nome");
    EXPECT_EQ(name.size(), 20);
    // findField ignores case and returns nullptr for a name it does not know.
    EXPECT_EQ(ds->findField("AMOUNT"), &ds->field(2));
    EXPECT_EQ(ds->findField("missing"), nullptr);

    // asString keeps the raw number text, but dates use the short date of the settings, giving
    // "29/02/2024" here. displayText applies the settings to numbers too. A graphic field shows
    // placeholder text, while asBytes returns the stored bytes, embedded NUL included.
    EXPECT_EQ(ds->field(2).asString(), "1.5");  // raw text keeps "."
    EXPECT_EQ(ds->field(2).displayText(), "1,5");
    EXPECT_EQ(ds->field(3).asString(), "True");
    EXPECT_EQ(ds->field(4).asString(), "29/02/2024");
    EXPECT_EQ(ds->field(4).asDateTime(), encodeDate(2024, 2, 29));
    EXPECT_EQ(ds->field(5).displayText(), "(GRAPHIC)");
    EXPECT_EQ(ds->field(5).asBytes(), std::string("\x89PNG\0x", 6));
    EXPECT_EQ(ds->field(5).value().kind(), ValueKind::Bytes);

    ds->next();
    // On the second row every field except id is null, and a null field reads as empty text and as
    // 0.0.
    for (int i = 1; i < ds->fieldCount(); ++i) {
        EXPECT_TRUE(ds->field(i).isNull()) << i;
        EXPECT_EQ(ds->field(i).asString(), "");
        EXPECT_EQ(ds->field(i).displayText(), "");
        EXPECT_EQ(ds->field(i).asFloat(), 0.0);
        EXPECT_TRUE(ds->field(i).value().isNull());
    }
    // cell, cellIsNull and cellText take a row index and then a field index. A row or field index
    // past the end throws Error.
    EXPECT_TRUE(ds->cellIsNull(1, 2));
    EXPECT_EQ(ds->cell(2, 1), Value("tre"));
    EXPECT_EQ(ds->cellText(2, 2), "-2");
    EXPECT_THROW(ds->cell(3, 0), Error);
    EXPECT_THROW(ds->field(6), Error);
}

TEST(MemoryDataset, DisplayFormatsAndConversions) {
    // The sixth FieldDef element is a display pattern: 0.125 with "0.00" shows "0,13", and "yyyy
    // mmm" gives the Italian short month "mar". The currency field has no pattern and uses the
    // preset's currency layout.
    std::vector<FieldDef> defs = {{"price", FieldKind::Currency},
                                  {"ratio", FieldKind::Float, 0, "", true, "0.00"},
                                  {"when", FieldKind::DateTime, 0, "", true, "yyyy mmm"},
                                  {"text", FieldKind::String}};
    MemoryDataset ds("fmt", defs, FormatSettings::italian());
    ds.beginRow();
    ds.setNumber(0, 1234.5);
    ds.setNumber(1, 0.125);
    ds.setDateTime(2, encodeDateTime({2024, 3, 1}, {9, 30, 0, 0}));
    ds.setText(3, "12,5");
    ds.endRow();
    ds.open();
    EXPECT_EQ(ds.field(0).displayText(), "1.234,50 €");
    EXPECT_EQ(ds.field(1).displayText(), "0,13");
    EXPECT_EQ(ds.field(2).displayText(), "2024 mar");
    // asString on a date-time puts the short date and the long time together.
    EXPECT_EQ(ds.field(2).asString(), "01/03/2024 09:30:00");
    // Text converts to a float using the decimal separator of the settings, but "12,5" is not an
    // integer and throws ConvertError.
    EXPECT_DOUBLE_EQ(ds.field(3).asFloat(), 12.5);
    EXPECT_THROW(ds.field(3).asInteger(), ConvertError);
    EXPECT_EQ(ds.field(1).asInteger(), 0);
}

TEST(MemoryDataset, BookmarksSurviveDeletes) {
    auto ds = sample();
    ds->setEditable(true);
    ds->last();
    // Bookmarks identify rows, not positions: the third row's mark still works after the delete
    // moves that row from index 2 to 1.
    Dataset::Bookmark third = ds->bookmark();
    ds->first();
    Dataset::Bookmark first = ds->bookmark();
    ds->next();
    ds->deleteRecord();  // removes row 2; the cursor moves to the former third row
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(ds->field(0).asInteger(), 3);
    EXPECT_TRUE(ds->bookmarkValid(third));
    ds->gotoBookmark(first);
    EXPECT_EQ(ds->field(0).asInteger(), 1);
    ds->gotoBookmark(third);
    EXPECT_EQ(ds->field(0).asInteger(), 3);
    // After the last row is deleted, the cursor moves to the new last row, and the deleted row's
    // bookmark becomes invalid, so gotoBookmark throws.
    ds->deleteRecord();
    EXPECT_FALSE(ds->bookmarkValid(third));
    EXPECT_THROW(ds->gotoBookmark(third), Error);
    EXPECT_EQ(ds->field(0).asInteger(), 1);  // the last row went; the cursor is on the new last
    ds->deleteRecord();
    EXPECT_TRUE(ds->eof() && ds->bof());
    EXPECT_FALSE(ds->bookmarkValid(first));
    // New rows get new marks, never an old one again.
    ds->append();
    ds->field(0).setValue(Value(9));
    ds->post();
    EXPECT_FALSE(ds->bookmarkValid(first));
    EXPECT_TRUE(ds->bookmarkValid(ds->bookmark()));
    EXPECT_NE(ds->bookmark(), third);
}

// Records what the write hooks see and refuses when told to.
class RecordingDataset : public MemoryDataset {
public:
    using MemoryDataset::MemoryDataset;
    // The test sets refuse to make each hook throw before it logs anything.
    bool refuse = false;
    // The log gets one entry per successful hook call, in call order, each showing the name field
    // (index 1).
    std::vector<std::string> log;

protected:
    // The hook receives the stored row index with the values before and after the change. check()
    // runs first, so a refused write leaves no log entry.
    void writeUpdate(std::int64_t row, const std::vector<Value>& before,
                     const std::vector<Value>& after) override {
        check();
        log.push_back("update " + std::to_string(row) + " " + text(before[1]) + "->" +
                      text(after[1]));
    }
    // An insert has no earlier row, so only the new values arrive.
    void writeInsert(const std::vector<Value>& after) override {
        check();
        log.push_back("insert " + text(after[1]));
    }
    void writeDelete(std::int64_t row, const std::vector<Value>& before) override {
        check();
        log.push_back("delete " + std::to_string(row) + " " + text(before[1]));
    }

private:
    void check() const {
        if (refuse) throw Error("rifiutato");
    }
    // Nulls are logged as "null" so they stay distinct from empty text.
    static std::string text(const Value& v) { return v.isNull() ? "null" : v.text(); }
};

TEST(MemoryDataset, EditCancelPostThroughTheHooks) {
    RecordingDataset ds("edit", sampleDefs(), FormatSettings::italian());
    ds.beginRow();
    ds.setText(1, "uno");
    ds.endRow();
    ds.open();
    // edit() throws until setEditable(true) is called.
    EXPECT_THROW(ds.edit(), Error);  // read-only until told otherwise
    ds.setEditable(true);

    ds.edit();
    // In Edit state, the fields show a buffer while cell() still returns the stored row; cancel
    // discards the buffer without calling any hook.
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    ds.field(1).setValue(Value("due"));
    EXPECT_EQ(ds.field(1).asString(), "due");  // the field shows the edit buffer
    EXPECT_EQ(ds.cell(0, 1), Value("uno"));    // the stored row is untouched
    ds.cancel();
    EXPECT_EQ(ds.field(1).asString(), "uno");

    ds.edit();
    ds.field(1).setValue(Value("due"));
    // Typed text is converted by the field's kind, so "2,5" becomes 2.5 and "01/03/2024" becomes a
    // date, while text that does not parse throws ConvertError.
    ds.field(2).setValue(Value("2,5"));  // typed text is read by the settings
    ds.field(4).setValue(Value("01/03/2024"));
    EXPECT_THROW(ds.field(2).setValue(Value("abc")), ConvertError);
    ds.refuse = true;
    // The refused post passes the hook's Error on and keeps the Edit state and the buffer, so
    // posting again after clearing refuse succeeds.
    EXPECT_THROW(ds.post(), Error);
    EXPECT_EQ(ds.state(), DatasetState::Edit);  // nothing lost: still editing
    EXPECT_EQ(ds.field(1).asString(), "due");
    ds.refuse = false;
    ds.post();
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(ds.field(1).asString(), "due");
    EXPECT_DOUBLE_EQ(ds.field(2).asFloat(), 2.5);
    EXPECT_EQ(ds.field(4).asDateTime(), encodeDate(2024, 3, 1));

    ds.append();
    // The pending appended row has index -1. Moving away with next() posts it through writeInsert,
    // at the end of the rows, and unset fields stay null.
    EXPECT_EQ(ds.recordIndex(), -1);
    ds.field(1).setValue(Value("tre"));
    ds.next();  // moving posts the new row
    EXPECT_EQ(ds.recordCount(), 2);
    ds.last();
    EXPECT_EQ(ds.field(1).asString(), "tre");
    EXPECT_TRUE(ds.field(2).isNull());

    ds.first();
    // Deleting the first row passes index 0 and its posted values to writeDelete, and the cursor
    // moves to the remaining row.
    ds.deleteRecord();
    EXPECT_EQ(ds.field(1).asString(), "tre");
    // The log also shows that the cancelled edit and the refused post did not reach any hook.
    EXPECT_EQ(ds.log,
              (std::vector<std::string>{"update 0 uno->due", "insert tre", "delete 0 due"}));
    // setValue outside an edit or insert throws Error.
    EXPECT_THROW(ds.field(1).setValue(Value("x")), Error);  // not editing
}

TEST(MemoryDataset, ReadOnlyDatasetsSayWhy) {
    auto ds = sample();
    // sample() never calls setEditable, so each entry point, called through a member pointer, must
    // throw an Error whose text equals readOnlyReason().
    for (auto call : {&Dataset::edit, &Dataset::append, &Dataset::deleteRecord}) {
        try {
            ((*ds).*call)();
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), ds->readOnlyReason());
        }
    }
    // Disables nest like a counter: after two disables, one enable leaves controls disabled, and
    // only the second enable turns them back on; one more enable than disables still leaves them
    // enabled.
    ds->disableControls();
    ds->disableControls();
    ds->enableControls();
    EXPECT_TRUE(ds->controlsDisabled());
    ds->enableControls();
    ds->enableControls();
    EXPECT_FALSE(ds->controlsDisabled());
}

TEST(MemoryDataset, LongTextsAndManyRows) {
    MemoryDataset ds("big", {{"n", FieldKind::LargeInt}, {"t", FieldKind::Memo}});
    std::string longText(100000, 'x');
    // reserveRows is called before 1000 rows are added one at a time.
    ds.reserveRows(1000);
    for (int i = 0; i < 1000; ++i) {
        ds.beginRow();
        // The 64-bit value must come back exact from both asInteger and asString, which shows the
        // number never passes through a double on the way.
        ds.setInteger(0, 9007199254740993LL + i);  // beyond a double's exact integers
        ds.setText(1, i == 500 ? std::string_view(longText) : std::string_view("short"));
        ds.endRow();
    }
    ds.open();
    // The 100000-character memo keeps its full length in a row next to short texts.
    EXPECT_EQ(ds.cell(500, 1).text().size(), longText.size());
    EXPECT_EQ(ds.cell(501, 1), Value("short"));
    ds.last();
    EXPECT_EQ(ds.field(0).asInteger(), 9007199254740993LL + 999);
    EXPECT_EQ(ds.field(0).asString(), "9007199254741992");
}

}  // namespace
}  // namespace quarnel
