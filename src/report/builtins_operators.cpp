// The operator functions: logic, comparisons and arithmetic. Arguments come
// right operand first.
#include <cmath>

#include "report/builtins.h"

namespace quarnel {

namespace {

// unknown and mismatch are prefixes for every operator. divisionByZero is set only for "/" and "%"
// and is read only by that case.
struct OperatorMessages {
    const char* unknown;
    const char* mismatch;
    const char* divisionByZero;
};

// Expands to two comma-separated initialisers, so each braced list below gets unknown and mismatch
// from one operator text, followed by the explicit third member.
#define QUARNEL_OP_MESSAGES(op)                            \
    "Operand type unknown. Operation " op ", expression ", \
        "Operator/operand type mismatch. Operation " op ", expression "

// Function-local statics give stable addresses for the lifetime of the program. Having a case here
// is what makes callOperator accept fn, and nullptr makes it decline.
const OperatorMessages* messagesOf(Builtin fn) {
    static const OperatorMessages andM{QUARNEL_OP_MESSAGES("\"&&\""), nullptr};
    static const OperatorMessages orM{QUARNEL_OP_MESSAGES("\"||\""), nullptr};
    static const OperatorMessages lteqM{QUARNEL_OP_MESSAGES("\"<=\""), nullptr};
    static const OperatorMessages gteqM{QUARNEL_OP_MESSAGES("\">=\""), nullptr};
    static const OperatorMessages noteqM{QUARNEL_OP_MESSAGES("\"not equal\""), nullptr};
    static const OperatorMessages uminusM{QUARNEL_OP_MESSAGES("unary \"-\""), nullptr};
    static const OperatorMessages uplusM{QUARNEL_OP_MESSAGES("unary \"+\""), nullptr};
    static const OperatorMessages notM{QUARNEL_OP_MESSAGES("not \"!\""), nullptr};
    static const OperatorMessages multM{QUARNEL_OP_MESSAGES("\"*\""), nullptr};
    static const OperatorMessages divM{QUARNEL_OP_MESSAGES("\"/\""),
                                       "Division by zero. Operation \"/\", expression "};
    static const OperatorMessages percentM{QUARNEL_OP_MESSAGES("\"%\""),
                                           "Division by zero. Operation \"%\", expression "};
    static const OperatorMessages addM{QUARNEL_OP_MESSAGES("\"+\""), nullptr};
    static const OperatorMessages subM{QUARNEL_OP_MESSAGES("\"-\""), nullptr};
    static const OperatorMessages gtM{QUARNEL_OP_MESSAGES("\">\""), nullptr};
    static const OperatorMessages ltM{QUARNEL_OP_MESSAGES("\"<\""), nullptr};
    static const OperatorMessages eqM{QUARNEL_OP_MESSAGES("\"=\""), nullptr};
    switch (fn) {
        case Builtin::SYS_AND:
            return &andM;
        case Builtin::SYS_OR:
            return &orM;
        case Builtin::SYS_LTEQ:
            return &lteqM;
        case Builtin::SYS_GTEQ:
            return &gteqM;
        case Builtin::SYS_NOTEQ:
            return &noteqM;
        case Builtin::SYS_UMINUS:
            return &uminusM;
        case Builtin::SYS_UPLUS:
            return &uplusM;
        case Builtin::SYS_NOT:
            return &notM;
        case Builtin::SYS_MULT:
            return &multM;
        case Builtin::SYS_DIV:
            return &divM;
        case Builtin::SYS_PERCENT:
            return &percentM;
        case Builtin::SYS_ADD:
            return &addM;
        case Builtin::SYS_SUB:
            return &subM;
        case Builtin::SYS_GT:
            return &gtM;
        case Builtin::SYS_LT:
            return &ltM;
        case Builtin::SYS_EQ:
            return &eqM;
        default:
            return nullptr;
    }
}

#undef QUARNEL_OP_MESSAGES

// -1, 0, 1 comparing left with right of one kind.
int compare(const EvalValues& v, const EvalEntry& left, const EvalEntry& right, VarKind kind) {
    // Uses only <, so the same lambda serves bool, double and the days field. It yields 0 when
    // neither value is less than the other.
    auto order = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    switch (kind) {
        case VarKind::String: {
            std::string a = v.text(left), b = v.text(right);
            int c = a.compare(b);  // byte values, case-sensitive
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case VarKind::Boolean:
            return order(v.boolean(left), v.boolean(right));
        case VarKind::DateTime:
            return order(v.dateTime(left).days, v.dateTime(right).days);
        // Number, and any kind not listed above, compares numerically.
        default:
            return order(v.number(left), v.number(right));
    }
}

}  // namespace

// Returns false for non-operators. Otherwise it either stores a result and returns true, or fails
// through OperandCheck.
bool callOperator(Builtin fn, std::span<EvalEntry> args, const BuiltinContext& ctx,
                  EvalEntry& result) {
    const OperatorMessages* m = messagesOf(fn);
    if (!m) return false;
    OperandCheck check(ctx);
    const EvalValues& v = ctx.values;
    // A single argument means a unary operator: NOT needs a Boolean, and unary minus and plus need
    // a Number.
    if (args.size() == 1) {
        VarKind k = check.known(args[0], m->unknown);
        if (fn == Builtin::SYS_NOT) {
            if (k != VarKind::Boolean) check.fail(m->mismatch);
            result = v.boolean(!v.boolean(args[0]));
        } else {
            if (k != VarKind::Number) check.fail(m->mismatch);
            double x = v.number(args[0]);
            result = v.number(fn == Builtin::SYS_UMINUS ? -x : x);
        }
        return true;
    }
    // Arguments arrive right operand first, so for "5 - 2" args holds {2, 5}. Swapping these two
    // would reverse subtraction, division, % and the ordering comparisons.
    const EvalEntry& right = args[0];
    const EvalEntry& left = args[1];
    VarKind rk = check.known(right, m->unknown);
    VarKind lk = check.known(left, m->unknown);
    auto bothNumbers = [&] {
        if (lk != VarKind::Number || rk != VarKind::Number) check.fail(m->mismatch);
    };
    switch (fn) {
        case Builtin::SYS_AND:
        case Builtin::SYS_OR: {
            // Both operands were evaluated before the call, so && and || here do not
            // short-circuit. Both must be Boolean.
            if (lk != VarKind::Boolean || rk != VarKind::Boolean) check.fail(m->mismatch);
            bool a = v.boolean(left), b = v.boolean(right);
            result = v.boolean(fn == Builtin::SYS_AND ? (a && b) : (a || b));
            return true;
        }
        case Builtin::SYS_EQ:
        case Builtin::SYS_NOTEQ:
        case Builtin::SYS_LT:
        case Builtin::SYS_LTEQ:
        case Builtin::SYS_GT:
        case Builtin::SYS_GTEQ: {
            // Comparisons need identical kinds: a number is never compared with a date, nor a
            // string with a number.
            if (lk != rk) check.fail(m->mismatch);
            int c = compare(v, left, right, lk);
            bool r = fn == Builtin::SYS_EQ      ? c == 0
                     : fn == Builtin::SYS_NOTEQ ? c != 0
                     : fn == Builtin::SYS_LT    ? c < 0
                     : fn == Builtin::SYS_LTEQ  ? c <= 0
                     : fn == Builtin::SYS_GT    ? c > 0
                                                : c >= 0;
            result = v.boolean(r);
            return true;
        }
        case Builtin::SYS_ADD:
            // "+" concatenates two strings and adds two numbers. When at least one operand is a
            // date/time and the other is a date or a number, it adds their numeric values and
            // wraps the sum as a DateTime.
            if (lk == VarKind::String && rk == VarKind::String) {
                result = v.string(v.text(left) + v.text(right));
            } else if (lk == VarKind::Number && rk == VarKind::Number) {
                result = v.number(v.number(left) + v.number(right));
            } else if ((lk == VarKind::DateTime || rk == VarKind::DateTime) &&
                       (lk == VarKind::DateTime || lk == VarKind::Number) &&
                       (rk == VarKind::DateTime || rk == VarKind::Number)) {
                result = v.dateTime(DateTime(v.number(left) + v.number(right)));
            } else {
                check.fail(m->mismatch);
            }
            return true;
        case Builtin::SYS_SUB:
            // "-" has no string form. As with "+", any date/number mix involving a date gives a
            // DateTime, including date minus date.
            if (lk == VarKind::Number && rk == VarKind::Number) {
                result = v.number(v.number(left) - v.number(right));
            } else if ((lk == VarKind::DateTime || rk == VarKind::DateTime) &&
                       (lk == VarKind::DateTime || lk == VarKind::Number) &&
                       (rk == VarKind::DateTime || rk == VarKind::Number)) {
                result = v.dateTime(DateTime(v.number(left) - v.number(right)));
            } else {
                check.fail(m->mismatch);
            }
            return true;
        case Builtin::SYS_MULT:
            bothNumbers();
            result = v.number(v.number(left) * v.number(right));
            return true;
        case Builtin::SYS_DIV:
        case Builtin::SYS_PERCENT: {
            bothNumbers();
            double a = v.number(left), b = v.number(right);
            // The zero check comes after the type check, so mismatched kinds report a mismatch
            // first.
            if (b == 0) check.fail(m->divisionByZero);
            // "%" keeps the sign of the left operand and accepts fractions. For 7 % -3, 7/-3
            // truncates to -2 and the result is 7 - 6 = 1. For 5.5 % 2, the result is 5.5 - 4 =
            // 1.5.
            result = v.number(fn == Builtin::SYS_DIV ? a / b : a - b * std::trunc(a / b));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace quarnel
