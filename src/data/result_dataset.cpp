// Result datasets: an in-memory dataset whose changes go through a RowWriter.
#include "data/result_dataset.h"

#include "data/row_writer.h"

namespace quarnel {

ResultDataset::ResultDataset(std::string name, std::vector<FieldDef> defs)
    : MemoryDataset(std::move(name), std::move(defs)) {}

ResultDataset::~ResultDataset() = default;

// A null writer leaves the result read-only, and since the own reason is cleared, the reason then
// falls back to MemoryDataset's.
void ResultDataset::setWriter(std::unique_ptr<RowWriter> writer) {
    writer_ = std::move(writer);
    readOnlyReason_.clear();
    setEditable(writer_ != nullptr);
}

void ResultDataset::setReadOnlyReason(std::string reason) {
    writer_.reset();
    readOnlyReason_ = std::move(reason);
    setEditable(false);
}

// With a writer there is no reason; without one, a reason given here wins over the base class's.
std::string ResultDataset::readOnlyReason() const {
    if (writer_) return {};
    return readOnlyReason_.empty() ? MemoryDataset::readOnlyReason() : readOnlyReason_;
}

std::string ResultDataset::baseTable() const {
    return writer_ ? writer_->target().table : "";
}

void ResultDataset::writeUpdate(std::int64_t row, const std::vector<Value>& before,
                                const std::vector<Value>& after) {
    if (storingGenerated_) return;  // the values came from the database
    if (!writer_) return MemoryDataset::writeUpdate(row, before, after);
    writer_->update(row, before, after);
}

void ResultDataset::writeInsert(const std::vector<Value>& after) {
    if (!writer_) return MemoryDataset::writeInsert(after);
    // The writer's row of stored values is kept for post, which runs this through
    // MemoryDataset::post and reads it afterwards.
    generated_ = writer_->insert(after);
}

void ResultDataset::writeDelete(std::int64_t row, const std::vector<Value>& before) {
    if (!writer_) return MemoryDataset::writeDelete(row, before);
    writer_->remove(row, before);
}

// The values as entered are read before the base post, and generated_ is cleared so that a row
// left by an earlier insert is never taken over.
void ResultDataset::post() {
    bool inserting = state() == DatasetState::Insert;
    std::vector<Value> typed;
    if (inserting) {
        for (int i = 0; i < fieldCount(); ++i) typed.push_back(field(i).value());
    }
    generated_.clear();
    MemoryDataset::post();
    if (!inserting || generated_.empty() || !writer_) return;
    // Only keys the row did not carry (an auto-number, a serial) are taken over:
    // the other values keep the kinds they were entered with.
    std::vector<Value> generated = std::move(generated_);
    storingGenerated_ = true;
    try {
        // The keys are stored by a second edit and post. storingGenerated_ keeps that post from
        // writing an UPDATE back, and it is reset on failure too so that later edits are still
        // written.
        edit();
        for (int key : writer_->target().keyFields) {
            // A key left empty and generated as 42 becomes 42; a key typed as 7 stays 7.
            if (typed[key].isNull() || typed[key].isUnknown()) field(key).setValue(generated[key]);
        }
        MemoryDataset::post();
    } catch (...) {
        storingGenerated_ = false;
        throw;
    }
    storingGenerated_ = false;
}

}  // namespace quarnel
