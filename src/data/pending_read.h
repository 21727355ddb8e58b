// The rest of a result whose statement has its connection to itself: read as
// the grid asks for it, or read to its end into the result the moment the
// connection is wanted for anything else, so that no row is lost and the
// driver never meets a second statement while the first is unread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/memory_dataset.h"
#include "data/batched_result.h"
#include "data/forward_dataset.h"

namespace quarnel {

class PendingRead : public RowBatchSource {
public:
    // rows come into result; released is called once, when the statement no
    // longer holds the connection (read to its end, failed or dropped).
    PendingRead(std::unique_ptr<RowBatchSource> rows, MemoryDataset& result,
                std::shared_ptr<ExclusiveRead> exclusive, std::function<void()> released);
    ~PendingRead() override;

    bool fill(MemoryDataset& batch) override;
    // Reads every remaining row into the result, then tells the exclusive's
    // drained. A failure belongs to the result, not to whatever wanted the
    // connection (which is free again): the next fill throws it.
    void finish();

private:
    void release();

    std::unique_ptr<RowBatchSource> rows_;  // nullptr once released
    MemoryDataset& result_;
    std::shared_ptr<ExclusiveRead> exclusive_;
    std::function<void()> released_;
    std::string failure_;
};

}  // namespace quarnel
