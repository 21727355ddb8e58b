// UPDATE, DELETE and INSERT statements for editable results, built from the
// base table's names (quoted) and bound values (never spliced into the text).
#include "data/row_writer.h"

#include "data/data_error.h"
#include "data/result_dataset.h"
#include "data/session.h"

namespace quarnel {

RowWriter::RowWriter(std::shared_ptr<Session> session, WriteTarget target)
    : session_(std::move(session)), target_(std::move(target)) {}

RowWriter::~RowWriter() = default;

// Each statement passes through here first, so a closed session refuses the change before any SQL
// is built; the helpers below use session_ directly.
Session& RowWriter::session() const {
    if (!session_->isOpen()) {
        throw DataError(
            "La connessione al database è chiusa: le modifiche non possono essere salvate.");
    }
    return *session_;
}

std::string RowWriter::tableReference() const {
    std::string table = session_->quoteIdentifier(target_.table);
    return target_.schema.empty() ? table : session_->quoteIdentifier(target_.schema) + "." + table;
}

// Only zero is refused; a negative count, or a count above one, passes unchecked.
void RowWriter::requireOneRow(long long changed) {
    // Some ODBC drivers cannot tell (negative count).
    if (changed == 0) {
        throw DataError(
            "Il record non è stato trovato nel database: potrebbe essere stato modificato o "
            "eliminato da un altro utente.");
    }
}

// A null key is matched with IS NULL, since = against a null never finds the row. Parameters are
// named k plus the count already in params, so after an UPDATE's v0 and v1 the keys become k2 and
// k3 and never clash.
std::string RowWriter::keyCondition(std::int64_t row, const std::vector<Value>& before,
                                    std::vector<Parameter>& params) const {
    (void)row;
    const Session& db = *session_;
    std::string where;
    for (int field : target_.keyFields) {
        if (!where.empty()) where += " AND ";
        const Value& value = before[field];
        if (value.isNull()) {
            where += db.quoteIdentifier(target_.columns[field]) + " IS NULL";
            continue;
        }
        std::string name = "k" + std::to_string(params.size());
        where += db.quoteIdentifier(target_.columns[field]) + " = :" + name;
        params.push_back({name, db.toStorage(value, target_.kinds[field])});
    }
    return where;
}

// Only columns whose value changed are set, up to the shorter of the row and the column list. With
// nothing changed, no statement runs and no row count is checked.
void RowWriter::update(std::int64_t row, const std::vector<Value>& before,
                       const std::vector<Value>& after) {
    Session& db = session();
    std::vector<Parameter> params;
    std::string set;
    for (std::size_t i = 0; i < after.size() && i < target_.columns.size(); ++i) {
        if (after[i] == before[i]) continue;
        if (!set.empty()) set += ", ";
        std::string name = "v" + std::to_string(params.size());
        set += db.quoteIdentifier(target_.columns[i]) + " = :" + name;
        params.push_back({name, db.toStorage(after[i], target_.kinds[i])});
    }
    if (set.empty()) return;
    std::string sql = "UPDATE " + tableReference() + " SET " + set + " WHERE " +
                      keyCondition(row, before, params);
    // The count is checked so that an update that matched no row, because the row changed under
    // it, is reported rather than lost.
    requireOneRow(db.execute(sql, params));
}

void RowWriter::remove(std::int64_t row, const std::vector<Value>& before) {
    Session& db = session();
    std::vector<Parameter> params;
    std::string sql =
        "DELETE FROM " + tableReference() + " WHERE " + keyCondition(row, before, params);
    requireOneRow(db.execute(sql, params));
    // rowRemoved is told only after requireOneRow has accepted the count.
    rowRemoved(row);
}

// Null and unknown values are left out so the database applies its defaults. When every value is
// left out, as for an empty row, DEFAULT VALUES is used.
std::string RowWriter::insertStatement(const std::vector<Value>& after,
                                       std::vector<Parameter>& params) const {
    const Session& db = *session_;
    std::string names, values;
    for (std::size_t i = 0; i < after.size() && i < target_.columns.size(); ++i) {
        if (after[i].isNull() || after[i].isUnknown()) continue;
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        std::string name = "v" + std::to_string(params.size());
        names += db.quoteIdentifier(target_.columns[i]);
        values += ":" + name;
        params.push_back({name, db.toStorage(after[i], target_.kinds[i])});
    }
    std::string sql = "INSERT INTO " + tableReference();
    sql +=
        names.empty() ? std::string(" DEFAULT VALUES") : " (" + names + ") VALUES (" + values + ")";
    return sql;
}

// The returned row has one slot per column with only the key set; post reads nothing but key
// fields from it.
std::vector<Value> RowWriter::generatedKeyRow(Session& db, const std::vector<Value>& after) const {
    // Only a single key the row left empty can be the auto-number.
    if (target_.keyFields.size() != 1) return {};
    int key = target_.keyFields.front();
    if (!after[key].isNull() && !after[key].isUnknown()) return {};
    Value generated = db.generatedKey();
    if (generated.isUnknown()) return {};
    std::vector<Value> row(target_.columns.size());
    row[key] = generated;
    return row;
}

std::vector<Value> RowWriter::insert(const std::vector<Value>& after) {
    Session& db = session();
    std::vector<Parameter> params;
    std::string sql = insertStatement(after, params);
    // Without RETURNING, the key must come from the session after the statement runs, and only for
    // a single-column key.
    if (!db.supportsReturning()) {
        db.execute(sql, params);
        return generatedKeyRow(db, after);
    }
    std::string returning;
    // The columns are returned in the target's order so that field i of the stored row is column
    // i, and the extra expression lands at index columns.size().
    for (const std::string& column : target_.columns) {
        if (!returning.empty()) returning += ", ";
        returning += db.quoteIdentifier(column);
    }
    std::string extra = extraReturning();
    if (!extra.empty()) returning += (returning.empty() ? "" : ", ") + extra;
    auto stored = db.openQuery(sql + " RETURNING " + returning, params, "inserted");
    std::vector<Value> values;
    // No row returned gives an empty vector, which post treats as nothing to take over.
    if (stored->recordCount() == 0) return values;
    stored->first();
    for (std::size_t i = 0; i < target_.columns.size(); ++i) {
        values.push_back(stored->field(static_cast<int>(i)).value());
    }
    if (!extra.empty())
        insertedExtra(stored->field(static_cast<int>(target_.columns.size())).value());
    return values;
}

}  // namespace quarnel
