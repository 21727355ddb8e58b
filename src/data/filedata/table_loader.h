// Fills one table of the in-memory database that holds a file data source:
// creates it with the declared column types, then takes rows one at a time
// inside a single transaction, so loading streams and keeps one copy.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/dataset.h"
#include "core/datetime.h"
#include "data/data_error.h"

namespace quarnel {

// The declared type of memo columns: a memo kind whose text affinity keeps
// a memo that looks like a number ("0123\n") as the text it is.
constexpr const char* kMemoType = "LONGTEXT";

struct LoadColumn {
    std::string name;
    // The declared type that gives the field kind when the table is read:
    // TEXT, LONGTEXT (memo), INTEGER, BIGINT, FLOAT, CURRENCY, BOOLEAN, DATE, TIME, DATETIME,
    // BLOB.
    std::string type;
};

class TableLoader {
public:
    // The name is made unique among the tables already in the database.
    TableLoader(sqlite3* db, std::string_view table, const std::vector<LoadColumn>& columns);
    ~TableLoader();
    TableLoader(const TableLoader&) = delete;
    TableLoader& operator=(const TableLoader&) = delete;

    const std::string& tableName() const { return table_; }
    int columnCount() const { return columnCount_; }

    // Columns are numbered from 0; a column not set in a row is null. Text and
    // bytes must stay valid until endRow().
    void setNull(int column);
    void setInteger(int column, long long value);
    void setFloat(int column, double value);
    void setBoolean(int column, bool value) { setInteger(column, value ? 1 : 0); }
    void setText(int column, std::string_view text);
    void setBytes(int column, const void* data, std::size_t size);
    // For bytes the caller frees at once.
    void setBytesCopied(int column, const void* data, std::size_t size);
    // Stored as ISO text in the form of the column kind.
    void setDateTime(int column, DateTime value, FieldKind kind);

    void endRow();
    // Commits the rows; without it the destructor drops the table.
    void finish();

private:
    void check(int rc);

    sqlite3* db_;
    std::string table_;
    int columnCount_;
    sqlite3_stmt* insert_ = nullptr;
    bool finished_ = false;
};

// A load that the session's interrupt stopped: no fault of the file, so the
// table is left out and loaded again when next named.
class LoadInterrupted : public DataError {
public:
    LoadInterrupted() : DataError("Caricamento dei dati interrotto.") {}
};

// Runs a statement of the loading; throws DataError with SQLite's message
// (LoadInterrupted when interrupted).
void runLoadStatement(sqlite3* db, const std::string& sql);

// A name no table of the database carries yet (case-insensitively): the name
// itself, else the name with " (2)", " (3)", ...
std::string unusedTableName(sqlite3* db, std::string_view name);

}  // namespace quarnel
