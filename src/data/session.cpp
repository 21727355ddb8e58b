// The backend seam: choosing and opening a session for a connection string.
#include "data/session.h"

#include "data/data_error.h"
#include "data/filedata.h"
#include "data/qt_sql_session.h"
#include "data/quoting.h"
#include "data/result_dataset.h"
#include "data/sqlite_session.h"

namespace quarnel {

// Default quoting: for a"b the result is "a""b".
std::string Session::quoteIdentifier(std::string_view name) const {
    return enclose(name, '"', '"');
}

// Without a streaming read, the whole result is read into memory, which is still a Dataset.
std::unique_ptr<Dataset> Session::openCursor(std::string_view sql,
                                             const std::vector<Parameter>& params,
                                             const std::string& datasetName) {
    return openQuery(sql, params, datasetName);
}

BatchedResult Session::openQueryInBatches(std::string_view sql,
                                          const std::vector<Parameter>& params,
                                          const std::string& datasetName, ResultOrder order) {
    // A negative column means no order, and the text runs as given; otherwise orderedSql rewrites
    // it. The whole result is read at once, and the other BatchedResult fields keep their
    // defaults.
    BatchedResult result;
    result.dataset = openQuery(order.column < 0 ? std::string(sql) : orderedSql(sql, order), params,
                               datasetName);
    return result;
}

Value Session::toStorage(const Value& value, FieldKind kind) const {
    (void)kind;
    return value;
}

std::shared_ptr<Session> openSession(const ConnectionString& cs) {
    ProviderChoice choice = chooseProvider(cs);
    // PostgreSQL, MySQL and ODBC share the Qt SQL session, told which one by the choice; a backend
    // not listed falls out of the switch to the error.
    switch (choice.backend) {
        case Backend::SQLite:
            return openSqliteSession(cs);
        case Backend::FileData:
            return openFileDataSession(cs);
        case Backend::PostgreSQL:
        case Backend::MySQL:
        case Backend::ODBC:
            return openQtSqlSession(cs, choice);
    }
    throw DataError("Provider non supportato: " + choice.provider);
}

}  // namespace quarnel
