// Built-ins on strings: TRIM, MID/SUBSTR/COPY, UPPER, LOWER, STR, VAL, POS, FORMATFLOAT.
#include <cmath>
#include <cstdio>

#include "core/encoding.h"
#include "core/format.h"
#include "report/builtins.h"
#include "report/text_util.h"

namespace quarnel {

namespace {

// Shared by MID, SUBSTR and COPY. Positions are 1-based and counted with utf8Length and utf8Substr
// rather than in bytes.
EvalEntry substring(std::span<EvalEntry> args, const BuiltinContext& ctx) {
    OperandCheck check(ctx);
    const EvalValues& v = ctx.values;
    check.expect(args[0], VarKind::String,
                 "First operand type unknown. Functions \"MID\", \"COPY\", \"SUBSTR\", expression ",
                 "First operand of string type expected in functions \"MID\", \"COPY\", "
                 "\"SUBSTR\", expression ");
    check.expect(
        args[1], VarKind::Number,
        "Second operand type unknown. Functions \"MID\", \"COPY\", \"SUBSTR\", expression ",
        "Second operand of numeric type expected in functions \"MID\", \"COPY\", "
        "\"SUBSTR\", expression ");
    std::string s = v.text(args[0]);
    long long length = static_cast<long long>(utf8Length(s));
    long long start = v.integer(args[1]);
    if (args.size() < 3) {
        // In the two-argument form, a start outside 1..length gives an empty string; otherwise the
        // rest of the text is returned. For example, "abcde" with 2 gives "bcde".
        if (start < 1 || start > length) return v.string("");
        return v.string(utf8Substr(s, static_cast<std::size_t>(start - 1), std::string::npos));
    }
    check.expect(args[2], VarKind::Number,
                 "Third operand type unknown. Functions \"MID\", \"COPY\", \"SUBSTR\", expression ",
                 "Third operand of numeric type expected in functions \"MID\", \"COPY\", "
                 "\"SUBSTR\", expression ");
    long long count = v.integer(args[2]);
    // In the three-argument form, a start below 1 is moved to 1 instead of emptying the result, so
    // "abcde" with 0 and 2 gives "ab". The count is capped at the length before the size_t cast.
    if (start < 1) start = 1;
    if (count <= 0 || start > length) return v.string("");
    return v.string(utf8Substr(s, static_cast<std::size_t>(start - 1),
                               static_cast<std::size_t>(std::min(count, length))));
}

// With one argument, STR uses dotFormatSettings, so the report's own separators are not used. The
// second argument is a field width, and the third is a number of decimals.
EvalEntry strFunction(std::span<EvalEntry> args, const BuiltinContext& ctx) {
    OperandCheck check(ctx);
    const EvalValues& v = ctx.values;
    check.expect(args[0], VarKind::Number,
                 "First operand type unknown. Functions \"STR\", expression ",
                 "First operand of numeric type expected in function \"STR\", expression ");
    double x = v.number(args[0]);
    if (args.size() == 1) return v.string(floatToStr(x, dotFormatSettings()));
    check.expect(args[1], VarKind::Number,
                 "Second operand type unknown. Function \"STR\", expression ",
                 "Second operand of numeric type expected in functions \"STR\", expression ");
    // Width is limited to ±1000 and decimals to 0..100, which keeps the formatted text within the
    // 1200-byte buffer. A negative width pads on the right, as printf does.
    long long width = std::clamp(v.integer(args[1]), -1000LL, 1000LL);
    char buf[1200];
    if (args.size() == 2) {
        // std::round rounds half away from zero before %.0f prints it, so STR(2.5, 3) gives "  3".
        std::snprintf(buf, sizeof buf, "%*.0f", static_cast<int>(width), std::round(x));
        return v.string(buf);
    }
    check.expect(args[2], VarKind::Number,
                 "Third operand type unknown. Function \"STR\", expression ",
                 "Third operand of numeric type expected in function \"STR\", expression ");
    int decimals = static_cast<int>(std::clamp(v.integer(args[2]), 0LL, 100LL));
    // A width below 1 prints with no padding at all.
    if (width < 1)
        std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    else
        std::snprintf(buf, sizeof buf, "%*.*f", static_cast<int>(width), decimals, x);
    return v.string(buf);
}

std::string trimControl(std::string_view s) {
    return std::string(trimmed(s));
}

}  // namespace

bool callTextFunction(Builtin fn, std::span<EvalEntry> args, const BuiltinContext& ctx,
                      EvalEntry& result) {
    OperandCheck check(ctx);
    const EvalValues& v = ctx.values;
    switch (fn) {
        case Builtin::TRIM:
            check.expect(args[0], VarKind::String,
                         "Operand type unknown. Function \"TRIM\", expression ",
                         "Operand of string type expected. Function \"TRIM\", expression ");
            result = v.string(trimControl(v.text(args[0])));
            return true;
        case Builtin::MID:
        case Builtin::SUBSTR:
        case Builtin::COPY:
            result = substring(args, ctx);
            return true;
        case Builtin::UPPER:
            check.expect(args[0], VarKind::String,
                         "Operand type unknown. Function \"UPPER\", expression ",
                         "Operand of string type expected. Function \"UPPER\", expression ");
            result = v.string(utf8Upper(v.text(args[0])));
            return true;
        case Builtin::LOWER:
            check.expect(args[0], VarKind::String,
                         "Operand type unknown. Function \"LOWER\", expression ",
                         "Operand of string type expected. Function \"LOWER\", expression ");
            result = v.string(utf8Lower(v.text(args[0])));
            return true;
        case Builtin::STR:
            result = strFunction(args, ctx);
            return true;
        case Builtin::VAL: {
            check.expect(args[0], VarKind::String,
                         "Operand type unknown. Function \"VAL\", expression ",
                         "Operand of string type expected. Function \"VAL\", expression ");
            // VAL trims the text, turns the first occurrence of the report's decimal separator
            // into '.', and parses it with dot settings. Text that fails to parse gives 0 rather
            // than an error.
            std::string s(trimmed(v.text(args[0])));
            replaceFirst(s, v.settings().decimalSeparator, ".");
            double x = 0;
            if (!tryStrToFloat(s, x, dotFormatSettings())) x = 0;
            result = v.number(x);
            return true;
        }
        case Builtin::POS: {
            check.expect(args[0], VarKind::String,
                         "First operand type unknown. Function \"POS\", expression ",
                         "First operand of string type expected in function \"POS\", expression ");
            check.expect(
                args[1], VarKind::String,
                "Second operand type unknown. Functions \"POS\", expression ",
                "Second operand of string type expected in functions \"POS\", expression ");
            // The first argument is the text sought and the second the text searched. The byte
            // offset from find becomes a 1-based character position by counting the characters
            // before it. Not found gives 0, and an empty first argument gives 1.
            std::string sub = v.text(args[0]), s = v.text(args[1]);
            auto at = s.find(sub);
            result = v.number(
                at == std::string::npos
                    ? 0.0
                    : static_cast<double>(utf8Length(std::string_view(s).substr(0, at)) + 1));
            return true;
        }
        case Builtin::FORMATFLOAT:
            check.expect(
                args[0], VarKind::String,
                "First operand type unknown. Functions \"FLOATFORMAT\", expression ",
                "First operand of string type expected in function \"FLOATFORMAT\", expression ");
            check.expect(args[1], VarKind::Number,
                         "Second operand type unknown. Function \"FLOATFORMAT\", expression ",
                         "Second operand of numeric type expected in functions \"FLOATFORMAT\", "
                         "expression ");
            // The format text comes first and the number second. The formatted result is trimmed
            // before being returned.
            result = v.string(std::string(
                trimmed(formatFloat(v.text(args[0]), v.number(args[1]), v.settings()))));
            return true;
        // Not a text built-in; the caller tries its other groups.
        default:
            return false;
    }
}

}  // namespace quarnel
