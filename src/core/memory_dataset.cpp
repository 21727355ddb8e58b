// Columnar in-memory dataset: per column one tag byte and one 8-byte payload
// per row, text and bytes appended to a per-column arena. Bookmarks are row ids that survive
// deletes.
#include "core/memory_dataset.h"

#include <algorithm>
#include <cstring>

#include "core/cell_conversion.h"
#include "core/error.h"
#include "core/text_arena.h"

namespace quarnel {

namespace {

// Copies a double's bytes into the payload word, and doubleOf copies them back, so every value,
// including NaN and negative zero, returns bit for bit.
std::uint64_t bitsOf(double number) {
    std::uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    return bits;
}

double doubleOf(std::uint64_t bits) {
    double number;
    std::memcpy(&number, &bits, sizeof number);
    return number;
}

// Shared by the navigation and modification checks, so both refuse a closed dataset with the same
// text.
const char* const kClosedMessage = "Cannot perform this operation on a closed dataset";

}  // namespace

// tags and payload are parallel, with one entry per stored row plus the row being loaded between
// beginRow and endRow. For Text and Bytes cells, payload keeps what arena.append returned.
struct MemoryDataset::Column {
    FieldDef def;
    std::vector<StoredKind> tags;
    std::vector<std::uint64_t> payload;
    TextArena arena;

    // beginRow calls this on every column, so any cell left unset before endRow stays null.
    void pushNull() {
        tags.push_back(StoredKind::Null);
        payload.push_back(0);
    }

    // Precondition: the row already exists in tags and payload, because neither put nor putData
    // grows the vectors.
    void putData(std::size_t row, StoredKind kind, std::string_view data) {
        payload[row] = arena.append(data);
        tags[row] = kind;
    }

    void put(std::size_t row, const StoredCell& cell) {
        // Text and Bytes return early because putData has already written the tag; the other kinds
        // fall through to the tag write below.
        switch (cell.kind) {
            case StoredKind::Text:
            case StoredKind::Bytes:
                putData(row, cell.kind, cell.data);
                return;
            case StoredKind::Number:
            case StoredKind::DateTime:
                payload[row] = bitsOf(cell.number);
                break;
            case StoredKind::Integer:
            case StoredKind::Boolean:
                // Integers and booleans are stored as their two's-complement bits, and get casts
                // them back, so -1 survives the round trip.
                payload[row] = static_cast<std::uint64_t>(cell.integer);
                break;
            case StoredKind::Null:
                payload[row] = 0;
                break;
        }
        tags[row] = cell.kind;
    }

    StoredCell get(std::size_t row) const {
        StoredCell cell;
        cell.kind = tags[row];
        std::uint64_t bits = payload[row];
        switch (cell.kind) {
            case StoredKind::Text:
            case StoredKind::Bytes:
                // The stored payload is handed back to the arena to get the text or bytes.
                cell.data = arena.at(bits);
                break;
            case StoredKind::Number:
            case StoredKind::DateTime:
                cell.number = doubleOf(bits);
                break;
            case StoredKind::Integer:
            case StoredKind::Boolean:
                cell.integer = static_cast<long long>(bits);
                break;
            case StoredKind::Null:
                break;
        }
        return cell;
    }

    // Only tags and payload shift down. The arena is left alone and is cleared only by clearRows.
    void erase(std::size_t row) {
        tags.erase(tags.begin() + static_cast<std::ptrdiff_t>(row));
        payload.erase(payload.begin() + static_cast<std::ptrdiff_t>(row));
    }
};

// A field reads the current row, or the edit buffer while editing.
class MemoryDataset::ColumnField : public Field {
public:
    // Holds the owner by reference and looks up its definition by index on every call, so changes
    // from setFieldVisible and setDisplayName show at once.
    ColumnField(MemoryDataset& owner, int index) : owner_(owner), index_(index) {}

    const std::string& name() const override { return def().name; }
    const std::string& displayName() const override { return def().displayName; }
    FieldKind kind() const override { return def().kind; }
    int size() const override { return def().size; }
    bool visible() const override { return def().visible; }
    int index() const override { return index_; }

    bool isNull() const override { return current().kind == StoredKind::Null; }
    Value value() const override { return cellValue(current()); }
    // Conversions use the dataset's own settings. displayTextIn lets a caller pass different
    // settings, used for display text only.
    std::string asString() const override {
        return cellAsString(current(), kind(), owner_.settings_);
    }
    std::string displayText() const override { return displayTextIn(owner_.settings_); }
    std::string displayTextIn(const FormatSettings& fs) const override {
        return cellDisplayText(current(), kind(), def().displayFormat, fs);
    }
    long long asInteger() const override { return cellAsInteger(current(), owner_.settings_); }
    double asFloat() const override { return cellAsFloat(current(), owner_.settings_); }
    bool asBoolean() const override { return cellAsBoolean(current()); }
    DateTime asDateTime() const override { return cellAsDateTime(current(), owner_.settings_); }
    std::string asBytes() const override {
        StoredCell cell = current();
        // Text and Bytes come back as their raw stored contents; any other kind falls back to its
        // string form.
        if (cell.kind == StoredKind::Text || cell.kind == StoredKind::Bytes)
            return std::string(cell.data);
        return cellAsString(cell, kind(), owner_.settings_);
    }

    void setValue(const Value& value) override {
        if (!owner_.editing()) throw Error("Dataset not in edit or insert mode");
        // The value is converted to the field's kind before it enters the edit buffer; the columns
        // change only when post() runs.
        owner_.editBuffer_[static_cast<std::size_t>(index_)] =
            coerceToKind(value, kind(), owner_.settings_);
    }

private:
    const FieldDef& def() const { return owner_.columns_[static_cast<std::size_t>(index_)]->def; }
    StoredCell current() const {
        // Editing is checked first, so while editing a field shows the buffer, even for a new
        // record. When the dataset is closed or has no current row, the field reads as a null
        // cell.
        if (owner_.editing()) return cellOf(owner_.editBuffer_[static_cast<std::size_t>(index_)]);
        if (!owner_.open_ || owner_.current_ < 0) return StoredCell{};
        return owner_.columns_[static_cast<std::size_t>(index_)]->get(
            static_cast<std::size_t>(owner_.current_));
    }

    MemoryDataset& owner_;
    int index_;
};

MemoryDataset::MemoryDataset(std::string name, std::vector<FieldDef> defs, FormatSettings settings)
    : name_(std::move(name)), settings_(std::move(settings)) {
    // Each definition goes through addField, which accepts it because the dataset is still empty;
    // field i gets the definition at position i.
    for (FieldDef& def : defs) addField(std::move(def));
}

MemoryDataset::~MemoryDataset() = default;

void MemoryDataset::setName(std::string name) {
    name_ = std::move(name);
}

void MemoryDataset::addField(FieldDef def) {
    // All columns must stay the same length, so a field can be added only while no row is stored
    // or being loaded. The new field's index is its position in both columns_ and fields_.
    if (rows_ > 0 || loadingRow_) throw Error("Cannot add a field to a dataset that holds rows");
    auto column = std::make_unique<Column>();
    column->def = std::move(def);
    columns_.push_back(std::move(column));
    fields_.push_back(std::make_unique<ColumnField>(*this, static_cast<int>(fields_.size())));
}

void MemoryDataset::setFieldVisible(int index, bool visible) {
    columnAt(index).def.visible = visible;
}

void MemoryDataset::setDisplayName(int index, std::string displayName) {
    columnAt(index).def.displayName = std::move(displayName);
}

const FieldDef& MemoryDataset::fieldDef(int index) const {
    return columnAt(index).def;
}

MemoryDataset::Column& MemoryDataset::columnAt(int index) const {
    // Every accessor that takes a field index goes through here for the range check.
    if (index < 0 || index >= static_cast<int>(columns_.size()))
        throw Error("Field index out of range");
    return *columns_[static_cast<std::size_t>(index)];
}

void MemoryDataset::beginRow() {
    // A row left open is ended first, so a missing endRow still stores that row.
    if (loadingRow_) endRow();
    for (auto& column : columns_) column->pushNull();
    loadingRow_ = true;
}

void MemoryDataset::setCell(int column, const Value& value) {
    loadCell(column, cellOf(value));
}

void MemoryDataset::setText(int column, std::string_view text) {
    loadCell(column, StoredCell{.kind = StoredKind::Text, .data = text});
}

void MemoryDataset::setNumber(int column, double number) {
    loadCell(column, StoredCell{.kind = StoredKind::Number, .number = number});
}

void MemoryDataset::setInteger(int column, long long number) {
    loadCell(column, StoredCell{.kind = StoredKind::Integer, .integer = number});
}

void MemoryDataset::setBoolean(int column, bool flag) {
    loadCell(column, StoredCell{.kind = StoredKind::Boolean, .integer = flag ? 1 : 0});
}

void MemoryDataset::setDateTime(int column, DateTime when) {
    loadCell(column, StoredCell{.kind = StoredKind::DateTime, .number = when.days});
}

void MemoryDataset::setBytes(int column, std::string_view bytes) {
    loadCell(column, StoredCell{.kind = StoredKind::Bytes, .data = bytes});
}

void MemoryDataset::setNull(int column) {
    loadCell(column, StoredCell{});
}

void MemoryDataset::loadCell(int column, const StoredCell& cell) {
    if (!loadingRow_) throw Error("setCell outside beginRow/endRow");
    // The row being loaded sits at index rows_, which endRow increments only afterwards.
    columnAt(column).put(static_cast<std::size_t>(rows_), cell);
}

void MemoryDataset::endRow() {
    if (!loadingRow_) return;
    loadingRow_ = false;
    // nextRowId_ grows with every row ever ended, so no id is reused after a delete. With rows 0,
    // 1, 2 and row 1 deleted, the ids are 0 and 2 and the next row gets 3. Ids therefore stay
    // ascending, as rowOf's binary search needs. While identityIds() holds, a row's bookmark is
    // its index and rowIds_ gets no entry.
    if (!identityIds()) rowIds_.push_back(nextRowId_);
    ++nextRowId_;
    ++rows_;
    // A cursor parked on an empty dataset lands on the first row that arrives.
    if (open_ && current_ < 0) current_ = 0, eof_ = false;
}

void MemoryDataset::reserveRows(std::size_t rows) {
    // Only tags and payload are reserved; the arena grows as text arrives.
    for (auto& column : columns_) {
        column->tags.reserve(rows);
        column->payload.reserve(rows);
    }
}

void MemoryDataset::clearRows() {
    for (auto& column : columns_) {
        column->tags.clear();
        column->payload.clear();
        column->arena.clear();
    }
    rowIds_.clear();
    // Ids restart at zero, so a bookmark taken before clearing can name a different row
    // afterwards. An open dataset is parked before the first row until endRow places it on row 0.
    nextRowId_ = rows_ = 0;
    current_ = -1;
    loadingRow_ = false;
    bof_ = eof_ = true;
}

void MemoryDataset::open() {
    // Any row still loading is finished first. The cursor then goes to the first row, and eof is
    // set only when there are no rows.
    if (loadingRow_) endRow();
    open_ = true;
    state_ = DatasetState::Browse;
    current_ = rows_ > 0 ? 0 : -1;
    bof_ = true;
    eof_ = rows_ == 0;
}

void MemoryDataset::close() {
    // The rows stay in memory. An unposted edit is dropped without calling any write hook.
    open_ = false;
    state_ = DatasetState::Inactive;
    editBuffer_.clear();
    current_ = -1;
    bof_ = eof_ = true;
}

int MemoryDataset::fieldCount() const {
    return static_cast<int>(fields_.size());
}

Field& MemoryDataset::field(int index) {
    columnAt(index);
    return *fields_[static_cast<std::size_t>(index)];
}

void MemoryDataset::checkBrowse() {
    if (!open_) throw Error(kClosedMessage);
    // Navigation posts a pending edit first, so leaving a row saves it. If a hook refuses, its
    // exception stops the move.
    if (editing()) post();
}

void MemoryDataset::first() {
    checkBrowse();
    current_ = rows_ > 0 ? 0 : -1;
    bof_ = true;
    eof_ = rows_ == 0;
}

void MemoryDataset::next() {
    checkBrowse();
    // Past the last row the cursor stays put and only eof is set: with 3 rows and current_ at 2,
    // next() leaves current_ at 2 with eof true.
    if (current_ >= 0 && current_ + 1 < rows_) {
        ++current_;
        bof_ = eof_ = false;
    } else {
        eof_ = true;
        bof_ = rows_ == 0;
    }
}

void MemoryDataset::prior() {
    checkBrowse();
    if (current_ > 0) {
        --current_;
        bof_ = eof_ = false;
    } else {
        bof_ = true;
        eof_ = rows_ == 0;
    }
}

void MemoryDataset::last() {
    checkBrowse();
    // Like next() past the end, last() sets eof at once, so eof() is true on the last row. On an
    // empty dataset current_ becomes -1.
    current_ = rows_ - 1;
    eof_ = true;
    bof_ = rows_ == 0;
}

bool MemoryDataset::eof() const {
    // A closed dataset reports both ends as reached.
    return !open_ || eof_;
}
bool MemoryDataset::bof() const {
    return !open_ || bof_;
}
std::int64_t MemoryDataset::recordCount() const {
    return rows_;
}

std::int64_t MemoryDataset::recordIndex() const {
    // A record being inserted has no index yet, so insert mode gives -1.
    if (!open_ || state_ == DatasetState::Insert) return -1;
    return current_;
}

MemoryDataset::Bookmark MemoryDataset::bookmarkOf(std::int64_t row) const {
    // Precondition: row is within 0 to rows_-1.
    return identityIds() ? row : rowIds_[static_cast<std::size_t>(row)];
}

std::int64_t MemoryDataset::rowOf(Bookmark mark) const {
    // A negative mark, an id past the end and the id of a deleted row all give -1.
    if (mark < 0) return -1;
    if (identityIds()) return mark < rows_ ? mark : -1;
    auto found = std::lower_bound(rowIds_.begin(), rowIds_.end(), mark);
    if (found == rowIds_.end() || *found != mark) return -1;
    return found - rowIds_.begin();
}

MemoryDataset::Bookmark MemoryDataset::bookmark() const {
    if (!open_ || current_ < 0) return -1;
    return bookmarkOf(current_);
}

bool MemoryDataset::bookmarkValid(Bookmark mark) const {
    return open_ && rowOf(mark) >= 0;
}

void MemoryDataset::gotoBookmark(Bookmark mark) {
    checkBrowse();
    std::int64_t row = rowOf(mark);
    // A stale bookmark throws instead of moving the cursor; a successful move clears both bof and
    // eof.
    if (row < 0) throw Error("Record not found");
    current_ = row;
    bof_ = eof_ = false;
}

Value MemoryDataset::cell(std::int64_t row, int column) const {
    return cellValue(cellAt(row, column));
}

bool MemoryDataset::cellIsNull(std::int64_t row, int column) const {
    return cellAt(row, column).kind == StoredKind::Null;
}

std::string MemoryDataset::cellText(std::int64_t row, int column) const {
    const FieldDef& def = columnAt(column).def;
    // The text as displayed, using the column's display format and the dataset's settings.
    return cellDisplayText(cellAt(row, column), def.kind, def.displayFormat, settings_);
}

StoredCell MemoryDataset::cellAt(std::int64_t row, int column) const {
    // The column is checked before the row, so a bad column index reports the field error even
    // when the row is also bad.
    const Column& col = columnAt(column);
    if (row < 0 || row >= rows_) throw Error("Record index out of range");
    return col.get(static_cast<std::size_t>(row));
}

Value MemoryDataset::rowValue(std::int64_t row, int column) const {
    return cell(row, column);
}

void MemoryDataset::storeRow(std::int64_t row, const std::vector<Value>& values) {
    // Precondition: values has one entry per column and the row exists; each value is converted
    // through cellOf.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        columns_[i]->put(static_cast<std::size_t>(row), cellOf(values[i]));
}

std::vector<Value> MemoryDataset::rowValues(std::int64_t row) const {
    std::vector<Value> values;
    values.reserve(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i)
        values.push_back(rowValue(row, static_cast<int>(i)));
    return values;
}

DatasetState MemoryDataset::state() const {
    // A closed dataset always reports Inactive, whatever state_ holds.
    return open_ ? state_ : DatasetState::Inactive;
}

bool MemoryDataset::editing() const {
    return state_ == DatasetState::Edit || state_ == DatasetState::Insert;
}

void MemoryDataset::checkModifiable() const {
    if (!open_) throw Error(kClosedMessage);
    // edit, append and deleteRecord all stop here before touching the buffer or the rows.
    if (!editable_) throw Error(readOnlyReason());
}

void MemoryDataset::edit() {
    checkModifiable();
    if (editing()) return;
    // Editing an empty result starts a new record, as the platform did.
    if (current_ < 0) {
        append();
        return;
    }
    // The buffer starts as a copy of the current row, so fields show their unchanged values until
    // they are set.
    editBuffer_ = rowValues(current_);
    state_ = DatasetState::Edit;
}

void MemoryDataset::append() {
    checkModifiable();
    // Appending while editing posts the open edit first. The new record's buffer then holds one
    // null per column.
    if (editing()) post();
    editBuffer_.assign(columns_.size(), Value::null());
    state_ = DatasetState::Insert;
}

void MemoryDataset::post() {
    if (!editing()) return;
    // The hooks may refuse; the edit buffer then stays as the user left it.
    if (state_ == DatasetState::Edit) {
        // The update hook receives the row index, the stored values and the new ones before the
        // columns change.
        writeUpdate(current_, rowValues(current_), editBuffer_);
        storeRow(current_, editBuffer_);
    } else {
        // The insert hook runs first. The buffer is then stored as a new last row through the
        // loading path, which assigns its row id, and the cursor moves onto it.
        writeInsert(editBuffer_);
        beginRow();
        storeRow(rows_, editBuffer_);
        endRow();
        current_ = rows_ - 1;
    }
    state_ = DatasetState::Browse;
    editBuffer_.clear();
    bof_ = eof_ = false;
}

void MemoryDataset::cancel() {
    if (!editing()) return;
    state_ = DatasetState::Browse;
    editBuffer_.clear();
}

void MemoryDataset::deleteRecord() {
    checkModifiable();
    // Deleting during an insert only discards the unposted record; nothing stored is removed.
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    // An edit in progress is discarded, not posted, before the delete.
    cancel();
    if (current_ < 0) throw Error("Cannot perform this operation on an empty dataset");
    // The hook runs before anything is removed, so a refusal leaves the row in place.
    writeDelete(current_, rowValues(current_));
    if (identityIds()) {
        // Under identity ids, the ids are first written out as 0 to rows_-1, so after the erase
        // the remaining rows keep the bookmarks they had.
        rowIds_.resize(static_cast<std::size_t>(rows_));
        for (std::int64_t i = 0; i < rows_; ++i) rowIds_[static_cast<std::size_t>(i)] = i;
    }
    rowIds_.erase(rowIds_.begin() + current_);
    for (auto& column : columns_) column->erase(static_cast<std::size_t>(current_));
    --rows_;
    // The cursor keeps its index, which now points at the following row; after deleting the last
    // row it moves back one. For example, 3 rows with current_ at 2 leave 2 rows with current_ at
    // 1. An emptied dataset ends at -1 with bof and eof set.
    if (current_ >= rows_) current_ = rows_ - 1;
    bof_ = rows_ == 0;
    eof_ = rows_ == 0;
}

// These hooks do nothing here, so every change is accepted. post and deleteRecord call them before
// changing the columns, so one that throws leaves the rows as they were.
void MemoryDataset::writeUpdate(std::int64_t, const std::vector<Value>&,
                                const std::vector<Value>&) {}
void MemoryDataset::writeInsert(const std::vector<Value>&) {}
void MemoryDataset::writeDelete(std::int64_t, const std::vector<Value>&) {}

}  // namespace quarnel
