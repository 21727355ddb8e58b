// A database connection opened from an ADO connection string, the stand-in
// for the ADO connection component: open, close, schema calls, statements and
// queries. A Connection is used from one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/batched_result.h"
#include "data/parameter.h"
#include "data/provider.h"
#include "data/result_dataset.h"

namespace quarnel {

class Session;

class Connection {
public:
    Connection();
    explicit Connection(std::string connectionString);  // does not open
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Closes the connection when it is open.
    void setConnectionString(std::string connectionString);
    const std::string& connectionString() const { return connectionString_; }
    // The string with passwords as "***", for titles and messages.
    std::string maskedConnectionString() const;

    // Throws DataError; never prompts for a login.
    void open();
    // Result datasets already read stay readable but can no longer write back.
    void close();
    bool isOpen() const;
    // The backend of the open connection (throws when closed).
    Backend backend() const;

    std::vector<std::string> tableNames(bool systemTables = false);
    std::vector<std::string> fieldNames(const std::string& table);
    // Has the database prepare the SQL without running it; throws DataError
    // with what is wrong.
    void check(const std::string& sql);
    // Runs statements; returns the number of rows changed.
    long long execute(const std::string& sql, const std::vector<Parameter>& params = {});
    // Runs a query and reads its result whole. Throws NoResultSetError after a
    // statement that ran but returned no rows.
    std::unique_ptr<ResultDataset> openQuery(const std::string& sql,
                                             const std::vector<Parameter>& params = {},
                                             const std::string& datasetName = "query");

    // Runs a query whose rows are read forward as they come, in batches, and
    // never kept whole: for exports of any size. Read-only.
    std::unique_ptr<Dataset> openCursor(const std::string& sql,
                                        const std::vector<Parameter>& params = {},
                                        const std::string& datasetName = "query");

    // Runs a query whose first rows are read at once and the rest as they
    // are asked for; see Session::openQueryInBatches.
    BatchedResult openQueryInBatches(const std::string& sql,
                                     const std::vector<Parameter>& params = {},
                                     const std::string& datasetName = "query",
                                     ResultOrder order = {});

    // See Session::handOff.
    void handOff();

    void beginTransaction();
    void commit();
    void rollback();

    // The open session (for backends and tests); throws when closed.
    std::shared_ptr<Session> session() const;

private:
    std::string connectionString_;
    std::shared_ptr<Session> session_;
};

}  // namespace quarnel
