// Qt SQL sessions. A QSqlDatabase may only be used by the thread that opened
// it, so each thread that uses the session gets its own clone of it.
#include "data/qt_sql_session.h"

#include <libpq-fe.h>
#include <mysql.h>
#include <sql.h>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "data/data_error.h"
#include "data/mysql_rows.h"
#include "data/mysql_stopper.h"
#include "data/named_origins.h"
#include "data/odbc_drivers.h"
#include "data/pending_read.h"
#include "data/qt_sql_describe.h"
#include "data/qt_sql_edit_plan.h"
#include "data/qt_sql_result.h"
#include "data/quoting.h"
#include "data/result_dataset.h"
#include "data/row_writer.h"
#include "data/server_login.h"
#include "data/sql_parameters.h"

namespace quarnel {

namespace {

constexpr int kConnectTimeoutSeconds = 15;

// Qt loads its SQL drivers only with an application object; the command line
// and tests may not have made one yet.
void ensureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "quarnel";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;
}

QString uniqueConnectionName() {
    static std::atomic<unsigned long long> counter{0};
    return QStringLiteral("quarnel-data-%1").arg(++counter);
}

const char* driverName(Backend backend) {
    switch (backend) {
        case Backend::PostgreSQL:
            return "QPSQL";
        case Backend::MySQL:
            return "QMYSQL";
        default:
            return "QODBC";
    }
}

// The statement with "?" for each occurrence of a parameter, and the values
// to bind to them in order.
struct PositionalStatement {
    std::string text;
    std::vector<Value> values;
};

PositionalStatement positionalStatement(std::string_view sql,
                                        const std::vector<SqlParameterRef>& refs,
                                        const std::vector<Parameter>& params) {
    std::vector<std::string> names;
    for (const Parameter& p : params) names.push_back(p.name);
    PositionalStatement statement;
    for (const SqlParameterRef& ref : refs) {
        std::size_t index = sqlParameterIndex(names, ref.name);
        if (index == names.size() || params[index].value.isUnknown()) {
            throw DataError("Nessun valore per il parametro :" + ref.name);
        }
        statement.values.push_back(params[index].value);
    }
    statement.text =
        replaceSqlParameters(sql, refs, names, [](std::size_t) { return std::string("?"); });
    return statement;
}

class QtSqlSession : public Session, public std::enable_shared_from_this<QtSqlSession> {
public:
    QtSqlSession(Backend backend, std::string password)
        : backend_(backend), password_(std::move(password)) {}
    ~QtSqlSession() override { close(); }

    // Opens the first connection, in the calling thread.
    void open(const ConnectionString& cs, const ProviderChoice& choice) {
        ensureApplication();
        primary_ = uniqueConnectionName();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(driverName(backend_), primary_);
            if (!db.isValid()) {
                QSqlDatabase::removeDatabase(primary_);
                std::string package = debianQtSqlPackage(driverName(backend_));
                throw DataError(
                    std::string("Driver Qt SQL non disponibile: ") + driverName(backend_) +
                    (package.empty()
                         ? std::string(".")
                         : ". Su Debian si installa con: apt-get install " + package + "."));
            }
            configure(db, cs, choice);
        }
        // The configured connection is only a template: every thread, the
        // opening one too, works on a clone of it.
        open_ = true;
        try {
            database();
        } catch (...) {
            closeAll();
            throw;
        }
    }

    Backend backend() const override { return backend_; }
    bool isOpen() const override {
        std::lock_guard lock(mutex_);
        return open_;
    }
    void close() override { closeAll(); }
    // Stops what every connection of the session is running: PostgreSQL's
    // cancel request; for MySQL "KILL QUERY" over a connection of its own
    // (the server ends the statement, the connection stays); for ODBC
    // SQLCancel on the statement being run.
    void interrupt() override {
        std::vector<unsigned long> threadIds;
        {
            std::lock_guard lock(mutex_);
            char error[256];
            for (auto& [thread, cancel] : cancels_) PQcancel(cancel, error, sizeof error);
            for (auto& [thread, statement] : statements_) SQLCancel(statement);
            for (auto& [thread, id] : serverThreads_) threadIds.push_back(id);
        }
        if (!threadIds.empty() && stopper_) stopper_->stop(threadIds);
    }

    // The cancel request for the calling thread's connection only.
    void cancelOwnStatement() {
        std::lock_guard lock(mutex_);
        auto found = cancels_.find(std::this_thread::get_id());
        char error[256];
        if (found != cancels_.end()) PQcancel(found->second, error, sizeof error);
    }

    std::vector<std::string> tableNames(bool systemTables) override {
        QSqlDatabase db = database();
        QStringList names = db.tables(QSql::Tables);
        names += db.tables(QSql::Views);
        if (systemTables) names += systemTableNames(db);
        names.removeDuplicates();
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            int c = a.compare(b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        std::vector<std::string> out;
        for (const QString& name : names) out.push_back(toStdString(name));
        return out;
    }

    std::vector<std::string> fieldNames(const std::string& table) override {
        QSqlDatabase db = database();
        QSqlRecord record = db.record(catalogTableName(db, table));
        if (record.isEmpty()) throw DataError("Tabella inesistente: " + table);
        std::vector<std::string> out;
        for (int i = 0; i < record.count(); ++i) out.push_back(toStdString(record.fieldName(i)));
        return out;
    }

    // Parameters become "?" as for a run; nothing is bound or executed.
    void check(std::string_view sql) override {
        QSqlQuery query(database());
        std::vector<SqlParameterRef> refs = findSqlParameters(sql);
        const std::string text =
            replaceSqlParameters(sql, refs, {}, [](std::size_t) { return std::string("?"); });
        if (!query.prepare(toQString(text))) throw DataError(errorText(query.lastError()));
    }

    long long execute(std::string_view sql, const std::vector<Parameter>& params) override {
        QSqlQuery query = run(sql, params);
        const StatementDone done{*this};  // before the query frees its handle
        return query.numRowsAffected();
    }

    std::unique_ptr<ResultDataset> openQuery(std::string_view sql,
                                             const std::vector<Parameter>& params,
                                             const std::string& datasetName) override {
        if (backend_ == Backend::MySQL) return readMySqlResult(sql, params, datasetName);
        QSqlQuery query = run(sql, params, true);
        const StatementDone done{*this};  // before the query frees its handle
        if (!query.isSelect()) throw NoResultSetError();
        // Drivers report where columns come from only before the rows are read.
        std::vector<PgColumnOrigin> pgOrigins;
        std::vector<NamedColumnOrigin> origins;
        if (backend_ == Backend::PostgreSQL)
            pgOrigins = postgresColumnOrigins(query);
        else
            origins = odbcColumnOrigins(query);
        auto dataset = readQtSqlResult(query, backend_, datasetName);
        if (query.lastError().isValid()) throw DataError(errorText(query.lastError()));
        query.finish();
        std::vector<FieldKind> kinds;
        for (int i = 0; i < dataset->fieldCount(); ++i) kinds.push_back(dataset->fieldDef(i).kind);
        QSqlDatabase db = database();
        makeEditable(backend_ == Backend::PostgreSQL ? planPostgresEdit(db, pgOrigins, kinds)
                                                     : planNamedEdit(db, origins, kinds),
                     *dataset);
        return dataset;
    }

    // Described first, so that the catalogue is asked while the connection
    // is free; then read forward, the connection the statement's own until
    // its last row (see database()).
    BatchedResult openQueryInBatches(std::string_view sql, const std::vector<Parameter>& params,
                                     const std::string& datasetName, ResultOrder order) override {
        const std::string text = order.column < 0 ? std::string(sql) : orderedSql(sql, order);
        QSqlDatabase db = database();
        // The query itself: the sorting wrapper hides the base table from MySQL.
        std::optional<DescribedStatement> described = describeForEditing(db, backend_, sql);
        if (!described) return Session::openQueryInBatches(sql, params, datasetName, order);
        auto self = shared_from_this();
        const QString name = db.connectionName();
        QtSqlRows rows;
        if (backend_ == Backend::MySQL) {
            std::unique_ptr<MySqlRows> read = runMySql(text, params);
            rows.defs = read->fieldDefs();
            rows.source = std::move(read);
        } else {
            QSqlQuery query = run(text, params, true);
            const StatementDone done{*this};
            if (!query.isSelect()) throw NoResultSetError();
            rows = openQtSqlRows(
                std::move(query), backend_, self,
                [self](const QSqlError& error) { return self->errorText(error); },
                [self, name] { self->cancelStatementOn(name); });
        }
        BatchedResult result;
        result.dataset = std::make_unique<ResultDataset>(datasetName, std::move(rows.defs));
        result.dataset->open();
        makeEditable(withKinds(std::move(described->plan), described->columns, *result.dataset),
                     *result.dataset);
        result.exclusive = std::make_shared<ExclusiveRead>();
        auto pending =
            std::make_unique<PendingRead>(std::move(rows.source), *result.dataset, result.exclusive,
                                          [self, name] { self->forgetPendingRead(name); });
        {
            std::lock_guard lock(mutex_);
            pending_[name] = pending.get();
        }
        result.rest = std::move(pending);
        result.reorderable = true;
        result.readMore(1);
        return result;
    }

    // The calling thread's connection waits, let go by Qt's rule that only
    // its own thread may use it, for the next thread without one.
    void handOff() override {
        std::lock_guard lock(mutex_);
        auto found = connections_.find(std::this_thread::get_id());
        if (!open_ || found == connections_.end() || spare_.isValid()) return;
        QSqlDatabase db = QSqlDatabase::database(found->second, false);
        if (!db.isValid()) return;
        db.driver()->moveToThread(nullptr);
        spare_ = db;
        spareThread_ = std::this_thread::get_id();
    }

    std::unique_ptr<Dataset> openCursor(std::string_view sql, const std::vector<Parameter>& params,
                                        const std::string& datasetName) override {
        if (backend_ == Backend::MySQL) {
            std::unique_ptr<MySqlRows> rows = runMySql(sql, params);
            std::vector<FieldDef> defs = rows->fieldDefs();
            return std::make_unique<ForwardDataset>(datasetName, std::move(defs), std::move(rows));
        }
        QSqlQuery query = run(sql, params);
        // The cursor outlives this call: its ODBC statement is not left
        // where a stop could reach it after the cursor freed it.
        clearRunningStatement();
        if (!query.isSelect()) throw NoResultSetError();
        auto self = shared_from_this();
        return openQtSqlCursor(
            std::move(query), backend_, datasetName, self,
            [self](const QSqlError& error) { return self->errorText(error); },
            [self] { self->cancelOwnStatement(); });
    }

    void beginTransaction() override {
        QSqlDatabase db = database();
        if (!db.transaction()) throw DataError(errorText(db.lastError()));
    }
    void commit() override {
        QSqlDatabase db = database();
        if (!db.commit()) throw DataError(errorText(db.lastError()));
    }
    void rollback() override {
        QSqlDatabase db = database();
        if (!db.rollback()) throw DataError(errorText(db.lastError()));
    }

    std::string quoteIdentifier(std::string_view name) const override {
        if (backend_ != Backend::MySQL) return Session::quoteIdentifier(name);
        return enclose(name, '`', '`');
    }
    bool supportsReturning() const override { return backend_ == Backend::PostgreSQL; }
    bool foldsBareNamesToLower() override {
        if (backend_ == Backend::PostgreSQL) return true;
        return backend_ == Backend::ODBC && odbcFoldsBareNamesToLower(database());
    }
    Value generatedKey() override {
        if (backend_ != Backend::MySQL) return Value();
        // Kept per server connection, and each thread has its own.
        QSqlQuery query = run("SELECT LAST_INSERT_ID()", {});
        if (!query.next()) return Value();
        long long id = query.value(0).toLongLong();
        return id > 0 ? Value(id) : Value();
    }

private:
    // Qt lists none for MySQL: there they are the tables of its own schemas.
    QStringList systemTableNames(QSqlDatabase& db) {
        if (backend_ != Backend::MySQL) return db.tables(QSql::SystemTables);
        QStringList names;
        QSqlQuery query =
            run("SELECT CONCAT(table_schema, '.', table_name) FROM information_schema.tables WHERE "
                "table_schema IN ('information_schema', 'mysql', 'performance_schema', 'sys')",
                {});
        while (query.next()) names << query.value(0).toString();
        return names;
    }

    void configure(QSqlDatabase& db, const ConnectionString& cs, const ProviderChoice& choice) {
        if (backend_ == Backend::ODBC) {
            std::string odbc = odbcConnectionString(cs, choice);
            requireOdbcDriver(odbc);
            db.setDatabaseName(toQString(qtOdbcDatabaseName(odbc)));
            db.setConnectOptions(
                QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(kConnectTimeoutSeconds));
            return;
        }
        ServerLogin login = serverLogin(cs);
        if (backend_ == Backend::MySQL) stopper_ = std::make_unique<MySqlStopper>(login);
        db.setHostName(toQString(login.host));
        if (login.port > 0) db.setPort(login.port);
        db.setDatabaseName(toQString(login.database));
        db.setUserName(toQString(login.user));
        db.setPassword(toQString(login.password));
        db.setConnectOptions(
            backend_ == Backend::PostgreSQL
                ? QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds)
                : QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(kConnectTimeoutSeconds));
    }

    std::string errorText(const QSqlError& error) const {
        QString text = error.databaseText().trimmed();
        if (text.isEmpty()) text = error.text().trimmed();
        if (text.isEmpty()) text = QStringLiteral("Errore del database");
        return scrubSecret(toStdString(text), password_);
    }

    // The connection of the calling thread. A result still being read on it
    // is first read to its end into its dataset: a streaming driver can run
    // nothing else meanwhile (PostgreSQL would drop the rest of the rows).
    QSqlDatabase database() {
        QSqlDatabase db = threadDatabase();
        finishPendingRead(db.connectionName());
        return db;
    }

    void finishPendingRead(const QString& name) {
        PendingRead* read = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (auto found = pending_.find(name); found != pending_.end()) read = found->second;
        }
        if (read) read->finish();
    }
    void forgetPendingRead(const QString& name) {
        std::lock_guard lock(mutex_);
        pending_.erase(name);
    }

    // The cancel request for the connection of that name, whichever thread has it.
    void cancelStatementOn(const QString& name) {
        std::lock_guard lock(mutex_);
        char error[256];
        for (auto& [thread, connection] : connections_)
            if (auto cancel = cancels_.find(thread); connection == name && cancel != cancels_.end())
                PQcancel(cancel->second, error, sizeof error);
    }

    // The plan made before the rows were known, with their kinds.
    static QtSqlEditPlan withKinds(QtSqlEditPlan plan, int columns, const ResultDataset& dataset) {
        if (columns != dataset.fieldCount()) {
            plan = {};
            plan.reason =
                "Il database non indica la tabella di origine delle colonne: il risultato è di "
                "sola lettura.";
        } else if (plan.editable) {
            for (int i = 0; i < columns; ++i) plan.target.kinds[i] = dataset.fieldDef(i).kind;
        }
        return plan;
    }

    template <typename Map>
    static void moveEntry(Map& map, std::thread::id from, std::thread::id to) {
        auto node = map.extract(from);
        if (!node) return;
        node.key() = to;
        map.insert(std::move(node));
    }

    // Called with mutex_ held: the connection a thread handed off becomes the
    // calling thread's, with what is known of it.
    void takeSpare() {
        const std::thread::id me = std::this_thread::get_id();
        if (spareThread_ != me) {
            moveEntry(connections_, spareThread_, me);
            moveEntry(cancels_, spareThread_, me);
            moveEntry(serverThreads_, spareThread_, me);
            moveEntry(statements_, spareThread_, me);
        }
        spare_.driver()->moveToThread(QThread::currentThread());
        spare_ = QSqlDatabase();
    }

    // The connection of the calling thread, cloned from the template when needed.
    QSqlDatabase threadDatabase() {
        std::lock_guard lock(mutex_);
        if (!open_) throw DataError("La connessione al database non è aperta.");
        const std::thread::id me = std::this_thread::get_id();
        if (spare_.isValid() && (spareThread_ == me || connections_.count(me) == 0)) takeSpare();
        auto found = connections_.find(std::this_thread::get_id());
        if (found != connections_.end()) {
            QSqlDatabase db = QSqlDatabase::database(found->second, false);
            if (db.isValid()) return db;
            // The id belonged to a thread that has ended; its connection goes.
            QSqlDatabase::removeDatabase(found->second);
            connections_.erase(found);
            if (auto cancel = cancels_.find(std::this_thread::get_id()); cancel != cancels_.end()) {
                PQfreeCancel(cancel->second);
                cancels_.erase(cancel);
            }
            serverThreads_.erase(std::this_thread::get_id());
        }
        QString name = uniqueConnectionName();
        QSqlDatabase db = QSqlDatabase::cloneDatabase(primary_, name);
        if (!db.open()) {
            std::string message = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DataError(message);
        }
        connections_[std::this_thread::get_id()] = name;
        rememberCancel(db);
        rememberServerThread(db);
        return db;
    }

    // Called with mutex_ held, on the connection's own thread.
    void rememberCancel(const QSqlDatabase& db) {
        if (backend_ != Backend::PostgreSQL) return;
        if (auto* connection = connectionHandle<PGconn*>(db, {"PGconn*", "pg_conn*"}))
            if (PGcancel* cancel = PQgetCancel(connection))
                cancels_[std::this_thread::get_id()] = cancel;
    }

    // Called with mutex_ held, on the connection's own thread.
    void rememberServerThread(const QSqlDatabase& db) {
        if (backend_ != Backend::MySQL) return;
        if (auto* mysql = connectionHandle<MYSQL*>(db, {"MYSQL*", "st_mysql*"}))
            serverThreads_[std::this_thread::get_id()] = mysql_thread_id(mysql);
    }

    // The ODBC statement the calling thread runs, for SQLCancel; cleared
    // when it has been read.
    void setRunningStatement(const QSqlQuery& query) {
        if (backend_ != Backend::ODBC) return;
        auto* statement = driverHandle<SQLHSTMT>(query, {"void*", "SQLHANDLE"});
        std::lock_guard lock(mutex_);
        if (statement)
            statements_[std::this_thread::get_id()] = statement;
        else
            statements_.erase(std::this_thread::get_id());
    }
    void clearRunningStatement() {
        if (backend_ != Backend::ODBC) return;
        std::lock_guard lock(mutex_);
        statements_.erase(std::this_thread::get_id());
    }
    struct StatementDone {
        QtSqlSession& session;
        ~StatementDone() { session.clearRunningStatement(); }
    };

    void closeAll() {
        std::lock_guard lock(mutex_);
        // A connection this thread handed off is closed below like its own.
        if (spare_.isValid() && spareThread_ == std::this_thread::get_id())
            spare_.driver()->moveToThread(QThread::currentThread());
        spare_ = QSqlDatabase();
        pending_.clear();
        statements_.clear();
        serverThreads_.clear();
        for (auto& [thread, cancel] : cancels_) PQfreeCancel(cancel);
        cancels_.clear();
        for (auto& [thread, name] : connections_) {
            // Only the owning thread may touch a connection; removing the
            // others' closes them as well.
            if (thread == std::this_thread::get_id()) {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
        if (!primary_.isEmpty()) QSqlDatabase::removeDatabase(primary_);
        primary_.clear();
        connections_.clear();
        open_ = false;
    }

    // ":name" becomes "?"; each occurrence binds its parameter's value.
    // A result read for the console can be stopped: through ODBC it is
    // prepared first, so that its statement handle is known before it runs.
    QSqlQuery run(std::string_view sql, const std::vector<Parameter>& params,
                  bool stoppable = false) {
        QSqlDatabase db = database();
        QSqlQuery query(db);
        query.setForwardOnly(true);
        std::vector<SqlParameterRef> refs = findSqlParameters(sql);
        if (refs.empty() && !(stoppable && backend_ == Backend::ODBC)) {
            if (!query.exec(toQString(sql))) throw DataError(errorText(query.lastError()));
            return query;
        }
        PositionalStatement statement = positionalStatement(sql, refs, params);
        if (!query.prepare(toQString(statement.text)))
            throw DataError(errorText(query.lastError()));
        for (const Value& value : statement.values) query.addBindValue(toVariant(value));
        // A prepared ODBC statement has its handle before it runs.
        setRunningStatement(query);
        if (!query.exec()) {
            clearRunningStatement();
            throw DataError(errorText(query.lastError()));
        }
        return query;
    }

    // MySQL results are read over the client library (see MySqlRows), on
    // the calling thread's connection.
    std::unique_ptr<MySqlRows> runMySql(std::string_view sql,
                                        const std::vector<Parameter>& params) {
        QSqlDatabase db = database();
        auto* mysql = connectionHandle<MYSQL*>(db, {"MYSQL*", "st_mysql*"});
        if (!mysql) throw DataError("Il driver MySQL non fornisce la connessione del server.");
        std::vector<SqlParameterRef> refs = findSqlParameters(sql);
        PositionalStatement statement = refs.empty() ? PositionalStatement{std::string(sql), {}}
                                                     : positionalStatement(sql, refs, params);
        auto self = shared_from_this();
        MySqlRows::Hooks hooks{
            [self](std::string_view message) {
                return scrubSecret(std::string(message), self->password_);
            },
            [self, id = mysql_thread_id(mysql)] { self->stopper_->stop({id}); },
            [self, name = db.connectionName()] { return self->hasConnection(name); }};
        auto rows =
            std::make_unique<MySqlRows>(mysql, statement.text, statement.values, std::move(hooks));
        if (!rows->hasResult()) throw NoResultSetError();
        return rows;
    }

    std::unique_ptr<ResultDataset> readMySqlResult(std::string_view sql,
                                                   const std::vector<Parameter>& params,
                                                   const std::string& datasetName) {
        std::unique_ptr<MySqlRows> rows = runMySql(sql, params);
        auto dataset = std::make_unique<ResultDataset>(datasetName, rows->fieldDefs());
        while (rows->fill(*dataset)) {
        }
        dataset->open();
        const std::vector<NamedColumnOrigin> origins = rows->origins();
        rows.reset();  // the connection is free again for the edit plan's own queries
        std::vector<FieldKind> kinds;
        for (int i = 0; i < dataset->fieldCount(); ++i) kinds.push_back(dataset->fieldDef(i).kind);
        QSqlDatabase db = database();
        makeEditable(planNamedEdit(db, origins, kinds), *dataset);
        return dataset;
    }

    // Whether the thread connection of that name is still open.
    bool hasConnection(const QString& name) const {
        std::lock_guard lock(mutex_);
        if (!open_) return false;
        for (const auto& [thread, connection] : connections_)
            if (connection == name) return true;
        return false;
    }

    void makeEditable(QtSqlEditPlan plan, ResultDataset& dataset) {
        if (!plan.editable) return dataset.setReadOnlyReason(plan.reason);
        dataset.setWriter(std::make_unique<RowWriter>(shared_from_this(), std::move(plan.target)));
    }

    Backend backend_;
    std::string password_;
    QString primary_;  // the template the connections are cloned from
    bool open_ = false;
    mutable std::mutex mutex_;
    std::map<std::thread::id, QString> connections_;
    std::map<std::thread::id, PGcancel*> cancels_;
    std::map<std::thread::id, unsigned long> serverThreads_;  // MySQL connection ids
    std::map<std::thread::id, SQLHSTMT> statements_;          // ODBC statements running
    std::unique_ptr<MySqlStopper> stopper_;                   // set before any connection opens
    std::map<QString, PendingRead*> pending_;  // by connection: results still being read
    QSqlDatabase spare_;                       // handed off, not yet taken
    std::thread::id spareThread_;              // the thread that handed it off
};

}  // namespace

std::shared_ptr<Session> openQtSqlSession(const ConnectionString& cs,
                                          const ProviderChoice& choice) {
    auto session = std::make_shared<QtSqlSession>(choice.backend, serverLogin(cs).password);
    session->open(cs, choice);
    return session;
}

}  // namespace quarnel
