// Writes the changes of an editable result back to its base table: UPDATE and
// DELETE by key, INSERT of the values given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dataset.h"
#include "core/value.h"
#include "data/parameter.h"

namespace quarnel {

class Session;

struct WriteTarget {
    std::string schema;                // its schema, when it must be named
    std::string table;                 // the base table, unquoted
    std::vector<std::string> columns;  // base column of each result field
    std::vector<FieldKind> kinds;      // kind of each result field
    std::vector<int> keyFields;        // result fields that form the key
};

class RowWriter {
public:
    RowWriter(std::shared_ptr<Session> session, WriteTarget target);
    virtual ~RowWriter();

    const WriteTarget& target() const { return target_; }

    // Each throws DataError to refuse; nothing is changed then.
    virtual void update(std::int64_t row, const std::vector<Value>& before,
                        const std::vector<Value>& after);
    // Returns the stored row when the database generates values (keys,
    // defaults) it can report; otherwise an empty vector.
    virtual std::vector<Value> insert(const std::vector<Value>& after);
    virtual void remove(std::int64_t row, const std::vector<Value>& before);

protected:
    Session& session() const;
    // The table as the statements name it, quoted (schema first when set).
    std::string tableReference() const;
    // The WHERE condition that finds the row, and its parameters appended to params.
    virtual std::string keyCondition(std::int64_t row, const std::vector<Value>& before,
                                     std::vector<Parameter>& params) const;
    // Columns the INSERT names: those with a value; the database fills the others.
    std::string insertStatement(const std::vector<Value>& after,
                                std::vector<Parameter>& params) const;
    // An expression RETURNING adds after the columns (SQLite's rowid), and
    // what it returned for a new row.
    virtual std::string extraReturning() const { return {}; }
    virtual void insertedExtra(const Value& value) { (void)value; }
    virtual void rowRemoved(std::int64_t row) { (void)row; }
    // The stored row as far as it is known without RETURNING: the
    // auto-number of a single-column key; empty when unknown.
    std::vector<Value> generatedKeyRow(Session& db, const std::vector<Value>& after) const;
    // Checks that exactly the row was changed.
    static void requireOneRow(long long changed);

private:
    std::shared_ptr<Session> session_;
    WriteTarget target_;
};

}  // namespace quarnel
