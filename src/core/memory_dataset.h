// A dataset held whole in memory, stored by column so that a million rows
// cost little more than their text: one tag byte and eight payload bytes per
// cell, text and bytes in one arena per column.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dataset.h"
#include "format_settings.h"

namespace quarnel {

struct StoredCell;

struct FieldDef {
    std::string name;
    FieldKind kind = FieldKind::String;
    int size = 0;
    std::string displayName;
    bool visible = true;
    // A display format for grids and displayText() (FormatFloat or FormatDateTime pattern).
    std::string displayFormat;
};

class MemoryDataset : public Dataset {
public:
    explicit MemoryDataset(std::string name, std::vector<FieldDef> defs = {},
                           FormatSettings settings = FormatSettings::english());
    ~MemoryDataset() override;

    void setName(std::string name);
    void addField(FieldDef def);
    void setFieldVisible(int index, bool visible);
    void setDisplayName(int index, std::string displayName);
    const FieldDef& fieldDef(int index) const;
    const FormatSettings& formatSettings() const { return settings_; }
    // How display texts look and typed texts are read from now on.
    void setFormatSettings(FormatSettings settings) { settings_ = std::move(settings); }

    // Loading: begin a row, set each column (in any order; unset cells are null),
    // end it. Rows can be added while open; the cursor stays where it is.
    void beginRow();
    void setCell(int column, const Value& value);
    void setText(int column, std::string_view text);
    void setNumber(int column, double number);
    void setInteger(int column, long long number);
    void setBoolean(int column, bool flag);
    void setDateTime(int column, DateTime when);
    void setBytes(int column, std::string_view bytes);
    void setNull(int column);
    void endRow();
    void reserveRows(std::size_t rows);
    // Drops every row but keeps the storage, for a buffer that is refilled;
    // the cursor is left on no record.
    void clearRows();

    void open();  // cursor on the first record
    void close();
    bool isOpen() const override { return open_; }

    const std::string& name() const override { return name_; }
    int fieldCount() const override;
    Field& field(int index) override;
    void first() override;
    void next() override;
    void prior() override;
    void last() override;
    bool eof() const override;
    bool bof() const override;
    std::int64_t recordCount() const override;
    std::int64_t recordIndex() const override;
    Bookmark bookmark() const override;
    bool bookmarkValid(Bookmark mark) const override;
    void gotoBookmark(Bookmark mark) override;
    // Direct access for grids: the value of a cell of any row.
    Value cell(std::int64_t row, int column) const;
    bool cellIsNull(std::int64_t row, int column) const;
    std::string cellText(std::int64_t row, int column) const;  // displayText form

    DatasetState state() const override;
    bool canModify() const override { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    void edit() override;
    void append() override;
    void post() override;
    void cancel() override;
    void deleteRecord() override;

protected:
    // Hooks for datasets that write changes back to a database; they throw to refuse.
    // The row values are those of the edit buffer.
    virtual void writeUpdate(std::int64_t row, const std::vector<Value>& before,
                             const std::vector<Value>& after);
    virtual void writeInsert(const std::vector<Value>& after);
    virtual void writeDelete(std::int64_t row, const std::vector<Value>& before);

private:
    struct Column;
    class ColumnField;
    friend class ColumnField;
    Value rowValue(std::int64_t row, int column) const;
    void storeRow(std::int64_t row, const std::vector<Value>& values);
    std::vector<Value> rowValues(std::int64_t row) const;
    Column& columnAt(int index) const;
    StoredCell cellAt(std::int64_t row, int column) const;
    void loadCell(int column, const StoredCell& cell);
    bool editing() const;
    void checkBrowse();
    void checkModifiable() const;
    bool identityIds() const { return nextRowId_ == rows_; }
    Bookmark bookmarkOf(std::int64_t row) const;
    std::int64_t rowOf(Bookmark mark) const;

    std::string name_;
    FormatSettings settings_;
    std::vector<std::unique_ptr<Column>> columns_;
    std::vector<std::unique_ptr<ColumnField>> fields_;
    std::int64_t rows_ = 0;
    std::int64_t current_ = -1;
    bool open_ = false;
    bool eof_ = true;
    bool bof_ = true;
    bool editable_ = false;
    bool loadingRow_ = false;
    DatasetState state_ = DatasetState::Inactive;
    std::vector<Value> editBuffer_;
    // Row ids (the bookmarks), kept only once a delete has broken the identity
    // with row indexes; sorted, since rows are only ever added at the end.
    std::vector<Bookmark> rowIds_;
    Bookmark nextRowId_ = 0;
};

}  // namespace quarnel
