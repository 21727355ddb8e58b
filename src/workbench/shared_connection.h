// The connection shared by the whole program (ADOConnection1) and the
// console's result dataset (`query`) that printing and export read as well.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/format_settings.h"
#include "data/connection.h"
#include "data/parameter.h"
#include "data/result_dataset.h"
#include "workbench/total_formats.h"

namespace quarnel {

class RunStop;

// What a run asks for: the database's connection string and the SQL with the
// values of its parameters.
struct RunRequest {
    std::string connection;
    std::string sql;
    std::vector<Parameter> parameters;
    // Only the first rows are read; the rest comes as the console asks for it.
    bool inBatches = false;
    ResultOrder order;  // with inBatches: the database sorts the result
};

// Rows the console reads at a time: enough to fill a screen many times over,
// few enough to come at once.
inline constexpr std::int64_t kConsoleBatchRows = 2000;

// An opened connection together with the result read over it; made by a run
// (possibly on another thread) and handed to the shared connection whole.
struct RunResult {
    std::unique_ptr<Connection> connection;
    std::unique_ptr<ResultDataset> dataset;
    // With inBatches: what is still to read (nullptr when all is read).
    std::unique_ptr<RowBatchSource> rest;
    std::shared_ptr<ExclusiveRead> exclusive;
    bool reorderable = false;
    RunRequest request;
    double seconds = 0;  // from sending the statement to the last row read
    std::vector<TotalFormat> totals;
};

// Opens a fresh connection and reads the query over it; a stop ends the
// statement in the database. Throws DataError.
RunResult executeRun(const RunRequest& request, RunStop* stop = nullptr);

// The desktop's results show and read texts in the desktop's locale.
class SharedConnection {
public:
    explicit SharedConnection(FormatSettings settings = FormatSettings::system());

    Connection& ADOConnection1() { return *connection_; }
    // ConnectDB: close (which closes the result), set the string, open.
    void ConnectDB(const std::string& connectionString);

    // The console's result; nullptr when none is open. It may be read only
    // in part so far (see result()).
    ResultDataset* query() { return result_.dataset.get(); }
    BatchedResult& result() { return result_; }
    // The run that made the result again, sorted by the database.
    RunRequest sortedRequest(ResultOrder order) const;
    // Runs the SQL over the open connection into the result (blocking).
    void openQuery(const std::string& sql, const std::vector<Parameter>& parameters);
    // A run finished elsewhere becomes the shared connection and its result.
    void adopt(RunResult result);
    void closeQuery() { dropResult(); }
    // Told before the result is closed, so that nothing shown keeps reading it.
    void setResultClosing(std::function<void()> closing) { closing_ = std::move(closing); }

    // The statement of the last run, how long it took and how its totals show.
    const std::string& lastSql() const { return last_.request.sql; }
    double lastSeconds() const { return last_.seconds; }
    const std::vector<TotalFormat>& totals() const { return last_.totals; }

private:
    void dropResult();

    FormatSettings settings_;
    std::unique_ptr<Connection> connection_;
    BatchedResult result_;
    RunResult last_;  // what made result_; its connection and dataset stay empty
    std::function<void()> closing_;
};

}  // namespace quarnel
