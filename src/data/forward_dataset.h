// A result read forward in batches: a source fills a small buffer, the
// records are handed over one by one, and the buffer is refilled in place,
// so that memory stays the same however many rows the query returns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/memory_dataset.h"

namespace quarnel {

// Where the rows of a forward-only result come from.
class RowBatchSource {
public:
    virtual ~RowBatchSource() = default;
    // Appends the next rows (a batch) to batch; false once the result holds
    // no more rows after them.
    virtual bool fill(MemoryDataset& batch) = 0;
};

class ForwardDataset : public MemoryDataset {
public:
    // Reads the first batch at once, so that the first record is current.
    ForwardDataset(std::string name, std::vector<FieldDef> defs,
                   std::unique_ptr<RowBatchSource> source);
    ~ForwardDataset() override;

    bool isForwardOnly() const override { return true; }
    // Only while the first batch is current (before any refill).
    void first() override;
    void next() override;
    void prior() override;
    void last() override;
    std::int64_t recordCount() const override;
    std::int64_t recordIndex() const override;
    // The beginning of the result, not of the batch held.
    bool bof() const override;
    Bookmark bookmark() const override;
    bool bookmarkValid(Bookmark mark) const override;
    void gotoBookmark(Bookmark mark) override;
    std::string readOnlyReason() const override;

private:
    [[noreturn]] void refuse() const;

    std::unique_ptr<RowBatchSource> source_;  // released once the result is read
    std::int64_t before_ = 0;                 // records of the batches already handed over
};

}  // namespace quarnel
