// The catalogue on PostgreSQL through Qt SQL.
#include "data/catalog/postgres_catalog_store.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>
#include <cctype>
#include <cstdlib>

#include "core/error.h"
#include "data/catalog/catalog_sql.h"
#include "data/connection_string.h"
#include "data/data_error.h"
#include "data/provider.h"

namespace quarnel {

namespace {

// Same columns as data.db, in PostgreSQL's types.
constexpr const char* kCreateTables[] = {
    "CREATE TABLE IF NOT EXISTS manager (id SERIAL PRIMARY KEY, query_list_name TEXT, "
    "query_name TEXT, ado_conn TEXT, attivo BOOLEAN)",
    "CREATE TABLE IF NOT EXISTS query (id SERIAL PRIMARY KEY, id_manager INTEGER, "
    "query_name TEXT, query TEXT, query_struct TEXT)",
    "CREATE TABLE IF NOT EXISTS printmodel (id SERIAL PRIMARY KEY, id_query INTEGER, "
    "model_name TEXT, model_filename TEXT)",
};
// Serialises the creation when two programs start on an empty server.
constexpr const char* kCreateLock = "SELECT pg_advisory_xact_lock(7301151)";

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// Whole numbers are bound as integers so they match INTEGER columns such as id_manager: 42.0 binds
// as 42, while 42.5 stays a double. DateTime goes as its day count; any other kind binds a null
// QVariant.
QVariant toVariant(const Value& value) {
    switch (value.kind()) {
        case ValueKind::String:
            return qt(value.text());
        case ValueKind::Number: {
            const double number = value.number();
            if (number == static_cast<double>(static_cast<long long>(number)))
                return QVariant::fromValue(static_cast<qlonglong>(number));
            return number;
        }
        case ValueKind::Boolean:
            return value.boolean();
        case ValueKind::DateTime:
            return value.dateTime().days;
        case ValueKind::Bytes:
            return QByteArray::fromStdString(value.bytes().data);
        default:
            return QVariant();
    }
}

// Null is tested first so a NULL column comes back as Value::null() rather than 0 or an empty
// string. Integers of every width become long long; types not listed, such as text, numeric and
// dates, come back as their string form.
Value fromVariant(const QVariant& variant) {
    if (variant.isNull()) return Value::null();
    switch (variant.typeId()) {
        case QMetaType::Bool:
            return Value(variant.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return Value(static_cast<long long>(variant.toLongLong()));
        case QMetaType::Double:
            return Value(variant.toDouble());
        case QMetaType::QByteArray:
            return Value(Bytes{variant.toByteArray().toStdString()});
        default:
            return Value(variant.toString().toStdString());
    }
}

// connect_timeout, and the TLS settings the string names: sslmode (libpq's
// own default, prefer, when it names none), sslrootcert.
std::string connectOptions(const ConnectionString& cs) {
    // The timeout is always present and comes first; further options are appended after a ";".
    std::string options = "connect_timeout=10";
    // The mode is checked case-insensitively against libpq's six names and passed on in lower
    // case: "REQUIRE" becomes "sslmode=require", while an unknown name throws before any
    // connection is tried.
    const std::string mode = cs.valueOf({"sslmode", "SSL Mode"});
    if (!mode.empty()) {
        static constexpr const char* kModes[] = {"disable", "allow",     "prefer",
                                                 "require", "verify-ca", "verify-full"};
        bool known = false;
        for (const char* candidate : kModes) known = known || equalsIgnoreCase(mode, candidate);
        if (!known)
            throw Error("Valore di sslmode non valido: " + mode +
                        " (ammessi: disable, allow, prefer, require, verify-ca, verify-full)");
        std::string lower = mode;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        options += ";sslmode=" + lower;
    }
    const std::string rootCert = cs.valueOf({"sslrootcert"});
    if (!rootCert.empty()) {
        // The driver splits its options at ";" and libpq its own at blanks.
        if (rootCert.find_first_of("; '\\") != std::string::npos)
            throw Error("Il percorso di sslrootcert non può contenere spazi, \";\" o apici: " +
                        rootCert);
        // The check above keeps the path from splitting into extra options at either level.
        options += ";sslrootcert=" + rootCert;
    }
    return options;
}

class PostgresCatalogStore : public CatalogStore {
public:
    // The UUID gives each store its own name in Qt's connection registry, so several stores can be
    // open at once. The password is kept only so failure() can strip it from error texts.
    explicit PostgresCatalogStore(const ConnectionString& cs)
        : name_("quarnel-catalog-" + QUuid::createUuid().toString(QUuid::WithoutBraces)),
          password_(cs.valueOf({"Password", "PWD"})) {
        const std::string options = connectOptions(cs);
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name_);
        // What the string leaves out, libpq takes from its own variables
        // (PGHOST, PGUSER, PGPASSWORD, PGSSLMODE, ...) and files.
        const char* pgHost = std::getenv("PGHOST");
        // With PGHOST set and non-empty, the default host is empty and libpq picks the host from
        // PGHOST; otherwise a string with no host means "localhost".
        const bool hostFromLibpq = pgHost != nullptr && *pgHost != '\0';
        db.setHostName(
            qt(cs.valueOf({"Data Source", "Host", "Server"}, hostFromLibpq ? "" : "localhost")));
        const std::string port = cs.value("Port");
        // Without Port the driver's default port is used.
        if (!port.empty()) db.setPort(QString::fromStdString(port).toInt());
        db.setDatabaseName(qt(cs.valueOf({"Initial Catalog", "Database"})));
        db.setUserName(qt(cs.valueOf({"User ID", "UID"})));
        db.setPassword(qt(password_));
        db.setConnectOptions(qt(options));
        // The message is taken while the handle is still valid; the handle is then reset before
        // removeDatabase, because Qt refuses to drop a connection while a QSqlDatabase copy of it
        // is still alive.
        if (!db.open()) {
            const std::string message = failure("Impossibile aprire il catalogo", db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw Error(message);
        }
        // Runs on every open, so a server where the tables already exist only takes the lock and
        // finds them.
        createMissingTables();
    }

    // The inner scope destroys the handle before removeDatabase, for the same reason as in the
    // constructor.
    ~PostgresCatalogStore() override {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }

    // Parameters are bound by their ":name" form as written in the statement. Field names are read
    // from the record after exec, so a statement that returns no rows still reports its columns.
    // Forward-only suffices because each row is read once.
    CatalogResult select(const std::string& sql, const CatalogParams& params) override {
        QSqlQuery query(database());
        query.setForwardOnly(true);
        if (!query.prepare(qt(sql))) throw Error(failure("Errore nel catalogo", query.lastError()));
        for (const auto& [name, value] : params) query.bindValue(qt(name), toVariant(value));
        if (!query.exec()) throw Error(failure("Errore nel catalogo", query.lastError()));
        CatalogResult result;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            result.fields.push_back(record.fieldName(i).toStdString());
        while (query.next()) {
            std::vector<Value>& row = result.rows.emplace_back();
            row.reserve(static_cast<std::size_t>(record.count()));
            for (int i = 0; i < record.count(); ++i) row.push_back(fromVariant(query.value(i)));
        }
        return result;
    }

    std::int64_t insertRow(const std::string& table, const std::vector<std::string>& fields,
                           const std::vector<Value>& values) override {
        // "returning id" makes the statement yield the new id as a row, which change() reads
        // through query.next().
        return change(insertSql(table, fields) + " returning id", values);
    }

    void updateRow(const std::string& table, std::int64_t id,
                   const std::vector<std::string>& fields,
                   const std::vector<Value>& values) override {
        // The id goes last to match the "where id = ?" that closes updateSql.
        std::vector<Value> all = values;
        all.emplace_back(static_cast<long long>(id));
        change(updateSql(table, fields), all);
    }

    void deleteRow(const std::string& table, std::int64_t id) override {
        change(deleteSql(table), {Value(static_cast<long long>(id))});
    }

private:
    // The false argument looks up the connection opened in the constructor without opening it
    // again.
    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }

    // Driver messages can repeat the connection settings, so the password is scrubbed from every
    // error text this store throws.
    std::string failure(const char* context, const QSqlError& error) const {
        return scrubSecret(std::string(context) + ": " + error.text().toStdString(), password_);
    }

    // Everything runs in one transaction: SET LOCAL lasts only until its end, and the advisory
    // lock is released at commit or rollback, so a second program waits on the lock and then finds
    // the tables made by the first.
    void createMissingTables() {
        QSqlDatabase db = database();
        if (!db.transaction()) throw Error(failure("Errore nel catalogo", db.lastError()));
        QSqlQuery query(db);
        // "already exists" notices are no news here.
        bool ok = query.exec("SET LOCAL client_min_messages = warning") && query.exec(kCreateLock);
        // The && chain stops at the first failure, so query.lastError() describes the statement
        // that failed.
        for (const char* create : kCreateTables) ok = ok && query.exec(create);
        if (!ok) {
            const std::string message =
                failure("Creazione delle tabelle del catalogo", query.lastError());
            db.rollback();
            throw Error(message);
        }
        if (!db.commit()) throw Error(failure("Errore nel catalogo", db.lastError()));
    }

    // One statement in its own transaction; returns the id it gave back, if any.
    std::int64_t change(const std::string& sql, const std::vector<Value>& values) {
        QSqlDatabase db = database();
        if (!db.transaction()) throw Error(failure("Errore nel catalogo", db.lastError()));
        QSqlQuery query(db);
        std::int64_t id = 0;
        // "?" placeholders are bound by 0-based index in the order of values.
        bool ok = query.prepare(qt(sql));
        if (ok) {
            for (std::size_t i = 0; i < values.size(); ++i)
                query.bindValue(static_cast<int>(i), toVariant(values[i]));
            ok = query.exec();
        }
        // Only an insert with "returning id" yields a row; for update and delete next() is false
        // and the result is 0.
        if (ok && query.next()) id = query.value(0).toLongLong();
        if (!ok) {
            const std::string message = failure("Errore nel catalogo", query.lastError());
            db.rollback();
            throw Error(message);
        }
        // The result set is released before the commit.
        query.finish();
        if (!db.commit()) throw Error(failure("Errore nel catalogo", db.lastError()));
        return id;
    }

    QString name_;
    std::string password_;
};

}  // namespace

std::unique_ptr<CatalogStore> openPostgresCatalogStore(const std::string& connectionString) {
    const ConnectionString cs = ConnectionString::parse(connectionString);
    // Only a string that selects the PostgreSQL backend is accepted; the error shows the string
    // through masked().
    if (chooseProvider(cs).backend != Backend::PostgreSQL)
        throw Error("Il catalogo condiviso deve stare su un server PostgreSQL: " + cs.masked());
    return std::make_unique<PostgresCatalogStore>(cs);
}

}  // namespace quarnel
