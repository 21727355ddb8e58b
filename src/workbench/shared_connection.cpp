// Switching the shared connection and filling the console's result.
#include "workbench/shared_connection.h"

#include <chrono>

#include "workbench/run_stop.h"

namespace quarnel {

namespace {

// Uses the steady clock, so a change to the wall clock during a run cannot give a negative or
// skewed time.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void readResult(const RunRequest& request, RunResult& result) {
    // Without batches the whole result is read in one call, and rest and exclusive stay empty.
    if (!request.inBatches) {
        result.dataset = result.connection->openQuery(request.sql, request.parameters, "query");
        return;
    }
    BatchedResult batches = result.connection->openQueryInBatches(request.sql, request.parameters,
                                                                  "query", request.order);
    // Tops the dataset up to kConsoleBatchRows. If opening has already read 500 rows, 1500 more
    // are asked for.
    batches.readMore(kConsoleBatchRows - batches.dataset->recordCount());
    result.dataset = std::move(batches.dataset);
    result.rest = std::move(batches.rest);
    result.exclusive = std::move(batches.exclusive);
    result.reorderable = batches.reorderable;
}

}  // namespace

// The connection is opened before the timer starts, so lastSeconds leaves out the time to connect.
RunResult executeRun(const RunRequest& request, RunStop* stop) {
    RunResult result;
    result.request = request;
    result.connection = std::make_unique<Connection>(request.connection);
    result.connection->open();
    const auto start = std::chrono::steady_clock::now();
    // attach sits outside the try. If it throws because the run was already stopped, nothing has
    // been attached, so there is nothing to detach.
    if (stop != nullptr) stop->attach(result.connection->session());
    TotalSources totals;
    try {
        // Before the result: one still being read may keep the connection.
        totals = totalSources(*result.connection, request.sql);
        readResult(request, result);
    } catch (...) {
        // Detaching on every failure sets the shared flag to false, which ends RunStop's repeating
        // thread before the exception leaves.
        if (stop != nullptr) stop->detach();
        throw;
    }
    // Detached before the timing and the format work, so a late stop cannot interrupt the
    // connection once it has been handed to the showing thread.
    if (stop != nullptr) stop->detach();
    result.seconds = secondsSince(start);
    result.totals = totalFormats(totals, *result.dataset);
    // The thread that shows the result writes back over this connection.
    result.connection->handOff();
    return result;
}

SharedConnection::SharedConnection(FormatSettings settings)
    : settings_(std::move(settings)), connection_(std::make_unique<Connection>()) {}

// closing_ runs only while a dataset is open, and always before result_ is reset, so the views let
// go before the dataset is destroyed.
void SharedConnection::dropResult() {
    if (result_.dataset && closing_) closing_();
    result_ = {};
}

void SharedConnection::ConnectDB(const std::string& connectionString) {
    dropResult();
    connection_->close();
    connection_->setConnectionString(connectionString);
    connection_->open();
}

void SharedConnection::openQuery(const std::string& sql, const std::vector<Parameter>& parameters) {
    dropResult();
    // Cleared first: if openQuery throws, last_ holds this request with zero seconds and no
    // totals, not the previous run's.
    last_ = RunResult{};
    last_.request = {connection_->connectionString(), sql, parameters};
    const auto start = std::chrono::steady_clock::now();
    result_.dataset = connection_->openQuery(sql, parameters, "query");
    last_.seconds = secondsSince(start);
    // Applied after the timing, so the seconds cover only the statement and its rows.
    result_.dataset->setFormatSettings(settings_);
    last_.totals = totalFormats(*connection_, sql, *result_.dataset);
}

void SharedConnection::adopt(RunResult result) {
    // The old result is dropped before its connection closes and is replaced by the run's.
    dropResult();
    connection_->close();
    connection_ = std::move(result.connection);
    result_.dataset = std::move(result.dataset);
    result_.rest = std::move(result.rest);
    result_.exclusive = std::move(result.exclusive);
    result_.reorderable = result.reorderable;
    // A RunResult may arrive without a dataset, so the format settings are applied only when there
    // is one.
    if (result_.dataset) result_.dataset->setFormatSettings(settings_);
    // Its connection and dataset have already been moved out, which leaves last_ holding only the
    // request, the time and the totals.
    last_ = std::move(result);
}

// Reruns the last statement with the same parameters. It is forced into batches with the given
// order, so the database does the sorting.
RunRequest SharedConnection::sortedRequest(ResultOrder order) const {
    RunRequest request = last_.request;
    request.inBatches = true;
    request.order = order;
    return request;
}

}  // namespace quarnel
