// Reading the rows of a sqlite3 statement into a result dataset: kinds from
// the declared types, values straight from sqlite3 into the columns.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/batched_result.h"
#include "data/result_dataset.h"
#include "data/sqlite_statement.h"

namespace quarnel {

struct SqliteReadResult {
    std::unique_ptr<ResultDataset> dataset;
    std::vector<long long> hiddenKeys;  // column 0 of the statement, when hidden
};

// Reads every row. With hideFirstColumn the statement's first column (an
// injected rowid) is collected into hiddenKeys instead of becoming a field.
SqliteReadResult readSqliteResult(SqliteStatement& statement, const std::string& name,
                                  bool hideFirstColumn);

// The statement's rows as a forward-only result read in batches, each batch
// under mutex (the session's); owner keeps the database open meanwhile.
std::unique_ptr<Dataset> openSqliteCursor(SqliteStatement statement, const std::string& name,
                                          std::shared_ptr<void> owner, std::recursive_mutex& mutex);

struct SqliteBatchedRead {
    BatchedResult result;
    std::shared_ptr<std::vector<long long>> hiddenKeys;  // grows with the rows read
};

// Reads the first rows (at least firstRows) into an open result dataset and
// leaves the rest to result.rest, batch by batch under mutex; owner keeps
// the database open meanwhile. columnNames, when given, name the fields
// instead of the statement's own names (a sorting wrapper renames repeated ones).
SqliteBatchedRead openSqliteBatches(SqliteStatement statement, const std::string& name,
                                    bool hideFirstColumn, std::shared_ptr<void> owner,
                                    std::recursive_mutex& mutex, std::int64_t firstRows,
                                    const std::vector<std::string>& columnNames = {});

// Field names made unique the way the platform did: "id", "id_1", "id_2".
std::vector<std::string> uniqueFieldNames(std::vector<std::string> names);

}  // namespace quarnel
