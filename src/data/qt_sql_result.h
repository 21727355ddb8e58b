// Reading a Qt SQL result into a result dataset, and our values as QVariants.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/value.h"
#include "data/forward_dataset.h"
#include "data/provider.h"
#include "data/result_dataset.h"

namespace quarnel {

// Kind and size of a column as the driver describes it.
FieldDef qtFieldDef(const QSqlField& field, Backend backend);
// Reads the executed query's rows whole.
std::unique_ptr<ResultDataset> readQtSqlResult(QSqlQuery& query, Backend backend,
                                               const std::string& name);
// The executed forward-only query's rows as a forward-only result read in
// batches; owner keeps the connection open meanwhile, describe words errors,
// cancel stops the statement when the result is dropped before its end.
// The same rows appended batch by batch to a result of the columns given.
struct QtSqlRows {
    std::vector<FieldDef> defs;
    std::unique_ptr<RowBatchSource> source;
};
QtSqlRows openQtSqlRows(QSqlQuery query, Backend backend, std::shared_ptr<void> owner,
                        std::function<std::string(const QSqlError&)> describe,
                        std::function<void()> cancel);
std::unique_ptr<Dataset> openQtSqlCursor(QSqlQuery query, Backend backend, const std::string& name,
                                         std::shared_ptr<void> owner,
                                         std::function<std::string(const QSqlError&)> describe,
                                         std::function<void()> cancel);
QVariant toVariant(const Value& value);

inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// A table name as Qt's catalogue calls must get it: Qt folds an unquoted
// name to the case the ODBC driver stores, so ODBC names go quoted.
QString catalogTableName(const QSqlDatabase& db, const std::string& table);

inline std::string toStdString(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace quarnel
