// The block registry of a run: one TRwScanInfo per scan or condition block,
// the stack of open blocks while compiling, and the current block while running.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dataset.h"

namespace quarnel {

class TRwRTF;

enum class BlockKind : std::uint8_t { Scan = 0, If = 4, Else = 5, Elsif = 7 };

struct TRwScanInfo {
    TRwRTF* Report = nullptr;
    std::int32_t StartPosition = 0;
    std::size_t RecordPosition = 0;
    int Number = 0;
    int Level = 0;
    std::size_t LoopRecordPosition = 0;
    std::int32_t LoopStartPosition = 0;
    bool HasEntry = false;
    bool HasFooter = false;
    Dataset* DataSet = nullptr;
    bool UseBookmarks = false;
    std::vector<Dataset::Bookmark> Bookmarks;
    std::size_t BookmarkIndex = 0;
    bool PageBreak = false;
    bool NoEof = false;
    bool Finished = false;
    bool FirstRecord = true;
    bool HasCondition = false;
    std::string Condition;
    bool ConditionValue = false;
    bool Prepared = false;
    int BraceBalance = 0;
    std::string SkipBraces;
    int ChainCount = 0;
    BlockKind Kind = BlockKind::Scan;
    std::int64_t Repetitions = 0;  // of the current execution, checked against the run's limit
};

class TRwScans {
public:
    // Deeper nesting than this is refused; block numbers are 16-bit in the stream.
    static constexpr int kMaxLevel = 256;
    static constexpr int kMaxBlocks = 65535;

    explicit TRwScans(TRwRTF* owner) : owner_(owner) {}

    struct OpenArgs {
        BlockKind kind;
        std::string condition;
        bool hasCondition = false;
        bool noEof = false;
        bool page = false;
        Dataset* dataset = nullptr;
        std::size_t recordPosition = 0;
        std::int32_t templatePosition = 0;
    };
    TRwScanInfo& open(const OpenArgs& args);
    void close();
    void markEntry(std::size_t recordPosition, std::int32_t templatePosition);
    void markFooter();
    TRwScanInfo* top();
    bool empty() const { return stack_.empty(); }
    int depth() const { return static_cast<int>(stack_.size()); }
    int created() const { return static_cast<int>(blocks_.size()); }

    TRwScanInfo* current();
    void setCurrent(int number);
    TRwScanInfo& block(int number) { return *blocks_.at(number - 1); }

    // Positioning the current block's dataset.
    void first();
    void next();
    bool hasRecord();
    bool available(bool conditionRegister);

private:
    TRwRTF* owner_;
    std::vector<std::unique_ptr<TRwScanInfo>> blocks_;
    std::vector<int> stack_;
    int currentLevel_ = 0;
    int deepest_ = 0;
    int current_ = 0;
};

}  // namespace quarnel
