// Switching the shared connection and filling the console's result.
#include "workbench/shared_connection.h"

#include <chrono>

#include "workbench/run_stop.h"

namespace quarnel {

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

RunResult executeRun(const RunRequest& request, RunStop* stop) {
    RunResult result;
    result.sql = request.sql;
    result.connection = std::make_unique<Connection>(request.connection);
    result.connection->open();
    const auto start = std::chrono::steady_clock::now();
    if (stop != nullptr) stop->attach(result.connection->session());
    try {
        result.dataset = result.connection->openQuery(request.sql, request.parameters, "query");
    } catch (...) {
        if (stop != nullptr) stop->detach();
        throw;
    }
    if (stop != nullptr) stop->detach();
    result.seconds = secondsSince(start);
    result.totals = totalFormats(*result.connection, request.sql, *result.dataset);
    return result;
}

SharedConnection::SharedConnection(FormatSettings settings)
    : settings_(std::move(settings)), connection_(std::make_unique<Connection>()) {}

void SharedConnection::dropResult() {
    if (query_ && closing_) closing_();
    query_.reset();
}

void SharedConnection::ConnectDB(const std::string& connectionString) {
    dropResult();
    connection_->close();
    connection_->setConnectionString(connectionString);
    connection_->open();
}

void SharedConnection::openQuery(const std::string& sql, const std::vector<Parameter>& parameters) {
    dropResult();
    last_ = RunResult{};
    last_.sql = sql;
    const auto start = std::chrono::steady_clock::now();
    query_ = connection_->openQuery(sql, parameters, "query");
    last_.seconds = secondsSince(start);
    query_->setFormatSettings(settings_);
    last_.totals = totalFormats(*connection_, sql, *query_);
}

void SharedConnection::adopt(RunResult result) {
    dropResult();
    connection_->close();
    connection_ = std::move(result.connection);
    query_ = std::move(result.dataset);
    if (query_) query_->setFormatSettings(settings_);
    last_ = std::move(result);
}

}  // namespace quarnel
