// Pass 2: one dispatch loop over the command stream that copies template
// text, writes values, evaluates expressions and runs the blocks.
#pragma once

#include <functional>

#include "report/document_inserts.h"
#include "report/evaluator.h"
#include "report/run_context.h"
#include "report/value_writer.h"

namespace quarnel {

struct ScanEvents {
    std::function<void(TRwScanInfo&)> before, record, eof;
};

class Interpreter {
public:
    Interpreter(RunContext& run, DocumentInserts& inserts, const ScanEvents& events);
    void run();

private:
    void copyTemplate(std::int32_t from, std::int32_t to);
    // Block records.
    void executeScan(const Record& r);
    void executeScanEntry(const Record& r);
    void executeEndOfBody(const Record& r);
    void executeScanEnd(const Record& r);
    void executeIf(const Record& r);
    void executeEndIf(const Record& r);
    void prepare(TRwScanInfo& block);
    void skip(TRwScanInfo& block);
    void writeBraces(int balance);
    void fire(const std::function<void(TRwScanInfo&)>& event, TRwScanInfo& block);
    // Counts one more repetition of the scan; throws past the run's limits.
    void checkRepetition(TRwScanInfo& block);

    RunContext& run_;
    ValueWriter writer_;
    Evaluator evaluator_;
    const ScanEvents& events_;
    std::int32_t previous_ = 0;
    std::int32_t current_ = 0;
};

}  // namespace quarnel
