// The built-in functions' computations, called by the evaluator with their
// arguments deepest first (operators: right operand first).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/dataset.h"
#include "report/eval_entry.h"
#include "report/function_table.h"

namespace quarnel {

struct BuiltinContext {
    EvalValues& values;
    const std::string& expression;
    const std::vector<Dataset*>& datasets;
    // Aggregates start afresh: no current block, or it is at its first record.
    bool aggregateReset;
};

// VAR, SUM, CTN, CTS: create their variables and reset accumulators; also run
// for calls that are skipped.
void prepareBuiltin(Builtin fn, std::span<EvalEntry> args, const BuiltinContext& ctx);
// The result (an empty entry for functions without one).
EvalEntry callBuiltin(Builtin fn, std::span<EvalEntry> args, const BuiltinContext& ctx);

// Groups of the dispatch, one file each.
bool callOperator(Builtin fn, std::span<EvalEntry> args, const BuiltinContext& ctx,
                  EvalEntry& result);
bool callTextFunction(Builtin fn, std::span<EvalEntry> args, const BuiltinContext& ctx,
                      EvalEntry& result);
bool callNumberOrDateFunction(Builtin fn, std::span<EvalEntry> args, const BuiltinContext& ctx,
                              EvalEntry& result);

// Operand checks shared by the computations: the message, then the expression.
class OperandCheck {
public:
    explicit OperandCheck(const BuiltinContext& ctx) : ctx_(ctx) {}
    // The operand's kind; "type unknown" message when it has none.
    VarKind known(const EvalEntry& e, const char* unknownMessage) const;
    void expect(const EvalEntry& e, VarKind kind, const char* unknownMessage,
                const char* expectedMessage) const;
    [[noreturn]] void fail(const char* message) const;

private:
    const BuiltinContext& ctx_;
};

}  // namespace quarnel
