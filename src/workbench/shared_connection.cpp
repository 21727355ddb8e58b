// Switching the shared connection and filling the console's result.
#include "workbench/shared_connection.h"

namespace quarnel {

RunResult executeRun(const RunRequest& request) {
    RunResult result;
    result.connection = std::make_unique<Connection>(request.connection);
    result.connection->open();
    result.dataset = result.connection->openQuery(request.sql, request.parameters, "query");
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
