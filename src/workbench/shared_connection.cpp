// Switching the shared connection and filling the console's result.
#include "workbench/shared_connection.h"

#include "workbench/run_stop.h"

namespace quarnel {

namespace {

void readResult(const RunRequest& request, RunResult& result) {
    if (!request.inBatches) {
        result.dataset = result.connection->openQuery(request.sql, request.parameters, "query");
        return;
    }
    BatchedResult batches = result.connection->openQueryInBatches(request.sql, request.parameters,
                                                                  "query", request.order);
    batches.readMore(kConsoleBatchRows - batches.dataset->recordCount());
    result.dataset = std::move(batches.dataset);
    result.rest = std::move(batches.rest);
    result.reorderable = batches.reorderable;
}

}  // namespace

RunResult executeRun(const RunRequest& request, RunStop* stop) {
    RunResult result;
    result.request = request;
    result.connection = std::make_unique<Connection>(request.connection);
    result.connection->open();
    if (stop == nullptr) {
        readResult(request, result);
        return result;
    }
    stop->attach(result.connection->session());
    try {
        readResult(request, result);
    } catch (...) {
        stop->detach();
        throw;
    }
    stop->detach();
    return result;
}

SharedConnection::SharedConnection(FormatSettings settings)
    : settings_(std::move(settings)), connection_(std::make_unique<Connection>()) {}

void SharedConnection::ConnectDB(const std::string& connectionString) {
    result_ = {};
    connection_->close();
    connection_->setConnectionString(connectionString);
    connection_->open();
}

void SharedConnection::openQuery(const std::string& sql, const std::vector<Parameter>& parameters) {
    result_ = {};
    request_ = {connection_->connectionString(), sql, parameters};
    result_.dataset = connection_->openQuery(sql, parameters, "query");
    result_.dataset->setFormatSettings(settings_);
}

void SharedConnection::adopt(RunResult result) {
    result_ = {};
    connection_->close();
    connection_ = std::move(result.connection);
    result_.dataset = std::move(result.dataset);
    result_.rest = std::move(result.rest);
    result_.reorderable = result.reorderable;
    request_ = std::move(result.request);
    if (result_.dataset) result_.dataset->setFormatSettings(settings_);
}

RunRequest SharedConnection::sortedRequest(ResultOrder order) const {
    RunRequest request = request_;
    request.inBatches = true;
    request.order = order;
    return request;
}

}  // namespace quarnel
