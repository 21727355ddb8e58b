// One open database behind a Connection: the seam every backend implements.
// Sessions are shared with the result datasets that write back through them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dataset.h"
#include "data/batched_result.h"
#include "data/connection_string.h"
#include "data/parameter.h"
#include "data/provider.h"

namespace quarnel {

class ResultDataset;

class Session {
public:
    virtual ~Session() = default;

    virtual Backend backend() const = 0;
    virtual bool isOpen() const = 0;
    // Further calls throw DataError; result datasets stay readable.
    virtual void close() = 0;

    virtual std::vector<std::string> tableNames(bool systemTables) = 0;
    // In the table's column order, the same every time.
    virtual std::vector<std::string> fieldNames(const std::string& table) = 0;
    // Runs the statement(s); returns the number of rows changed (0 when not known).
    virtual long long execute(std::string_view sql, const std::vector<Parameter>& params) = 0;
    // Runs the statement(s) and reads the rows of the last one whole. A
    // statement without rows still runs, then NoResultSetError is thrown.
    virtual std::unique_ptr<ResultDataset> openQuery(std::string_view sql,
                                                     const std::vector<Parameter>& params,
                                                     const std::string& datasetName) = 0;

    // As openQuery, but the rows come forward-only as the database sends them,
    // in batches, without being kept (Dataset::isForwardOnly()); read-only.
    // The session stays busy with the result until it is read or destroyed.
    // Backends without a streaming read give the whole result.
    virtual std::unique_ptr<Dataset> openCursor(std::string_view sql,
                                                const std::vector<Parameter>& params,
                                                const std::string& datasetName);

    // As openQuery, but only the first rows are read (see BatchedResult); the
    // session stays busy with the statement until the rest is read or
    // dropped. Where the statement holds its connection (exclusive), anything
    // else asked of that connection reads the rest into the result first. An
    // order reruns the (single) query sorted by the database. Backends
    // without a streaming read give the whole result.
    virtual BatchedResult openQueryInBatches(std::string_view sql,
                                             const std::vector<Parameter>& params,
                                             const std::string& datasetName,
                                             ResultOrder order = {});

    // The calling thread is done with the session: its connection, with any
    // result still being read on it, goes to the next thread that uses the
    // session, so that a result read on a worker is written back (and its
    // transaction goes on) over the connection that read it.
    virtual void handOff() {}

    // Has the database prepare the statement(s) without running them; throws
    // DataError with what is wrong.
    virtual void check(std::string_view sql) = 0;
    // Stops the statement another thread is running on this session, at once;
    // that call then throws DataError. Safe from any thread; does nothing
    // when idle or where the backend offers no way to stop a statement.
    virtual void interrupt() {}

    virtual void beginTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // "name" with inner quotes doubled; MySQL overrides with back-quotes.
    virtual std::string quoteIdentifier(std::string_view name) const;
    // The value as a column of the kind stores it (SQLite keeps dates as text).
    virtual Value toStorage(const Value& value, FieldKind kind) const;
    // Whether the database reads unquoted names in lower case, so that a name
    // with capitals has to be quoted to be found.
    virtual bool foldsBareNamesToLower() { return false; }
    // Whether INSERT ... RETURNING reports generated values.
    virtual bool supportsReturning() const { return false; }
    // Without RETURNING: the auto-number the last INSERT of this thread
    // generated; unknown when the database cannot tell.
    virtual Value generatedKey() { return Value(); }
};

// Opens the backend the connection string selects, without a login prompt.
// Throws DataError (never with the password in the text).
std::shared_ptr<Session> openSession(const ConnectionString& cs);

}  // namespace quarnel
