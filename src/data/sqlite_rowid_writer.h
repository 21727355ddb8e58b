// Writing back rows of a SQLite table that has no key among the result's
// columns: each row is found again by the rowid read with it.
#pragma once

#include <memory>
#include <vector>

#include "data/row_writer.h"

namespace quarnel {

class SqliteRowidWriter : public RowWriter {
public:
    // The rowids may be shared with the reader of a result read in batches,
    // which adds those of each batch as it comes.
    SqliteRowidWriter(std::shared_ptr<Session> session, WriteTarget target,
                      std::shared_ptr<std::vector<long long>> rowids);

protected:
    std::string keyCondition(std::int64_t row, const std::vector<Value>& before,
                             std::vector<Parameter>& params) const override;
    std::string extraReturning() const override { return "_rowid_"; }
    void insertedExtra(const Value& value) override;
    void rowRemoved(std::int64_t row) override;

private:
    // By row position; rows keep their places except for deletes, and new
    // rows are appended at the end.
    std::shared_ptr<std::vector<long long>> rowids_;
};

}  // namespace quarnel
