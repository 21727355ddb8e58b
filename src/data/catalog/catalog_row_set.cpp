// The catalogue row set: cursor, edit buffer and write-back through the store.
#include "data/catalog/catalog_row_set.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "core/error.h"
#include "data/catalog/catalog_schema.h"

namespace quarnel {

namespace {

// Case is folded for ASCII letters only, so field names match whatever case the store reports them
// in.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string numberText(double number) {
    // Whole numbers below 1e15 in magnitude print without a decimal point, so 42.0 gives "42"; all
    // others use 15 significant digits, so 0.1 gives "0.1".
    if (std::floor(number) == number && std::fabs(number) < 1e15)
        return std::to_string(static_cast<long long>(number));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", number);
    return buffer;
}

const Value& nullValue() {
    // One static null lets cell() return a reference even for positions outside the rows.
    static const Value null = Value::null();
    return null;
}

}  // namespace

CatalogRowSet::CatalogRowSet(std::string name) : name_(std::move(name)) {}

void CatalogRowSet::setStore(CatalogStore* store) {
    close();
    store_ = store;
}

void CatalogRowSet::open(CatalogStatement statement) {
    if (store_ == nullptr) throw Error("Il catalogo non è aperto.");
    // The select runs before any member changes, so if it throws the row set keeps its previous
    // statement, rows and state.
    CatalogResult result = store_->select(statement.text, statement.params);
    statement_ = std::move(statement);
    fields_ = std::move(result.fields);
    rows_ = std::move(result.rows);
    buffer_.clear();
    // The state is Browse and the buffer is empty before place() calls the listeners, so any value
    // they read comes from the stored rows.
    state_ = RowSetState::Browse;
    place(rows_.empty() ? -1 : 0);
}

void CatalogRowSet::refresh() {
    requireOpen();
    open(statement_);
}

void CatalogRowSet::close() {
    fields_.clear();
    rows_.clear();
    buffer_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    state_ = RowSetState::Inactive;
}

int CatalogRowSet::fieldIndex(std::string_view field) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (sameName(fields_[i], field)) return static_cast<int>(i);
    return -1;
}

void CatalogRowSet::first() {
    checkBrowseMode();
    if (!rows_.empty()) place(0);
}

void CatalogRowSet::next() {
    checkBrowseMode();
    // At the last row next() only sets eof and leaves the cursor where it is, so a first/eof/next
    // loop visits each row once.
    if (current_ + 1 < recordCount())
        place(current_ + 1);
    else
        eof_ = true;
}

void CatalogRowSet::prior() {
    checkBrowseMode();
    if (current_ > 0)
        place(current_ - 1);
    else
        bof_ = true;
}

void CatalogRowSet::last() {
    checkBrowseMode();
    if (!rows_.empty()) place(recordCount() - 1);
}

void CatalogRowSet::moveTo(std::int64_t index) {
    checkBrowseMode();
    if (index < 0 || index >= recordCount()) throw Error("Riga fuori intervallo.");
    place(index);
}

bool CatalogRowSet::locate(std::string_view field, const Value& value) {
    checkBrowseMode();
    const int column = requireField(field);
    for (std::int64_t row = 0; row < recordCount(); ++row) {
        // Matching uses exact Value equality, so Number 3 does not match String "3".
        if (rows_[row][column] == value) {
            place(row);
            return true;
        }
    }
    return false;
}

Value CatalogRowSet::value(std::string_view field) const {
    const int column = requireField(field);
    // While editing or appending the buffer is read, so values set with setValue show before
    // post().
    if (state_ == RowSetState::Edit || state_ == RowSetState::Insert) return buffer_[column];
    if (current_ < 0) return Value::null();
    return rows_[current_][column];
}

std::string CatalogRowSet::text(std::string_view field) const {
    const Value v = value(field);
    switch (v.kind()) {
        case ValueKind::String:
            return v.text();
        case ValueKind::Number:
            return numberText(v.number());
        case ValueKind::Boolean:
            return v.boolean() ? "True" : "False";
        case ValueKind::Bytes:
            return v.bytes().data;
        default:
            return {};
    }
}

std::optional<std::int64_t> CatalogRowSet::integer(std::string_view field) const {
    const Value v = value(field);
    // Numbers are truncated toward zero, so 3.9 gives 3; a string counts only when stoll consumes
    // all of it, so "12" gives 12 while "12a" gives nothing.
    if (v.kind() == ValueKind::Number) return static_cast<std::int64_t>(v.number());
    if (v.kind() == ValueKind::Boolean) return v.boolean() ? 1 : 0;
    if (v.kind() == ValueKind::String) {
        try {
            std::size_t used = 0;
            const long long number = std::stoll(v.text(), &used);
            if (used == v.text().size()) return number;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

const Value& CatalogRowSet::cell(std::int64_t row, int column) const {
    if (row < 0 || row >= recordCount() || column < 0 || column >= static_cast<int>(fields_.size()))
        return nullValue();
    return rows_[row][column];
}

void CatalogRowSet::append() {
    requireModifiable();
    // A pending edit or append is posted first; if that post throws, no new row is added.
    if (state_ != RowSetState::Browse) post();
    beforeAppend_ = current_;
    buffer_.assign(fields_.size(), Value::null());
    // The blank row goes into rows_ at once, so recordCount and the cursor include it; cancel()
    // pops it off again.
    rows_.push_back(buffer_);
    state_ = RowSetState::Insert;
    current_ = recordCount() - 1;
    eof_ = bof_ = false;
    scrolled();
}

void CatalogRowSet::edit() {
    requireModifiable();
    // Calling edit while already editing or appending keeps the current buffer untouched.
    if (state_ != RowSetState::Browse) return;
    if (current_ < 0) throw Error("Nessuna riga da modificare.");
    buffer_ = rows_[current_];
    state_ = RowSetState::Edit;
}

void CatalogRowSet::setValue(std::string_view field, const Value& value) {
    if (state_ != RowSetState::Edit && state_ != RowSetState::Insert)
        throw Error("La riga non è in modifica.");
    buffer_[requireField(field)] = value;
}

void CatalogRowSet::post() {
    if (state_ != RowSetState::Edit && state_ != RowSetState::Insert) return;
    const CatalogTable& table = *findCatalogTable(statement_.table);
    std::vector<std::string> names;
    std::vector<Value> values;
    const int idColumn = fieldIndex("id");
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        // The id and columns outside the table's catalogue fields are never written; in Edit only
        // changed cells are sent, so an unchanged row issues no update at all.
        if (static_cast<int>(i) == idColumn || !isCatalogField(table, fields_[i])) continue;
        if (state_ == RowSetState::Edit && buffer_[i] == rows_[current_][i]) continue;
        names.push_back(fields_[i]);
        values.push_back(buffer_[i]);
    }
    if (state_ == RowSetState::Insert) {
        const std::int64_t newId = store_->insertRow(statement_.table, names, values);
        // The id the store assigns goes into the buffer, so the kept row carries it and later
        // updates and deletes can find it.
        if (idColumn >= 0) buffer_[idColumn] = Value(static_cast<long long>(newId));
    } else if (!names.empty()) {
        const std::optional<std::int64_t> rowId = id();
        if (!rowId) throw Error("La riga non ha un id.");
        store_->updateRow(statement_.table, *rowId, names, values);
    }
    // The buffer replaces the row only after the store call has returned; a throw above leaves the
    // state and the buffer as they were.
    rows_[current_] = std::move(buffer_);
    buffer_.clear();
    state_ = RowSetState::Browse;
}

void CatalogRowSet::cancel() {
    if (state_ == RowSetState::Insert) {
        rows_.pop_back();
        buffer_.clear();
        state_ = RowSetState::Browse;
        // After an append is cancelled, the cursor goes back to the row it was on before, or to
        // the first row, or to no row when none remain.
        place(beforeAppend_ >= 0 && beforeAppend_ < recordCount() ? beforeAppend_
              : rows_.empty()                                     ? -1
                                                                  : 0);
    } else if (state_ == RowSetState::Edit) {
        buffer_.clear();
        state_ = RowSetState::Browse;
    }
}

void CatalogRowSet::deleteRecord() {
    requireModifiable();
    if (state_ == RowSetState::Insert) {
        cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the row is deleted.
    if (state_ == RowSetState::Edit) cancel();
    if (current_ < 0) throw Error("Nessuna riga da eliminare.");
    const std::optional<std::int64_t> rowId = id();
    if (!rowId) throw Error("La riga non ha un id.");
    store_->deleteRow(statement_.table, *rowId);
    rows_.erase(rows_.begin() + current_);
    // The cursor keeps its place, which now holds the following row, or moves to the new last row
    // when the last one was deleted.
    place(rows_.empty() ? -1 : std::min(current_, recordCount() - 1));
}

void CatalogRowSet::addScrollListener(ScrollListener listener) {
    listeners_.push_back(std::move(listener));
}

void CatalogRowSet::requireOpen() const {
    if (state_ == RowSetState::Inactive) throw Error("Il row set " + name_ + " non è aperto.");
}

void CatalogRowSet::requireModifiable() const {
    requireOpen();
    if (!canModify()) throw Error("Il row set " + name_ + " è di sola lettura.");
}

void CatalogRowSet::checkBrowseMode() {
    requireOpen();
    // Because every move posts first, a failed write stops the move and the cursor stays on the
    // edited row.
    post();  // leaving a row stores it, as a data-aware grid does
}

int CatalogRowSet::requireField(std::string_view field) const {
    const int column = fieldIndex(field);
    if (column < 0) throw Error("Campo sconosciuto in " + name_ + ": " + std::string(field));
    return column;
}

void CatalogRowSet::place(std::int64_t index) {
    current_ = index;
    // eof and bof are both true exactly when there is no current row; any valid index clears both.
    eof_ = bof_ = index < 0;
    // The listeners fire even when the index is unchanged, as with first() at row 0, so the detail
    // row sets are reopened each time.
    scrolled();
}

void CatalogRowSet::scrolled() {
    for (const ScrollListener& listener : listeners_) listener(*this);
}

}  // namespace quarnel
