// The connection component: a connection string and, while open, its session.
#include "data/connection.h"

#include "data/connection_string.h"
#include "data/data_error.h"
#include "data/session.h"

namespace quarnel {

Connection::Connection() = default;

Connection::Connection(std::string connectionString)
    : connectionString_(std::move(connectionString)) {}

Connection::~Connection() {
    close();
}

// Closing first means a new string never sits beside a session opened from the old one; after this
// call isOpen() is false until open() is called again.
void Connection::setConnectionString(std::string connectionString) {
    close();
    connectionString_ = std::move(connectionString);
}

// The text is parsed and composed again, so the result may differ from the stored string in
// quoting and separators, not only in the hidden passwords.
std::string Connection::maskedConnectionString() const {
    return ConnectionString::parse(connectionString_).masked();
}

// Calling open() on an open connection does nothing: it does not reopen, even if the connection
// string changed through other means.
void Connection::open() {
    if (session_) return;
    ConnectionString cs = ConnectionString::parse(connectionString_);
    // Empty means no pairs survived parsing, e.g. "", ";;" or "=x", where every piece has an empty
    // key.
    if (cs.empty()) throw DataError("La stringa di connessione è vuota.");
    session_ = openSession(cs);
}

// Only this object's reference is dropped; callers that kept the shared pointer from session()
// still hold the closed session object.
void Connection::close() {
    if (!session_) return;
    session_->close();
    session_.reset();
}

bool Connection::isOpen() const {
    return session_ != nullptr;
}

// Every forwarding method below goes through here, so each one throws DataError on a closed
// connection.
std::shared_ptr<Session> Connection::session() const {
    if (!session_) throw DataError("La connessione al database non è aperta.");
    return session_;
}

Backend Connection::backend() const {
    return session()->backend();
}

std::vector<std::string> Connection::tableNames(bool systemTables) {
    return session()->tableNames(systemTables);
}

std::vector<std::string> Connection::fieldNames(const std::string& table) {
    return session()->fieldNames(table);
}

void Connection::check(const std::string& sql) {
    session()->check(sql);
}

long long Connection::execute(const std::string& sql, const std::vector<Parameter>& params) {
    return session()->execute(sql, params);
}

std::unique_ptr<ResultDataset> Connection::openQuery(const std::string& sql,
                                                     const std::vector<Parameter>& params,
                                                     const std::string& datasetName) {
    return session()->openQuery(sql, params, datasetName);
}

std::unique_ptr<Dataset> Connection::openCursor(const std::string& sql,
                                                const std::vector<Parameter>& params,
                                                const std::string& datasetName) {
    return session()->openCursor(sql, params, datasetName);
}

BatchedResult Connection::openQueryInBatches(const std::string& sql,
                                             const std::vector<Parameter>& params,
                                             const std::string& datasetName, ResultOrder order) {
    return session()->openQueryInBatches(sql, params, datasetName, order);
}

// Unlike the other forwarding calls, this one does nothing on a closed connection instead of
// throwing.
void Connection::handOff() {
    if (session_) session_->handOff();
}

void Connection::beginTransaction() {
    session()->beginTransaction();
}

void Connection::commit() {
    session()->commit();
}

void Connection::rollback() {
    session()->rollback();
}

}  // namespace quarnel
