// Reading a held result as asked, or all of it before the connection is used.
#include "data/pending_read.h"

#include <exception>

#include "data/data_error.h"

namespace quarnel {

PendingRead::PendingRead(std::unique_ptr<RowBatchSource> rows, MemoryDataset& result,
                         std::shared_ptr<ExclusiveRead> exclusive, std::function<void()> released)
    : rows_(std::move(rows)),
      result_(result),
      exclusive_(std::move(exclusive)),
      released_(std::move(released)) {}

PendingRead::~PendingRead() {
    release();
}

void PendingRead::release() {
    // The statement goes first (a result dropped early is stopped in the
    // database), then the connection is said to be free.
    rows_.reset();
    if (auto released = std::move(released_)) {
        released_ = nullptr;
        released();
    }
}

bool PendingRead::fill(MemoryDataset& batch) {
    if (!failure_.empty()) throw DataError(failure_);
    if (!rows_) return false;
    try {
        if (rows_->fill(batch)) return true;
    } catch (const std::exception& e) {
        failure_ = e.what();
        release();
        throw;
    }
    release();
    return false;
}

void PendingRead::finish() {
    if (!rows_) return;
    // Whoever shows the result may drop this read when told, so nothing of
    // it is touched after that.
    const std::shared_ptr<ExclusiveRead> exclusive = exclusive_;
    try {
        while (rows_->fill(result_)) {
        }
    } catch (const std::exception& e) {
        failure_ = e.what();
    }
    release();
    if (exclusive && exclusive->drained) exclusive->drained();
}

}  // namespace quarnel
