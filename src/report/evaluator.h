// The stack machine that evaluates expression records: argument records push
// entries, call records call user-defined or built-in functions, IIF skips
// the branch it does not take.
#pragma once

#include <vector>

#include "report/command_stream.h"
#include "report/eval_entry.h"
#include "report/run_context.h"

namespace quarnel {

class ValueWriter;

class Evaluator {
public:
    Evaluator(RunContext& run, ValueWriter& writer);

    // Evaluates the expression whose start record was just read; the stream is
    // left after its end record.
    void evaluate(const Record& start);
    // Passes the expression without effect, creating and resetting the
    // variables of VAR and the aggregates.
    void passWithoutEffect(const Record& start);

private:
    void run(const Record& start, bool effect);
    void pushOperand(const Record& r, bool effect, const std::string& expression);
    void call(const CallPayload& c, const std::string& expression, bool effect);
    EvalEntry callUserFunction(int id, std::vector<EvalEntry>& args, const std::string& expression);
    void skipTo(Builtin marker, int iifNumber, const std::string& expression);
    Field* resolveField(const Record& r, Dataset*& dataset);

    RunContext& run_;
    ValueWriter& writer_;
    EvalValues values_;
    std::vector<EvalEntry> stack_;
    std::vector<EvalEntry> spareArgs_;  // the arguments of the last call, kept for their room
    std::vector<int> takenIifs_;
};

}  // namespace quarnel
