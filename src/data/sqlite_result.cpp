// The fast path of SQLite results: one switch per cell, text copied straight
// from sqlite3's buffer into the column arena.
#include "data/sqlite_result.h"

#include "data/connection_string.h"
#include "data/field_kinds.h"
#include "data/forward_dataset.h"
#include "data/iso_datetime.h"
#include "data/read_progress.h"

namespace quarnel {

namespace {

// A column without a declared type (an expression) takes the kind of the
// first row's value.
FieldKind kindFromStorage(int storage) {
    // Text and NULL storage fall to String, as does any other value.
    switch (storage) {
        case SQLITE_INTEGER:
            return FieldKind::LargeInt;
        case SQLITE_FLOAT:
            return FieldKind::Float;
        case SQLITE_BLOB:
            return FieldKind::Blob;
        default:
            return FieldKind::String;
    }
}

// sqlite3_column_bytes is called after sqlite3_column_text, so the length is that of the text
// form; a NULL pointer gives an empty view. The view points into SQLite's buffer and is valid only
// until the statement steps again.
std::string_view columnText(sqlite3_stmt* stmt, int column) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string_view(text, sqlite3_column_bytes(stmt, column)) : std::string_view();
}

// Returns whether the text was recognised, case-insensitively; out is written only then, so
// "maybe" leaves it untouched and returns false.
bool booleanFromText(std::string_view text, bool& out) {
    for (std::string_view yes : {"1", "-1", "true", "yes", "si", "sì", "t", "y"}) {
        // The comma expression sets out and then returns true.
        if (equalsIgnoreCase(text, yes)) return out = true, true;
    }
    for (std::string_view no : {"0", "false", "no", "f", "n"}) {
        if (equalsIgnoreCase(text, no)) return out = false, true;
    }
    return false;
}

// How a column's cells are stored, decided once per column rather than per cell.
enum class CellClass { Text, Binary, Boolean, Date, Number };

// Order matters: Unknown is treated as text, and VarBytes counts as binary beside isBinaryKind.
// Anything not text, binary, boolean or date is stored as a number.
CellClass cellClass(FieldKind kind) {
    if (isTextKind(kind) || kind == FieldKind::Unknown) return CellClass::Text;
    if (isBinaryKind(kind) || kind == FieldKind::VarBytes) return CellClass::Binary;
    if (kind == FieldKind::Boolean) return CellClass::Boolean;
    if (isDateKind(kind)) return CellClass::Date;
    return CellClass::Number;
}

// Stores one cell by its column's class; values that do not fit the kind keep
// their own form rather than being lost.
void storeCell(MemoryDataset& dataset, sqlite3_stmt* stmt, int source, int column, CellClass cls) {
    // SQLite types values per cell, not per column, so a column declared INTEGER can still hand
    // back text; each branch below looks at this storage class.
    int storage = sqlite3_column_type(stmt, source);
    if (storage == SQLITE_NULL) return dataset.setNull(column);
    if (cls == CellClass::Text) {
        // A blob in a text column keeps its bytes rather than being converted to text.
        if (storage == SQLITE_BLOB) {
            return dataset.setBytes(
                column,
                std::string_view(static_cast<const char*>(sqlite3_column_blob(stmt, source)),
                                 sqlite3_column_bytes(stmt, source)));
        }
        return dataset.setText(column, columnText(stmt, source));
    }
    if (cls == CellClass::Binary) {
        // Any non-null storage ends as bytes here; sqlite3_column_bytes follows
        // sqlite3_column_blob so the length matches what it returned.
        const void* blob = sqlite3_column_blob(stmt, source);
        return dataset.setBytes(column, std::string_view(static_cast<const char*>(blob),
                                                         sqlite3_column_bytes(stmt, source)));
    }
    if (cls == CellClass::Boolean) {
        // Numbers are true when non-zero; text goes through booleanFromText and is kept as text
        // when it is not recognised.
        if (storage == SQLITE_INTEGER)
            return dataset.setBoolean(column, sqlite3_column_int64(stmt, source) != 0);
        if (storage == SQLITE_FLOAT)
            return dataset.setBoolean(column, sqlite3_column_double(stmt, source) != 0);
        bool flag = false;
        if (booleanFromText(columnText(stmt, source), flag))
            return dataset.setBoolean(column, flag);
        return dataset.setText(column, columnText(stmt, source));
    }
    if (cls == CellClass::Date) {
        // Integers are read as Unix seconds and floats as Julian day numbers, SQLite's two numeric
        // date forms; text is parsed as ISO and kept as text when parsing fails, as is a blob.
        if (storage == SQLITE_INTEGER) {
            return dataset.setDateTime(column,
                                       dateTimeFromUnixSeconds(sqlite3_column_int64(stmt, source)));
        }
        if (storage == SQLITE_FLOAT) {
            return dataset.setDateTime(column,
                                       dateTimeFromJulianDay(sqlite3_column_double(stmt, source)));
        }
        DateTime when;
        std::string_view text = columnText(stmt, source);
        if (storage == SQLITE_TEXT && parseIsoDateTime(text, when))
            return dataset.setDateTime(column, when);
        return dataset.setText(column, text);
    }
    // Numbers.
    if (storage == SQLITE_INTEGER)
        return dataset.setInteger(column, sqlite3_column_int64(stmt, source));
    // Text or blob storage in a numeric column is kept as text.
    if (storage == SQLITE_FLOAT)
        return dataset.setNumber(column, sqlite3_column_double(stmt, source));
    return dataset.setText(column, columnText(stmt, source));
}

// Fields for statement columns from first to the end; first is 1 when column 0 is a hidden rowid.
// givenNames are used only when there is one per field, otherwise the statement's names are read,
// and either set is then made unique. A column without a usable declared type takes the first
// row's storage kind, e.g. "SELECT count(*)" gives LargeInt; with no row there is nothing to look
// at, so String is used.
std::vector<FieldDef> fieldDefs(sqlite3_stmt* stmt, int first, bool hasRow,
                                const std::vector<std::string>& givenNames = {}) {
    int count = sqlite3_column_count(stmt);
    std::vector<std::string> names = givenNames;
    if (names.size() != static_cast<std::size_t>(count - first)) {
        names.clear();
        for (int i = first; i < count; ++i) {
            const char* name = sqlite3_column_name(stmt, i);
            names.emplace_back(name ? name : "");
        }
    }
    names = uniqueFieldNames(std::move(names));
    std::vector<FieldDef> defs;
    for (int i = first; i < count; ++i) {
        FieldDef def;
        def.name = std::move(names[i - first]);
        const char* declared = sqlite3_column_decltype(stmt, i);
        DeclaredKind kind = kindFromTypeName(declared ? declared : "");
        if (kind.kind == FieldKind::Unknown) {
            kind.kind = hasRow ? kindFromStorage(sqlite3_column_type(stmt, i)) : FieldKind::String;
        }
        def.kind = kind.kind;
        def.size = kind.size;
        def.displayFormat = scaleDisplayFormat(def.kind, def.size);
        defs.push_back(std::move(def));
    }
    return defs;
}

// One class per field, in field order, for storeCell.
std::vector<CellClass> cellClasses(const std::vector<FieldDef>& defs) {
    std::vector<CellClass> classes;
    for (const FieldDef& def : defs) classes.push_back(cellClass(def.kind));
    return classes;
}

// Steps the statement a batch at a time, holding the session's lock only
// while it reads; the first row was stepped to when the kinds were decided.
class SqliteRowSource : public RowBatchSource {
public:
    // When hasRow is true the statement arrives already stepped onto its first row; owner_ keeps
    // the session and its handle alive as long as the source exists.
    SqliteRowSource(SqliteStatement statement, std::vector<CellClass> classes, bool hasRow,
                    std::shared_ptr<void> owner, std::recursive_mutex& mutex)
        : owner_(std::move(owner)),
          mutex_(mutex),
          statement_(std::move(statement)),
          classes_(std::move(classes)),
          hasRow_(hasRow) {}

    // The statement's first column is a hidden rowid, collected into keys.
    void hideFirstColumn(std::shared_ptr<std::vector<long long>> keys) {
        // Must be called before the first fill so that every row's key is collected.
        keys_ = std::move(keys);
        first_ = 1;
    }

    // While hasRow_ is true the statement sits on an unread row; each row is stored and then the
    // statement steps. Up to kBatchRows rows per call: 1300 rows come as 512, 512 and 276, and the
    // third call returns false.
    bool fill(MemoryDataset& batch) override {
        std::lock_guard lock(mutex_);
        sqlite3_stmt* stmt = statement_.get();
        int columns = static_cast<int>(classes_.size());
        for (int n = 0; hasRow_ && n < kBatchRows; ++n) {
            // The key is pushed before the row's cells, so keys_ and the rows stay aligned by
            // position.
            if (keys_) keys_->push_back(sqlite3_column_int64(stmt, 0));
            batch.beginRow();
            for (int c = 0; c < columns; ++c) storeCell(batch, stmt, c + first_, c, classes_[c]);
            batch.endRow();
            // rows_ counts across batches, so noteRowsRead receives the running total, not the
            // count of this batch.
            noteRowsRead(++rows_);
            hasRow_ = statement_.step();
        }
        // The handle has no locking of its own, so finalizing must also happen under the session's
        // lock.
        if (!hasRow_) statement_ = SqliteStatement();  // done: finalized under the lock
        return hasRow_;
    }

    // Finalizes under the same lock when the source is dropped before its last row; owner_ is
    // released only after this.
    ~SqliteRowSource() override {
        std::lock_guard lock(mutex_);
        statement_ = SqliteStatement();
    }

private:
    static constexpr int kBatchRows = 512;

    std::shared_ptr<void> owner_;  // first, so that it goes last
    std::recursive_mutex& mutex_;
    SqliteStatement statement_;
    std::vector<CellClass> classes_;
    bool hasRow_;
    std::int64_t rows_ = 0;
    std::shared_ptr<std::vector<long long>> keys_;
    // Offset from a field's index to its statement column.
    int first_ = 0;
};

}  // namespace

// Steps once before building the fields so columns without a declared type can take their kinds
// from the first row; the forward dataset then reads through the source. No column is hidden here.
std::unique_ptr<Dataset> openSqliteCursor(SqliteStatement statement, const std::string& name,
                                          std::shared_ptr<void> owner,
                                          std::recursive_mutex& mutex) {
    bool hasRow = statement.step();
    std::vector<FieldDef> defs = fieldDefs(statement.get(), 0, hasRow);
    std::vector<CellClass> classes = cellClasses(defs);
    return std::make_unique<ForwardDataset>(
        name, std::move(defs),
        std::make_unique<SqliteRowSource>(std::move(statement), std::move(classes), hasRow,
                                          std::move(owner), mutex));
}

// Same first step and fields as a cursor, but into a ResultDataset that is opened and given
// firstRows rows at once, the rest being left to result.rest.
SqliteBatchedRead openSqliteBatches(SqliteStatement statement, const std::string& name,
                                    bool hideFirstColumn, std::shared_ptr<void> owner,
                                    std::recursive_mutex& mutex, std::int64_t firstRows,
                                    const std::vector<std::string>& columnNames) {
    bool hasRow = statement.step();
    std::vector<FieldDef> defs =
        fieldDefs(statement.get(), hideFirstColumn ? 1 : 0, hasRow, columnNames);
    std::vector<CellClass> classes = cellClasses(defs);
    SqliteBatchedRead read;
    read.result.dataset = std::make_unique<ResultDataset>(name, std::move(defs));
    auto source = std::make_unique<SqliteRowSource>(std::move(statement), std::move(classes),
                                                    hasRow, std::move(owner), mutex);
    // Set before readMore so the keys of the first batch are collected too; the same vector is
    // returned in read.hiddenKeys and grows as later batches arrive.
    if (hideFirstColumn) {
        read.hiddenKeys = std::make_shared<std::vector<long long>>();
        source->hideFirstColumn(read.hiddenKeys);
    }
    read.result.rest = std::move(source);
    read.result.dataset->open();
    read.result.readMore(firstRows);
    return read;
}

// Only a case-insensitive repeat of an earlier name is renamed, with the first free "_n" suffix. A
// candidate is checked against all other names, later ones too: ["a", "a", "a_1"] becomes ["a",
// "a_2", "a_1"], and ["id", "ID", "id"] becomes ["id", "ID_1", "id_2"].
std::vector<std::string> uniqueFieldNames(std::vector<std::string> names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A new name must not clash with any other, earlier (final) or later.
        auto taken = [&](const std::string& candidate) {
            for (std::size_t j = 0; j < names.size(); ++j) {
                if (j == i) continue;
                if (equalsIgnoreCase(names[j], candidate)) return true;
            }
            return false;
        };
        bool repeated = false;
        for (std::size_t j = 0; j < i; ++j)
            repeated = repeated || equalsIgnoreCase(names[j], names[i]);
        if (!repeated) continue;
        // Ends because only finitely many names can hold a given suffix.
        for (int n = 1;; ++n) {
            std::string candidate = names[i] + "_" + std::to_string(n);
            if (!taken(candidate)) {
                names[i] = std::move(candidate);
                break;
            }
        }
    }
    return names;
}

// Reads every row at once, and the dataset is opened only after the last row is appended. Hidden
// keys are pushed one per row, in row order, so their positions match the dataset's rows. The
// statement is left stepped to its end.
SqliteReadResult readSqliteResult(SqliteStatement& statement, const std::string& name,
                                  bool hideFirstColumn) {
    sqlite3_stmt* stmt = statement.get();
    int first = hideFirstColumn ? 1 : 0;
    bool hasRow = statement.step();
    SqliteReadResult result;
    result.dataset = std::make_unique<ResultDataset>(name, fieldDefs(stmt, first, hasRow));
    ResultDataset& dataset = *result.dataset;
    std::vector<CellClass> classes;
    for (int i = 0; i < dataset.fieldCount(); ++i)
        classes.push_back(cellClass(dataset.fieldDef(i).kind));
    int columns = static_cast<int>(classes.size());
    std::int64_t rows = 0;
    for (; hasRow; hasRow = statement.step()) {
        if (hideFirstColumn) result.hiddenKeys.push_back(sqlite3_column_int64(stmt, 0));
        dataset.beginRow();
        for (int c = 0; c < columns; ++c) storeCell(dataset, stmt, c + first, c, classes[c]);
        dataset.endRow();
        noteRowsRead(++rows);
    }
    dataset.open();
    return result;
}

}  // namespace quarnel
