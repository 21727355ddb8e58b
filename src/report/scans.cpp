// The block registry of a run.
#include "report/scans.h"

#include <algorithm>

namespace quarnel {

// Blocks are numbered from 1 in the order they are opened, so a block's number is its index in
// blocks_ plus one, which is what block() relies on. Level is the nesting depth once the block is
// pushed. For example, opening a block while one block is open and three exist gives Number 4 and
// Level 2. Both loop positions start at the block's own start; markEntry moves them later.
TRwScanInfo& TRwScans::open(const OpenArgs& args) {
    auto info = std::make_unique<TRwScanInfo>();
    info->Report = owner_;
    info->Number = created() + 1;
    info->Level = depth() + 1;
    info->Kind = args.kind;
    info->Condition = args.condition;
    info->HasCondition = args.hasCondition;
    info->NoEof = args.noEof;
    info->PageBreak = args.page;
    info->DataSet = args.dataset;
    info->RecordPosition = args.recordPosition;
    info->StartPosition = args.templatePosition;
    info->LoopRecordPosition = args.recordPosition;
    info->LoopStartPosition = args.templatePosition;
    blocks_.push_back(std::move(info));
    stack_.push_back(created());
    deepest_ = std::max(deepest_, depth());
    return *blocks_.back();
}

// Closing with nothing open does nothing. deepest_ is cleared only when the outermost block
// closes.
void TRwScans::close() {
    if (!stack_.empty()) stack_.pop_back();
    if (stack_.empty()) deepest_ = 0;
}

// Records where each repetition of the innermost open block resumes. This is the entry point, as
// opposed to the block's start. Nothing happens when no block is open.
void TRwScans::markEntry(std::size_t recordPosition, std::int32_t templatePosition) {
    if (TRwScanInfo* t = top()) {
        t->HasEntry = true;
        t->LoopRecordPosition = recordPosition;
        t->LoopStartPosition = templatePosition;
    }
}

void TRwScans::markFooter() {
    if (TRwScanInfo* t = top()) t->HasFooter = true;
}

TRwScanInfo* TRwScans::top() {
    return stack_.empty() ? nullptr : &block(stack_.back());
}

TRwScanInfo* TRwScans::current() {
    return current_ > 0 ? &block(current_) : nullptr;
}

// Any number outside 1..created(), including 0 and negatives, leaves no current block and a level
// of 0.
void TRwScans::setCurrent(int number) {
    current_ = number > 0 && number <= created() ? number : 0;
    currentLevel_ = current_ ? block(current_).Level : 0;
}

void TRwScans::first() {
    TRwScanInfo* b = current();
    // Condition blocks and blocks with no dataset are never positioned. A bookmark block with no
    // bookmarks keeps index 0 and does not move its dataset.
    if (!b || b->HasCondition || !b->DataSet) return;
    if (b->UseBookmarks) {
        b->BookmarkIndex = 0;
        if (!b->Bookmarks.empty()) b->DataSet->gotoBookmark(b->Bookmarks[0]);
    } else {
        b->DataSet->first();
    }
}

void TRwScans::next() {
    TRwScanInfo* b = current();
    if (!b || !b->DataSet) return;
    if (b->UseBookmarks) {
        // The index keeps growing past the last bookmark, so hasRecord turns false instead of the
        // dataset being moved again.
        ++b->BookmarkIndex;
        if (b->BookmarkIndex < b->Bookmarks.size())
            b->DataSet->gotoBookmark(b->Bookmarks[b->BookmarkIndex]);
    } else {
        b->DataSet->next();
    }
}

bool TRwScans::hasRecord() {
    TRwScanInfo* b = current();
    if (!b) return false;
    // A condition block without a dataset always has a record. This leaves the decision to the
    // condition register in available().
    if (b->HasCondition && !b->DataSet) return true;
    if (b->UseBookmarks) return b->BookmarkIndex < b->Bookmarks.size();
    return b->DataSet && !b->DataSet->eof();
}

bool TRwScans::available(bool conditionRegister) {
    TRwScanInfo* b = current();
    if (!b) return false;
    // A scan block ignores the register. A condition block needs both the register and a record.
    return (b->HasCondition ? conditionRegister : true) && hasRecord();
}

}  // namespace quarnel
