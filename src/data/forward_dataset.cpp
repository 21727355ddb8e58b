// Forward-only results over a refilled in-memory batch: the fields, kinds and
// display texts are those of the whole results, only the rows do not stay.
#include "data/forward_dataset.h"

#include "data/data_error.h"

namespace quarnel {

ForwardDataset::ForwardDataset(std::string name, std::vector<FieldDef> defs,
                               std::unique_ptr<RowBatchSource> source)
    : MemoryDataset(std::move(name), std::move(defs)), source_(std::move(source)) {
    if (!source_->fill(*this)) source_.reset();
    open();
}

ForwardDataset::~ForwardDataset() = default;

void ForwardDataset::refuse() const {
    throw DataError("Il risultato si legge solo in avanti: non si può tornare indietro.");
}

void ForwardDataset::first() {
    if (before_ > 0) refuse();
    MemoryDataset::first();
}

void ForwardDataset::next() {
    std::int64_t held = MemoryDataset::recordCount();
    if (MemoryDataset::recordIndex() + 1 < held || !source_) return MemoryDataset::next();
    before_ += held;
    clearRows();
    try {
        if (!source_->fill(*this)) source_.reset();
    } catch (...) {
        // A failed read ends the result: nothing more comes from it.
        source_.reset();
        clearRows();
        throw;
    }
    if (MemoryDataset::recordCount() > 0) return MemoryDataset::first();
    MemoryDataset::next();  // at the end
}

void ForwardDataset::prior() {
    refuse();
}

void ForwardDataset::last() {
    refuse();
}

std::int64_t ForwardDataset::recordCount() const {
    return before_ + MemoryDataset::recordCount();
}

bool ForwardDataset::bof() const {
    return before_ == 0 && MemoryDataset::bof();
}

std::int64_t ForwardDataset::recordIndex() const {
    std::int64_t index = MemoryDataset::recordIndex();
    return index < 0 ? -1 : before_ + index;
}

Dataset::Bookmark ForwardDataset::bookmark() const {
    refuse();
}

bool ForwardDataset::bookmarkValid(Bookmark) const {
    return false;
}

void ForwardDataset::gotoBookmark(Bookmark) {
    refuse();
}

std::string ForwardDataset::readOnlyReason() const {
    return "Il risultato si legge solo in avanti ed è di sola lettura.";
}

}  // namespace quarnel
