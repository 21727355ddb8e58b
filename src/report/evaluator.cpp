// The expression stack machine.
#include "report/evaluator.h"

#include <algorithm>

#include "core/format.h"
#include "report/builtins.h"
#include "report/report_errors.h"
#include "report/rtf_report.h"
#include "report/text_util.h"
#include "report/value_writer.h"

namespace quarnel {

// The evaluator holds references to the run's stream, scans and datasets. It keeps its own stack
// between expressions but clears it at the start of each run.
Evaluator::Evaluator(RunContext& run, ValueWriter& writer)
    : run_(run), writer_(writer), values_(run.report) {}

void Evaluator::evaluate(const Record& start) {
    run(start, true);
}

void Evaluator::passWithoutEffect(const Record& start) {
    run(start, false);
}

Field* Evaluator::resolveField(const Record& r, Dataset*& dataset) {
    return writer_.resolveField(r, dataset);
}

// Constants are pushed even without effect, so that prepareBuiltin still sees their values. Number
// and string constants keep the stream's text as their stored form, while boolean and date
// constants are parsed and stored again.
void Evaluator::pushOperand(const Record& r, bool effect, const std::string& expression) {
    RowContentRef c = run_.stream.value(r);
    switch (r.opcode) {
        case Opcode::Variable:
            stack_.push_back(EvalEntry::reference(*c.name));
            return;
        case Opcode::NumberConst:
            stack_.push_back(EvalEntry::temporary(*c.name, VarKind::Number));
            return;
        case Opcode::StringConst:
            stack_.push_back(EvalEntry::temporary(*c.name, VarKind::String));
            return;
        case Opcode::BooleanConst:
            stack_.push_back(values_.boolean(readStoredBoolean(*c.name, values_.texts())));
            return;
        case Opcode::DateConst:
            stack_.push_back(values_.dateTime(readStoredDate(*c.name)));
            return;
        default:
            break;  // fields
    }
    // Without effect, fields are not resolved. An Empty entry takes the field's place, so the
    // calls that follow still find the same number of arguments.
    if (!effect) {
        stack_.emplace_back();
        return;
    }
    Dataset* dataset = nullptr;
    Field* field = writer_.resolveField(r, c, dataset);
    if (!field)
        throw EIllegalFunctionUse("Illegal function use: " + expression + " - dataset field " +
                                  *c.name + " not found");
    stack_.push_back(EvalEntry::ofField(field, dataset));
}

// Records are read until ExprEnd or the end of the stream. Each value record adds one entry, and
// each call replaces its arguments with one result, so the top entry at the end is the
// expression's value.
void Evaluator::run(const Record& start, bool effect) {
    auto head = run_.stream.exprStart(start);
    const std::string& expression = *head.content.name;
    run_.scans.setCurrent(head.block);
    stack_.clear();
    takenIifs_.clear();
    // The result kind comes from the function table for the expression's index and is handed to
    // the writer with the result.
    TRwUDFResultType resultKind = run_.functions.ResultKind(head.content.index);
    Record r;
    while (run_.stream.next(r) && r.opcode != Opcode::ExprEnd) {
        if (isValueOpcode(r.opcode)) {
            pushOperand(r, effect, expression);
        } else if (r.opcode == Opcode::Call) {
            call(run_.stream.call(r), expression, effect);
        } else {
            // Any record that is neither a value nor a call aborts the whole expression.
            throw EIOError("Undefined argument in UDF");
        }
    }
    // A pass without effect writes nothing and leaves run_.condition unchanged.
    if (!effect) {
        stack_.clear();
        return;
    }
    EvalEntry result = stack_.empty() ? EvalEntry{} : std::move(stack_.back());
    stack_.clear();
    if (head.output) writer_.writeResult(result, resultKind, head.content);
    // Only a value entry that reads true sets the condition; an Empty or Stream result makes it
    // false.
    if (head.keepAsCondition) run_.condition = result.isValue() && values_.boolean(result);
}

void Evaluator::call(const CallPayload& c, const std::string& expression, bool effect) {
    // A negative argCount counts as 0. The last n entries are taken in order, with the first
    // argument deepest; for example, stack [a,b,c] with argCount 2 gives args [b,c] and leaves
    // [a].
    auto n = static_cast<std::size_t>(std::max(0, c.argCount));
    if (n > stack_.size()) throw EIOError("Undefined argument in UDF");
    // The arguments go to a buffer kept from call to call, so that a call
    // made at every record allocates nothing.
    std::vector<EvalEntry> args = std::move(spareArgs_);
    // The destructor hands the buffer back on every exit, throws included. A nested call made
    // through skipTo takes and returns the buffer the same way, and args.assign replaces any
    // leftover entries.
    struct GiveBack {
        std::vector<EvalEntry>& spare;
        std::vector<EvalEntry>& args;
        ~GiveBack() { spare = std::move(args); }
    } giveBack{spareArgs_, args};
    args.assign(std::make_move_iterator(stack_.end() - n), std::make_move_iterator(stack_.end()));
    stack_.resize(stack_.size() - n);
    bool builtin = isBuiltinId(c.id);
    // SUM here is only a placeholder for non-built-in calls; aggregate and the other tests are
    // guarded by builtin.
    Builtin fn = builtin ? builtinOf(c.id) : Builtin::SUM;
    bool aggregate = builtin && (fn == Builtin::SUM || fn == Builtin::CTN || fn == Builtin::CTS);
    // For SUM, CTN and CTS, a third argument written as the bare word NORESET (any case, spaces
    // trimmed, e.g. " noreset ") becomes the boolean false instead of a variable reference.
    if (aggregate && args.size() == 3 && args[2].type == EvalEntry::Type::Reference) {
        std::string name(args[2].text);
        if (upperText(trimmed(name)) == "NORESET") args[2] = values_.boolean(false);
    }
    TRwScanInfo* block = run_.scans.current();
    // The last flag is true when there is no current scan block or the block is on its first
    // record.
    BuiltinContext ctx{values_, expression, run_.datasets, !block || block->FirstRecord};
    // Aggregates and VAR are prepared even without effect, which is how passWithoutEffect creates
    // and resets their variables. A missing report variable (VarIndex 0) is reported only with
    // effect.
    if (builtin && (aggregate || fn == Builtin::VAR)) {
        if (aggregate && args[0].type == EvalEntry::Type::Reference &&
            run_.report.VarIndex(args[0].text) == 0 && effect)
            throw EIllegalFunctionUse("Illegal function use: " + expression +
                                      " - report variable " + args[0].text + " not found");
        prepareBuiltin(fn, args, ctx);
    }
    // Without effect, one Empty entry stands in for the result, keeping the stack depth the same
    // as a real call.
    if (!effect) {
        stack_.emplace_back();
        return;
    }
    if (!builtin) {
        stack_.push_back(callUserFunction(c.id, args, expression));
        return;
    }
    EvalEntry result = callBuiltin(fn, args, ctx);
    stack_.push_back(std::move(result));
    // When the test is true, the IIF number is remembered and evaluation goes on into the true
    // branch. When it is false, the stream jumps to this IIF's SYS_IIF_TRUE marker, skipping the
    // true branch.
    if (fn == Builtin::SYS_IIF_TEST) {
        if (values_.boolean(stack_.back()))
            takenIifs_.push_back(c.iifNumber);
        else
            skipTo(Builtin::SYS_IIF_TRUE, c.iifNumber, expression);
    } else if (fn == Builtin::SYS_IIF_TRUE) {
        // Reaching SYS_IIF_TRUE for a taken IIF means the true branch has been evaluated, so the
        // false branch is skipped up to SYS_IIF_FALSE.
        if (std::find(takenIifs_.begin(), takenIifs_.end(), c.iifNumber) != takenIifs_.end())
            skipTo(Builtin::SYS_IIF_FALSE, c.iifNumber, expression);
    }
}

// Records between here and the marker run without effect: each call consumes its arguments and
// leaves one Empty entry, so the stack depth is right when the marker call runs. Nested IIFs
// inside do not skip, because skipping happens only with effect. If no marker is found, the stream
// is left at its end.
void Evaluator::skipTo(Builtin marker, int iifNumber, const std::string& expression) {
    // The skipped branch is processed without effect: it leaves one entry.
    Record r;
    std::size_t before = run_.stream.offset();
    while (run_.stream.next(r)) {
        if (r.opcode == Opcode::Call) {
            CallPayload c = run_.stream.call(r);
            if (c.id == builtinId(marker) && c.iifNumber == iifNumber) {
                // The stream goes back to the marker's start, so the caller's loop reads the
                // marker and runs it as a normal call.
                run_.stream.seek(r.start);
                return;
            }
            call(c, expression, false);
        } else if (isValueOpcode(r.opcode)) {
            pushOperand(r, false, expression);
        } else {
            // Before throwing, the stream is put back where skipping began.
            run_.stream.seek(before);
            throw EIOError("Undefined argument in UDF");
        }
    }
}

// A reference must name an existing report variable and is passed as a handle to that variable, so
// the function can read or change it. Any other entry becomes an unnamed standalone variable
// holding a copy of its stored text and kind; an Empty entry becomes one with nothing set.
EvalEntry Evaluator::callUserFunction(int id, std::vector<EvalEntry>& args,
                                      const std::string& expression) {
    const TRwUDF* udf = run_.functions.udf(id);
    if (!udf) throw EIllegalFunctionUse("Function not found: " + expression);
    std::vector<TRwReportVariable> handles;
    handles.reserve(args.size());
    for (const auto& a : args) {
        if (a.type == EvalEntry::Type::Reference) {
            if (run_.report.VarIndex(a.text) == 0)
                throw EIllegalFunctionUse("Illegal function use: " + expression +
                                          " - report variable " + a.text + " not found");
            handles.emplace_back(&run_.report, a.text);
        } else {
            TRwReportVariable h(&run_.report, "");
            h.setStandalone(true);
            if (a.isValue()) h.setStored(values_.stored(a), values_.kind(a));
            handles.push_back(std::move(h));
        }
    }
    TRwUDFArgs argList;
    // The pointers are taken only after handles is complete, and handles does not change
    // afterwards, so they stay valid during the call.
    for (auto& h : handles) argList.push_back(&h);
    TRwReportVariable resultVariable(&run_.report, "");
    resultVariable.setStandalone(true);
    std::string stream;
    TRwUDFResultObject result;
    // Only the result slot that matches the function's declared type is pointed at a buffer.
    // Pictures and streams share the same string buffer.
    switch (udf->ResultType()) {
        case udfrNil:
            break;
        case udfrTRwReportVariable:
            result.variable = &resultVariable;
            break;
        case udfrTMemoryStream:
            result.stream = &stream;
            break;
        case udfrTPicture:
            result.picture = &stream;
            break;
        default:
            throw EIllegalFunctionUse("Result type defined in function" + udf->Name() +
                                      " is not supported");
    }
    // If OnCalculate is unset, the result is the untouched standalone variable or an empty Stream
    // entry.
    if (udf->OnCalculate)
        udf->OnCalculate(run_.report, argList, static_cast<int>(argList.size()), result);
    if (udf->ResultType() == udfrTRwReportVariable)
        return EvalEntry::temporary(resultVariable.storedText(), resultVariable.Kind());
    // A picture's bytes travel like a stream's; the result kind tells the writer which.
    if (udf->ResultType() == udfrTMemoryStream || udf->ResultType() == udfrTPicture)
        return {EvalEntry::Type::Stream, std::move(stream), VarKind::Unknown, nullptr, nullptr};
    // A udfrNil function yields an Empty entry, which is not a value.
    return {};
}

}  // namespace quarnel
