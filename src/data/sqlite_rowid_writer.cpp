// Finding rows by rowid for results without their table's key.
#include "data/sqlite_rowid_writer.h"

#include "data/data_error.h"

namespace quarnel {

SqliteRowidWriter::SqliteRowidWriter(std::shared_ptr<Session> session, WriteTarget target,
                                     std::shared_ptr<std::vector<long long>> rowids)
    : RowWriter(std::move(session), std::move(target)), rowids_(std::move(rowids)) {}

// before is not needed, since the rowid alone finds the row. The parameter is named after the
// count of parameters already present, so with three it is "k3" and the condition reads "_rowid_ =
// :k3".
std::string SqliteRowidWriter::keyCondition(std::int64_t row, const std::vector<Value>& before,
                                            std::vector<Parameter>& params) const {
    (void)before;
    // A position outside the vector has no rowid to find the row by.
    if (row < 0 || static_cast<std::size_t>(row) >= rowids_->size()) {
        throw DataError("Il record non può essere ritrovato nel database.");
    }
    std::string name = "k" + std::to_string(params.size());
    params.push_back({name, Value(static_cast<double>((*rowids_)[row]))});
    return "_rowid_ = :" + name;
}

// Receives the _rowid_ returned for an inserted row and appends it, as new rows go to the end; -1
// keeps positions aligned when no number came back.
void SqliteRowidWriter::insertedExtra(const Value& value) {
    rowids_->push_back(value.kind() == ValueKind::Number ? static_cast<long long>(value.number())
                                                         : -1);
}

// Erasing keeps later rowids at the positions of their rows, which move up one place; positions
// out of range are ignored.
void SqliteRowidWriter::rowRemoved(std::int64_t row) {
    if (row >= 0 && static_cast<std::size_t>(row) < rowids_->size())
        rowids_->erase(rowids_->begin() + row);
}

}  // namespace quarnel
