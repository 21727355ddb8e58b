// Built-in dispatch, and the functions that act on variables, conditions and datasets.
#include "report/builtins.h"

#include "core/error.h"
#include "report/base_report.h"
#include "report/report_errors.h"
#include "report/rtf_report.h"
#include "report/text_util.h"

namespace quarnel {

// Only value entries have a kind; any other entry counts as Unknown. Unknown throws, and otherwise
// the kind is returned.
VarKind OperandCheck::known(const EvalEntry& e, const char* unknownMessage) const {
    VarKind k = e.isValue() ? ctx_.values.kind(e) : VarKind::Unknown;
    if (k == VarKind::Unknown) fail(unknownMessage);
    return k;
}

void OperandCheck::expect(const EvalEntry& e, VarKind kind, const char* unknownMessage,
                          const char* expectedMessage) const {
    if (known(e, unknownMessage) != kind) fail(expectedMessage);
}

// Each message ends in "expression ", and the expression text is appended to it.
void OperandCheck::fail(const char* message) const {
    throw Error(std::string(message) + ctx_.expression);
}

namespace {

[[noreturn]] void illegalUse(const BuiltinContext& ctx, const std::string& suffix) {
    throw EIllegalFunctionUse("Illegal function use: " + ctx.expression + suffix);
}

// A reference with non-blank text, that is, a usable variable or alias name.
bool isNamedReference(const EvalEntry& e) {
    return e.type == EvalEntry::Type::Reference && !trimmed(e.text).empty();
}

bool accumulates(Builtin fn) {
    return fn == Builtin::SUM || fn == Builtin::CTN || fn == Builtin::CTS;
}

// The argument must be a named reference whose alias resolves within ctx.datasets. EOF and BOF
// return a boolean, while the movement functions move the cursor and return an empty entry. Any
// other value of fn reaches the default branch and moves to the last record.
EvalEntry datasetFunction(Builtin fn, std::span<EvalEntry> args, const BuiltinContext& ctx) {
    const char* name = fn == Builtin::EOF_    ? "EOF"
                       : fn == Builtin::BOF_  ? "BOF"
                       : fn == Builtin::NEXT  ? "NEXT"
                       : fn == Builtin::PRIOR ? "PRIOR"
                       : fn == Builtin::FIRST ? "FIRST"
                                              : "LAST";
    const EvalEntry& a = args[0];
    if (a.type != EvalEntry::Type::Reference)
        illegalUse(ctx, std::string(" - dataset identifier expected as argument of function \"") +
                            name + "\"");
    if (trimmed(a.text).empty())
        illegalUse(ctx, std::string(" - dataset identifier expected as a first argument of "
                                    "function \"") +
                            name + "\"");
    int index = ctx.values.report().AliasIndex(a.text);
    if (index < 0 || index >= static_cast<int>(ctx.datasets.size()))
        illegalUse(ctx, " - dataset alias not found: " + a.text);
    Dataset& ds = *ctx.datasets[index];
    switch (fn) {
        case Builtin::EOF_:
            return ctx.values.boolean(ds.eof());
        case Builtin::BOF_:
            return ctx.values.boolean(ds.bof());
        case Builtin::NEXT:
            ds.next();
            break;
        case Builtin::PRIOR:
            ds.prior();
            break;
        case Builtin::FIRST:
            ds.first();
            break;
        default:
            ds.last();
            break;
    }
    return {};
}

// When the first argument is a field at its end, nothing is added. The accumulator is the variable
// named by args[1]. SUM adds the number, CTN adds 1 per nonzero number (0, 5, 3 adds 2), and CTS
// adds 1 per non-blank text.
void accumulate(Builtin fn, std::span<EvalEntry> args, const BuiltinContext& ctx) {
    const EvalEntry& x = args[0];
    if (x.fieldAtEnd()) return;
    OperandCheck check(ctx);
    const char* unknown = fn == Builtin::SUM ? "Operand type unknown. Function \"SUM\", expression "
                          : fn == Builtin::CTN
                              ? "Operand type unknown. Function \"CTN\", expression "
                              : "Operand type unknown. Function \"CTS\", expression ";
    check.known(x, unknown);
    TRwReportVariable acc(&ctx.values.report(), args[1].text);
    if (fn == Builtin::SUM) {
        acc.addToFloat(ctx.values.number(x));
    } else if (fn == Builtin::CTN) {
        if (ctx.values.number(x) != 0) acc.addToFloat(1);
    } else if (!trimmed(ctx.values.text(x)).empty()) {
        acc.addToFloat(1);
    }
}

// A field at its end, or a non-value, gives false instead of an error.
EvalEntry condition(const EvalEntry& x, const BuiltinContext& ctx) {
    if (x.fieldAtEnd() || !x.isValue()) return ctx.values.boolean(false);
    return ctx.values.boolean(ctx.values.boolean(x));
}

// An empty chosen branch yields an empty temporary of Unknown kind. Otherwise the stored value and
// kind are copied into a temporary.
EvalEntry chooseBranch(std::span<EvalEntry> args, const BuiltinContext& ctx) {
    bool first = ctx.values.boolean(args[0]);
    const EvalEntry& chosen = first ? args[1] : args[2];
    if (chosen.type == EvalEntry::Type::Empty) return EvalEntry::temporary("", VarKind::Unknown);
    OperandCheck(ctx).known(chosen,
                            first ? "Second operand type unknown. Function \"IIF\", expression "
                                  : "Third operand type unknown. Function \"IIF\", expression ");
    return EvalEntry::temporary(ctx.values.stored(chosen), ctx.values.kind(chosen));
}

// SET needs a named variable first. A non-value second argument gets the general message before
// the kind check.
EvalEntry setVariable(std::span<EvalEntry> args, const BuiltinContext& ctx) {
    const EvalEntry& v = args[0];
    const EvalEntry& x = args[1];
    if (v.type != EvalEntry::Type::Reference)
        illegalUse(ctx, " - variable expected as a first argument of function \"SET\"");
    if (trimmed(v.text).empty())
        illegalUse(ctx, " - variable identifier expected as a first argument of function \"SET\"");
    OperandCheck check(ctx);
    if (!x.isValue()) check.fail("Operand type unknown. Function \"SET\", expression ");
    check.known(x, "Second operand type unknown. Function \"SET\", expression ");
    ctx.values.assign(v.text, x);
    return {};
}

// For ":=", args holds the right operand first and the left one second.
EvalEntry letVariable(std::span<EvalEntry> args, const BuiltinContext& ctx) {
    const EvalEntry& right = args[0];
    const EvalEntry& left = args[1];
    auto illegal = [&](const char* suffix) {
        throw EIllegalFunctionUse("Illegal expression: " + ctx.expression + suffix);
    };
    if (left.type != EvalEntry::Type::Reference)
        illegal(" - variable expected as a left argument of operation \":=\"");
    if (trimmed(left.text).empty())
        illegal(" - variable identifier expected as a left argument of operation \":=\"");
    OperandCheck(ctx).known(right, "Right argument type unknown. Operation \":=\", expression ");
    ctx.values.assign(left.text, right);
    return {};
}

}  // namespace

// Creates variables on first mention: VAR makes empty text variables, and SUM, CTN and CTS make a
// numeric one set to 0. A VarIndex of 0 means not found, since positions count from 1.
void prepareBuiltin(Builtin fn, std::span<EvalEntry> args, const BuiltinContext& ctx) {
    TRwBaseReport& report = ctx.values.report();
    if (fn == Builtin::VAR) {
        for (const auto& a : args) {
            if (!isNamedReference(a))
                illegalUse(ctx, " - VAR function may be used only with variable identifiers");
            if (report.VarIndex(a.text) == 0) report.AddVar(a.text, "");
        }
        return;
    }
    if (!accumulates(fn) || args.size() < 2 || !isNamedReference(args[1])) return;
    if (report.VarIndex(args[1].text) == 0) report.AddNumVar(args[1].text, 0);
    // Three arguments mean NORESET. Otherwise, when aggregateReset is set, the accumulator goes
    // back to 0: SUM(x, Total) resets Total, but SUM(x, Total, NORESET) keeps it.
    bool noReset = args.size() == 3;
    if (!noReset && ctx.aggregateReset) TRwReportVariable(&report, args[1].text).setAsFloat(0);
}

EvalEntry callBuiltin(Builtin fn, std::span<EvalEntry> args, const BuiltinContext& ctx) {
    EvalEntry result;
    // Operators, text functions and number or date functions are tried first, and the first
    // handler that returns true supplies the result.
    if (callOperator(fn, args, ctx, result) || callTextFunction(fn, args, ctx, result) ||
        callNumberOrDateFunction(fn, args, ctx, result))
        return result;
    switch (fn) {
        case Builtin::SUM:
        case Builtin::CTN:
        case Builtin::CTS:
            if (!isNamedReference(args[1]))
                throw EIllegalFunctionUse("Illegal function use: " + ctx.expression +
                                          " - report variable expected as second argument in "
                                          "expression " +
                                          ctx.expression);
            accumulate(fn, args, ctx);
            return {};
        // VAR's work is done in prepareBuiltin, so the call itself yields an empty entry.
        case Builtin::VAR:
            return {};
        case Builtin::SET:
            return setVariable(args, ctx);
        case Builtin::SYS_LET:
            return letVariable(args, ctx);
        case Builtin::IF:
        case Builtin::WHILE:
        case Builtin::ELSIF:
            return condition(args[0], ctx);
        case Builtin::IIF:
            return chooseBranch(args, ctx);
        // The test part of IIF must be boolean, unlike IF, WHILE and ELSIF, which convert any
        // value.
        case Builtin::SYS_IIF_TEST: {
            OperandCheck check(ctx);
            check.expect(args[0], VarKind::Boolean,
                         "First operand type unknown. Function \"IIF\", expression ",
                         "First operand of boolean type expected in function \"IIF\", expression ");
            return ctx.values.boolean(ctx.values.boolean(args[0]));
        }
        case Builtin::SYS_IIF_TRUE:
        case Builtin::SYS_IIF_FALSE:
            return args[0];
        // Brackets take a variable reference or a temporary. A reference must name an existing
        // variable, and the result is its text as a string.
        case Builtin::Bracket: {
            const EvalEntry& a = args[0];
            if (a.type != EvalEntry::Type::Reference && a.type != EvalEntry::Type::Temporary)
                throw EIllegalFunctionUse("Illegal brackets use in expression: " + ctx.expression +
                                          " - result type udfrTRwReportVariable expected inside "
                                          "the brackets");
            if (a.type == EvalEntry::Type::Reference && ctx.values.report().VarIndex(a.text) == 0)
                throw EIllegalFunctionUse("Illegal expression: " + ctx.expression +
                                          " - report variable " + a.text + " not found");
            return ctx.values.string(ctx.values.text(a));
        }
        case Builtin::EOF_:
        case Builtin::BOF_:
        case Builtin::NEXT:
        case Builtin::PRIOR:
        case Builtin::FIRST:
        case Builtin::LAST:
            return datasetFunction(fn, args, ctx);
        default:
            throw EIllegalFunctionUse("Function not found: " + ctx.expression);
    }
}

}  // namespace quarnel
