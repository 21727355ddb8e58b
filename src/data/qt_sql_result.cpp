// Field kinds from Qt's column types (refined by the driver's native type
// codes where Qt folds several kinds together) and the row-reading loop.
#include "data/qt_sql_result.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QTime>
#include <cmath>

#include "core/datetime.h"
#include "data/data_error.h"
#include "data/field_kinds.h"
#include "data/forward_dataset.h"
#include "data/read_progress.h"
#include "data/sqlite_result.h"

namespace quarnel {

namespace {

// PostgreSQL type oids.
constexpr int kPgText = 25, kPgNumeric = 1700, kPgMoney = 790, kPgUuid = 2950, kPgBpchar = 1042,
              kPgTime = 1083, kPgTimeTz = 1266;
// ODBC SQL type codes.
constexpr int kOdbcLongVarchar = -1, kOdbcWLongVarchar = -10, kOdbcNumeric = 2, kOdbcDecimal = 3,
              kOdbcBit = -7, kOdbcGuid = -11, kOdbcChar = 1;
// The driver's own type code refines the kind Qt gave. PostgreSQL type oids are checked for
// PostgreSQL and ODBC SQL type codes for ODBC. Any other code, and any other backend, keep the
// fallback. For example, a PostgreSQL numeric column becomes BCD and a bpchar column becomes
// FixedChar.
FieldKind nativeKind(Backend backend, int type, FieldKind fallback) {
    switch (backend) {
        case Backend::PostgreSQL:
            if (type == kPgText) return FieldKind::Memo;
            if (type == kPgNumeric) return FieldKind::BCD;
            if (type == kPgMoney) return FieldKind::Currency;
            if (type == kPgUuid) return FieldKind::Guid;
            if (type == kPgBpchar) return FieldKind::FixedChar;
            if (type == kPgTime || type == kPgTimeTz) return FieldKind::Time;
            break;
        case Backend::ODBC:
            if (type == kOdbcLongVarchar) return FieldKind::Memo;
            if (type == kOdbcWLongVarchar) return FieldKind::WideMemo;
            if (type == kOdbcNumeric || type == kOdbcDecimal) return FieldKind::BCD;
            if (type == kOdbcBit) return FieldKind::Boolean;
            if (type == kOdbcGuid) return FieldKind::Guid;
            if (type == kOdbcChar) return FieldKind::FixedChar;
            break;
        default:
            break;
    }
    return fallback;
}

// Maps Qt's column type to a general kind. Unsigned int stays Integer, and every 64-bit or long
// type becomes LargeInt. Types not listed, text included, become String.
FieldKind kindOfMetaType(int id) {
    switch (id) {
        case QMetaType::Bool:
            return FieldKind::Boolean;
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return FieldKind::Smallint;
        case QMetaType::Int:
        case QMetaType::UInt:
            return FieldKind::Integer;
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return FieldKind::LargeInt;
        case QMetaType::Float:
        case QMetaType::Double:
            return FieldKind::Float;
        case QMetaType::QDate:
            return FieldKind::Date;
        case QMetaType::QTime:
            return FieldKind::Time;
        case QMetaType::QDateTime:
            return FieldKind::DateTime;
        case QMetaType::QByteArray:
            return FieldKind::Blob;
        default:
            return FieldKind::String;
    }
}

DateTime fromQDate(const QDate& date) {
    DateTime out;
    tryEncodeDate(date.year(), date.month(), date.day(), out);
    return out;
}

DateTime fromQTime(const QTime& time) {
    DateTime out;
    tryEncodeTime(time.hour(), time.minute(), time.second(), time.msec(), out);
    return out;
}

// The time is a fraction of a day that is added for a date at or after day zero and subtracted
// before it. For example, date days -2 with time 0.25 give -2.25, and date days 3 give 3.25.
DateTime fromQDateTime(const QDateTime& when) {
    DateTime date = fromQDate(when.date());
    DateTime time = fromQTime(when.time());
    return DateTime(date.days < 0 ? date.days - time.days : date.days + time.days);
}

// A boolean column read as a number, a text or MySQL's BIT byte.
bool storeBoolean(MemoryDataset& dataset, int column, const QVariant& v) {
    // A single byte 0 or 1, as MySQL's BIT arrives, is read as false or true.
    if (v.typeId() == QMetaType::Bool) return dataset.setBoolean(column, v.toBool()), true;
    QByteArray text = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    if (text.size() == 1 && (text[0] == '\0' || text[0] == '\1'))
        return dataset.setBoolean(column, text[0] == '\1'), true;
    // Text matches are exact and case-sensitive, so "T" or "yes" match nothing. The function then
    // returns false, and storeVariant stores the value by its own type.
    for (const char* yes : {"1", "t", "true", "-1"}) {
        if (text == yes) return dataset.setBoolean(column, true), true;
    }
    for (const char* no : {"0", "f", "false"}) {
        if (text == no) return dataset.setBoolean(column, false), true;
    }
    return false;
}

void storeVariant(MemoryDataset& dataset, int column, const QVariant& v, FieldKind kind) {
    // Null is checked first, so a null value is never converted whatever the column's kind.
    if (v.isNull()) return dataset.setNull(column);
    if (kind == FieldKind::Boolean && storeBoolean(dataset, column, v)) return;
    switch (v.typeId()) {
        case QMetaType::Bool:
            return dataset.setBoolean(column, v.toBool());
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            // Signed integers up to 64 bits are stored as integers.
            return dataset.setInteger(column, v.toLongLong());
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::Float:
        case QMetaType::Double:
            // Unsigned long and 64-bit values go in as doubles together with the floating types,
            // since they may not fit a signed 64-bit integer.
            return dataset.setNumber(column, v.toDouble());
        case QMetaType::QDate:
            return dataset.setDateTime(column, fromQDate(v.toDate()));
        case QMetaType::QTime:
            return dataset.setDateTime(column, fromQTime(v.toTime()));
        case QMetaType::QDateTime:
            return dataset.setDateTime(column, fromQDateTime(v.toDateTime()));
        // Bytes are stored as text when the column's kind is a text kind, and as raw bytes
        // otherwise.
        case QMetaType::QByteArray: {
            QByteArray bytes = v.toByteArray();
            if (isTextKind(kind))
                return dataset.setText(column, std::string_view(bytes.constData(), bytes.size()));
            return dataset.setBytes(column, std::string_view(bytes.constData(), bytes.size()));
        }
        default:
            break;
    }
    // Any other type, such as a string, is taken as UTF-8 text. Under a float or integer kind it
    // is first parsed as a double. For example, "12.5" becomes the number 12.5, while "n/d" fails
    // to parse and is stored as text.
    QByteArray text = v.toString().toUtf8();
    std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
    if (isFloatKind(kind) || isIntegerKind(kind)) {
        bool ok = false;
        double number = v.toString().toDouble(&ok);
        if (ok) return dataset.setNumber(column, number);
    }
    dataset.setText(column, view);
}

}  // namespace

// The kind comes from Qt's type, refined by the driver's native type id.
FieldDef qtFieldDef(const QSqlField& field, Backend backend) {
    FieldDef def;
    def.name = toStdString(field.name());
    FieldKind general = kindOfMetaType(field.metaType().id());
    def.kind = nativeKind(backend, field.typeID(), general);
    // A text kind gets the driver's length as its size only when the length is between 1 and
    // 65535. A longer or unknown length leaves the size unset.
    if (isTextKind(def.kind) && field.length() > 0 && field.length() < 65536) {
        def.size = field.length();
    } else if (def.kind == FieldKind::BCD && field.precision() > 0) {
        // Qt's precision is the scale (digits after the point).
        def.size = field.precision();
        def.displayFormat = scaleDisplayFormat(def.kind, def.size);
    }
    return def;
}

namespace {

// Definitions keep the record's column order. Duplicate names are made unique afterwards, and each
// name is written back to the definition at the same index.
std::vector<FieldDef> qtResultDefs(const QSqlRecord& record, Backend backend) {
    std::vector<std::string> names;
    std::vector<FieldDef> defs;
    for (int i = 0; i < record.count(); ++i) {
        defs.push_back(qtFieldDef(record.field(i), backend));
        names.push_back(defs.back().name);
    }
    names = uniqueFieldNames(std::move(names));
    for (std::size_t i = 0; i < defs.size(); ++i) defs[i].name = names[i];
    return defs;
}

}  // namespace

// Reads the whole result into memory, noting progress after every row. The dataset is opened only
// after the last row.
std::unique_ptr<ResultDataset> readQtSqlResult(QSqlQuery& query, Backend backend,
                                               const std::string& name) {
    std::vector<FieldDef> defs = qtResultDefs(query.record(), backend);
    auto dataset = std::make_unique<ResultDataset>(name, defs);
    int columns = static_cast<int>(defs.size());
    std::int64_t rows = 0;
    while (query.next()) {
        dataset->beginRow();
        for (int c = 0; c < columns; ++c) storeVariant(*dataset, c, query.value(c), defs[c].kind);
        dataset->endRow();
        noteRowsRead(++rows);
    }
    dataset->open();
    return dataset;
}

namespace {

// A forward-only query read a batch at a time; the driver hands rows over as
// the server sends them (PostgreSQL's single-row mode), so none pile up.
class QtSqlRowSource : public RowBatchSource {
public:
    // The owner is held for as long as the query is read.
    QtSqlRowSource(QSqlQuery query, std::vector<FieldKind> kinds, std::shared_ptr<void> owner,
                   std::function<std::string(const QSqlError&)> describe,
                   std::function<void()> cancel)
        : owner_(std::move(owner)),
          query_(std::move(query)),
          kinds_(std::move(kinds)),
          describe_(std::move(describe)),
          cancel_(std::move(cancel)) {}

    // A result left unread would otherwise be read to its end by the driver
    // before the connection is free, however many rows the server still has.
    ~QtSqlRowSource() override {
        // Runs the cancel callback only when the rows were not read to their end.
        if (!done_ && cancel_) cancel_();
    }

    // Adds at most 512 rows per call and returns true after a full batch. The call that meets the
    // end returns false after adding the rows it read before the end. For example, 1000 rows give
    // 512 and true, then 488 and false.
    bool fill(MemoryDataset& batch) override {
        int columns = static_cast<int>(kinds_.size());
        for (int n = 0; n < kBatchRows; ++n) {
            if (!query_.next()) {
                done_ = true;
                // A read error ends the source as done and throws the described error. finish is
                // called only at a clean end.
                if (query_.lastError().isValid()) throw DataError(describe_(query_.lastError()));
                query_.finish();
                return false;
            }
            batch.beginRow();
            for (int c = 0; c < columns; ++c) storeVariant(batch, c, query_.value(c), kinds_[c]);
            batch.endRow();
            // The count runs across batches, so the progress shows the total rows read so far.
            noteRowsRead(++rows_);
        }
        return true;
    }

private:
    static constexpr int kBatchRows = 512;

    // Members are destroyed in reverse order of declaration, so the owner outlives the query,
    // whose destruction may still need it.
    std::shared_ptr<void> owner_;  // first, so that it goes last
    QSqlQuery query_;
    std::vector<FieldKind> kinds_;
    std::function<std::string(const QSqlError&)> describe_;
    std::function<void()> cancel_;
    std::int64_t rows_ = 0;
    bool done_ = false;
};

}  // namespace

// Field definitions come from the query's record before any row is read. The kinds are copied out
// so that the source converts each value without the definitions.
QtSqlRows openQtSqlRows(QSqlQuery query, Backend backend, std::shared_ptr<void> owner,
                        std::function<std::string(const QSqlError&)> describe,
                        std::function<void()> cancel) {
    QtSqlRows rows;
    rows.defs = qtResultDefs(query.record(), backend);
    std::vector<FieldKind> kinds;
    for (const FieldDef& def : rows.defs) kinds.push_back(def.kind);
    rows.source =
        std::make_unique<QtSqlRowSource>(std::move(query), std::move(kinds), std::move(owner),
                                         std::move(describe), std::move(cancel));
    return rows;
}

// Wraps the same batched source in a forward-only dataset under the given name.
std::unique_ptr<Dataset> openQtSqlCursor(QSqlQuery query, Backend backend, const std::string& name,
                                         std::shared_ptr<void> owner,
                                         std::function<std::string(const QSqlError&)> describe,
                                         std::function<void()> cancel) {
    QtSqlRows rows = openQtSqlRows(std::move(query), backend, std::move(owner), std::move(describe),
                                   std::move(cancel));
    return std::make_unique<ForwardDataset>(name, std::move(rows.defs), std::move(rows.source));
}

QString catalogTableName(const QSqlDatabase& db, const std::string& table) {
    QString name = toQString(table);
    // "schema.table" as the driver listed it stays as it is.
    if (db.driverName() != QLatin1String("QODBC") || name.contains(QLatin1Char('.')) ||
        db.driver()->isIdentifierEscaped(name, QSqlDriver::TableName)) {
        return name;
    }
    return db.driver()->escapeIdentifier(name, QSqlDriver::TableName);
}

QVariant toVariant(const Value& value) {
    switch (value.kind()) {
        // Unknown and Null both become a null QVariant, so a parameter given no value is bound as
        // NULL.
        case ValueKind::Unknown:
        case ValueKind::Null:
            return QVariant();
        case ValueKind::String:
            return toQString(value.text());
        case ValueKind::Number: {
            double number = value.number();
            // A whole number below 2^53 in magnitude, where every integer is exact as a double, is
            // bound as a 64-bit integer. For example, 42.0 becomes 42, while 1.5 and 1e20 stay
            // doubles.
            if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0) {
                return QVariant(static_cast<qlonglong>(number));
            }
            return QVariant(number);
        }
        case ValueKind::Boolean:
            return QVariant(value.boolean());
        case ValueKind::DateTime: {
            DateTime when = value.dateTime();
            DateParts d = decodeDate(when);
            TimeParts t = decodeTime(when);
            QDate date(d.year, d.month, d.day);
            // A whole number of days binds as a date only. Any fraction binds as a date and time;
            // for example, days 45000.5 is noon of day 45000.
            if (std::trunc(when.days) == when.days) return QVariant(date);
            return QVariant(QDateTime(date, QTime(t.hour, t.minute, t.second, t.millisecond)));
        }
        case ValueKind::Bytes:
            // The bytes are copied into the QByteArray, with their size given explicitly so that
            // embedded NULs are kept.
            return QVariant(QByteArray(value.bytes().data.data(),
                                       static_cast<qsizetype>(value.bytes().data.size())));
    }
    // Reached only for a kind outside the listed enumerators.
    return QVariant();
}

}  // namespace quarnel
