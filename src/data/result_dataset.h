// The result of a query, read whole into memory with bookmarks. Editable when
// its columns all come from one base table with a key: changes are written
// back by key; otherwise read-only, saying why.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/memory_dataset.h"

namespace quarnel {

class RowWriter;

class ResultDataset : public MemoryDataset {
public:
    ResultDataset(std::string name, std::vector<FieldDef> defs);
    ~ResultDataset() override;

    // Makes the result editable; changes go through the writer.
    void setWriter(std::unique_ptr<RowWriter> writer);
    // Keeps the result read-only with this reason (Italian, for the user).
    void setReadOnlyReason(std::string reason);
    std::string readOnlyReason() const override;
    // The table changes are written to; empty when read-only.
    std::string baseTable() const;

    // After an insert, takes over the key values the database generated.
    void post() override;

protected:
    void writeUpdate(std::int64_t row, const std::vector<Value>& before,
                     const std::vector<Value>& after) override;
    void writeInsert(const std::vector<Value>& after) override;
    void writeDelete(std::int64_t row, const std::vector<Value>& before) override;

private:
    std::unique_ptr<RowWriter> writer_;
    std::string readOnlyReason_;
    std::vector<Value> generated_;  // stored values of the row just inserted
    bool storingGenerated_ = false;
};

}  // namespace quarnel
