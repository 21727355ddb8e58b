// A row set of the catalogue: a statement read whole (so the record count is
// exact), a cursor on one current row, and, for the row sets on one table,
// append / edit / post / cancel / delete written through the store. Every
// move of the cursor tells the scroll listeners (master-detail).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "data/catalog/catalog_store.h"

namespace quarnel {

struct CatalogStatement {
    std::string text;  // with ":name" parameters
    CatalogParams params;
    std::string table;  // the table changes go to; empty: read-only
};

enum class RowSetState { Inactive, Browse, Edit, Insert };

class CatalogRowSet {
public:
    using ScrollListener = std::function<void(CatalogRowSet&)>;

    explicit CatalogRowSet(std::string name);

    const std::string& name() const { return name_; }
    void setStore(CatalogStore* store);

    // Runs the statement; the cursor goes to the first row. An edit or append
    // in progress is abandoned.
    void open(CatalogStatement statement);
    void refresh();  // runs the same statement again
    void close();
    bool isOpen() const { return state_ != RowSetState::Inactive; }
    RowSetState state() const { return state_; }
    const CatalogStatement& statement() const { return statement_; }

    const std::vector<std::string>& fieldNames() const { return fields_; }
    // Case-insensitive; -1 when missing.
    int fieldIndex(std::string_view field) const;

    std::int64_t recordCount() const { return static_cast<std::int64_t>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    // 0-based position of the current row; -1 when there is none.
    std::int64_t recordIndex() const { return current_; }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // Moving stores a row being edited or appended first.
    void first();
    void next();
    void prior();
    void last();
    void moveTo(std::int64_t index);
    // Moves to the first row whose field equals the value; false (and no move)
    // when there is none.
    bool locate(std::string_view field, const Value& value);

    // The current row's values (the edit buffer while editing). Throws Error
    // for an unknown field; a row set with no current row gives null.
    Value value(std::string_view field) const;
    std::string text(std::string_view field) const;  // "" for null
    std::optional<std::int64_t> integer(std::string_view field) const;
    // The id of the current row; nothing when there is no row or it is new.
    std::optional<std::int64_t> id() const { return integer("id"); }
    // Any row, for lists.
    const Value& cell(std::int64_t row, int column) const;

    bool canModify() const { return !statement_.table.empty(); }
    void append();
    void edit();
    void setValue(std::string_view field, const Value& value);
    // Writes the row in one transaction. On failure the edit or append stays
    // in progress and the error is thrown.
    void post();
    void cancel();
    void deleteRecord();

    void addScrollListener(ScrollListener listener);

private:
    void requireOpen() const;
    void requireModifiable() const;
    void checkBrowseMode();
    int requireField(std::string_view field) const;
    void place(std::int64_t index);  // sets the cursor and tells the listeners
    void scrolled();

    std::string name_;
    CatalogStore* store_ = nullptr;
    CatalogStatement statement_;
    std::vector<std::string> fields_;
    std::vector<std::vector<Value>> rows_;
    std::vector<Value> buffer_;  // edit buffer while editing or appending
    std::int64_t current_ = -1;
    std::int64_t beforeAppend_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    RowSetState state_ = RowSetState::Inactive;
    std::vector<ScrollListener> listeners_;
};

}  // namespace quarnel
