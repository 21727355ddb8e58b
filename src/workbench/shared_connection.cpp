// Switching the shared connection and filling the console's result.
#include "workbench/shared_connection.h"

#include "workbench/run_stop.h"

namespace quarnel {

RunResult executeRun(const RunRequest& request, RunStop* stop) {
    RunResult result;
    result.connection = std::make_unique<Connection>(request.connection);
    result.connection->open();
    if (stop == nullptr) {
        result.dataset = result.connection->openQuery(request.sql, request.parameters, "query");
        return result;
    }
    stop->attach(result.connection->session());
    try {
        result.dataset = result.connection->openQuery(request.sql, request.parameters, "query");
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
    query_.reset();
    connection_->close();
    connection_->setConnectionString(connectionString);
    connection_->open();
}

void SharedConnection::openQuery(const std::string& sql, const std::vector<Parameter>& parameters) {
    query_.reset();
    query_ = connection_->openQuery(sql, parameters, "query");
    query_->setFormatSettings(settings_);
}

void SharedConnection::adopt(RunResult result) {
    query_.reset();
    connection_->close();
    connection_ = std::move(result.connection);
    query_ = std::move(result.dataset);
    if (query_) query_->setFormatSettings(settings_);
}

}  // namespace quarnel
