// Built-ins on numbers and dates: INT, FRAC, ROUND, POWER, INTPOWER, NOW, DATE,
// TIME, the date texts and conversions, YEAR/MONTH/DAY and their text forms, DTOS, STOD.
#include <cmath>
#include <cstdio>

#include "core/format.h"
#include "report/builtins.h"

namespace quarnel {

namespace {

// Rounds half away from zero at n decimals: it scales |x| by 10^n, truncates, and adds one unit
// when the dropped fraction is at least 0.5, then restores the sign. For example, x = -2.5 and n =
// 0 give a = 2.5 and t = 2, so the result is -3.
double roundHalfAway(double x, long long n) {
    double scale = std::pow(10.0, static_cast<double>(n));
    double a = std::fabs(x) * scale;
    // If the scaled value is infinite or NaN, or at least 9e18, x is returned unchanged. At that
    // size a double has no fractional digits left to round.
    if (!std::isfinite(a) || a >= 9.0e18) return x;
    double t = std::trunc(a);
    double s = x < 0 ? -1.0 : 1.0;
    return a - t >= 0.5 ? s * (t + 1) / scale : s * t / scale;
}

// Raises x to an integer power by binary exponentiation on |n|, and takes the reciprocal for
// negative n. For example, x = 2 and n = -3 give e = 3, result 2 then 8, and a return of 1/8 =
// 0.125. An exponent of 0 returns 1.
double intPower(double x, long long n) {
    // |n| is formed as -(n+1)+1 in unsigned arithmetic, so the smallest long long does not
    // overflow when negated.
    unsigned long long e =
        n < 0 ? static_cast<unsigned long long>(-(n + 1)) + 1 : static_cast<unsigned long long>(n);
    double result = 1, base = x;
    while (e) {
        if (e & 1) result *= base;
        base *= base;
        e >>= 1;
    }
    return n < 0 ? 1 / result : result;
}

// Zero exponents give 1, even for x = 0, and a zero base with a positive exponent gives 0. Integer
// exponents within int range go to intPower. Other exponents use exp(y·log x), so a negative base
// then gives NaN, as std::log does for negative input.
double power(double x, double y) {
    if (y == 0) return 1;
    if (x == 0 && y > 0) return 0;
    if (y != std::trunc(y) || std::fabs(y) > 2147483647.0) return std::exp(y * std::log(x));
    return intPower(x, static_cast<long long>(y));
}

// Message prefixes for one single-operand function. OperandCheck appends the expression text after
// them.
struct DateMessages {
    Builtin fn;
    const char* unknown;
    const char* expected;
};

// #name stringizes the enum name, so the function name in both messages always matches the Builtin
// it is paired with.
#define QUARNEL_DATE_FN(name, type)                                                  \
    {                                                                                \
        Builtin::name, "Operand type unknown. Function \"" #name "\", expression ",  \
            "Operand of " type " type expected. Function \"" #name "\", expression " \
    }

// Listing a function here is what routes it through expect and oneOperand. A new single-operand
// function needs an entry here, a case in oneOperand and, unless it takes a date/time, a case in
// expectedKind.
const DateMessages kOneOperand[] = {
    QUARNEL_DATE_FN(INT, "numeric"),          QUARNEL_DATE_FN(FRAC, "numeric"),
    QUARNEL_DATE_FN(DATETOSTR, "date/time"),  QUARNEL_DATE_FN(DATETIMETOSTR, "date/time"),
    QUARNEL_DATE_FN(TIMETOSTR, "date/time"),  QUARNEL_DATE_FN(STRTODATE, "string"),
    QUARNEL_DATE_FN(STRTODATETIME, "string"), QUARNEL_DATE_FN(STRTOTIME, "string"),
    QUARNEL_DATE_FN(YEAR, "date/time"),       QUARNEL_DATE_FN(MONTH, "date/time"),
    QUARNEL_DATE_FN(DAY, "date/time"),        QUARNEL_DATE_FN(SYEAR, "date/time"),
    QUARNEL_DATE_FN(SMONTH, "date/time"),     QUARNEL_DATE_FN(SDAY, "date/time"),
    QUARNEL_DATE_FN(DTOS, "date/time"),       QUARNEL_DATE_FN(STOD, "string"),
};

#undef QUARNEL_DATE_FN

// Linear search of the table. nullptr means fn takes the other path in callNumberOrDateFunction.
const DateMessages* oneOperandMessages(Builtin fn) {
    for (const auto& m : kOneOperand)
        if (m.fn == fn) return &m;
    return nullptr;
}

// The kind each table entry expects. Anything not listed falls to DateTime, so it must agree with
// the type words given in kOneOperand.
VarKind expectedKind(Builtin fn) {
    switch (fn) {
        case Builtin::INT:
        case Builtin::FRAC:
            return VarKind::Number;
        case Builtin::STRTODATE:
        case Builtin::STRTODATETIME:
        case Builtin::STRTOTIME:
        case Builtin::STOD:
            return VarKind::String;
        default:
            return VarKind::DateTime;
    }
}

// Zero-pads to at least width digits without truncating: digits(7, 2) is "07", and digits(12345,
// 4) stays "12345".
std::string digits(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

// Called only after expect has confirmed the operand kind, so the accessors below read a value of
// the right kind.
EvalEntry oneOperand(Builtin fn, const EvalEntry& a, const BuiltinContext& ctx) {
    const EvalValues& v = ctx.values;
    const FormatSettings& fs = v.settings();
    switch (fn) {
        case Builtin::INT:
            // INT and FRAC truncate toward zero: for -2.7, INT gives -2 and FRAC gives about -0.7.
            return v.number(std::trunc(v.number(a)));
        case Builtin::FRAC: {
            double x = v.number(a);
            return v.number(x - std::trunc(x));
        }
        case Builtin::DATETOSTR:
            return v.string(dateToStr(v.dateTime(a), fs));
        case Builtin::DATETIMETOSTR:
            return v.string(dateTimeToStr(v.dateTime(a), fs));
        case Builtin::TIMETOSTR:
            return v.string(timeToStr(v.dateTime(a), fs));
        case Builtin::STRTODATE:
            return v.dateTime(strToDate(v.text(a), fs));
        case Builtin::STRTODATETIME:
            return v.dateTime(strToDateTime(v.text(a), fs));
        case Builtin::STRTOTIME:
            return v.dateTime(strToTime(v.text(a), fs));
        case Builtin::YEAR:
            return v.number(decodeDate(v.dateTime(a)).year);
        case Builtin::MONTH:
            return v.number(decodeDate(v.dateTime(a)).month);
        case Builtin::DAY:
            return v.number(decodeDate(v.dateTime(a)).day);
        case Builtin::SYEAR:
            return v.string(digits(decodeDate(v.dateTime(a)).year, 4));
        case Builtin::SMONTH:
            return v.string(digits(decodeDate(v.dateTime(a)).month, 2));
        case Builtin::SDAY:
            return v.string(digits(decodeDate(v.dateTime(a)).day, 2));
        case Builtin::DTOS: {
            DateParts d = decodeDate(v.dateTime(a));
            // Builds YYYYMMDD text: the year padded to four digits, then the month and day to two
            // each.
            return v.string(digits(d.year, 4) + digits(d.month, 2) + digits(d.day, 2));
        }
        // Only STOD reaches here, since every other table entry has its own case above. The length
        // check counts bytes, and fail does not return, so the three substr calls always have
        // eight bytes to cut as 4, 2 and 2.
        default: {  // STOD
            std::string s = v.text(a);
            if (s.size() != 8)
                OperandCheck(ctx).fail(
                    "Operand of string type YYYYMMDD expected. Function \"STOD\", expression ");
            return v.dateTime(encodeDate(static_cast<int>(strToInt(s.substr(0, 4))),
                                         static_cast<int>(strToInt(s.substr(4, 2))),
                                         static_cast<int>(strToInt(s.substr(6, 2)))));
        }
    }
}

}  // namespace

// Entries in kOneOperand are handled first. The rest go through the switch, and a false return
// tells the caller that fn belongs to another group.
bool callNumberOrDateFunction(Builtin fn, std::span<EvalEntry> args, const BuiltinContext& ctx,
                              EvalEntry& result) {
    OperandCheck check(ctx);
    const EvalValues& v = ctx.values;
    if (const DateMessages* m = oneOperandMessages(fn)) {
        check.expect(args[0], expectedKind(fn), m->unknown, m->expected);
        result = oneOperand(fn, args[0], ctx);
        return true;
    }
    switch (fn) {
        case Builtin::ROUND: {
            check.expect(
                args[0], VarKind::Number,
                "First operand type unknown. Functions \"ROUND\", expression ",
                "First operand of numeric type expected in function \"ROUND\", expression ");
            long long n = 0;
            if (args.size() > 1) {
                check.expect(args[1], VarKind::Number,
                             "Second operand type unknown. Function \"ROUND\", expression ",
                             "Second operand of numeric type expected in functions \"ROUND\", "
                             "expression ");
                // The digit count is optional and defaults to 0, which rounds to an integer.
                // Clamping it to ±300 keeps 10^n a finite, nonzero double inside roundHalfAway.
                n = std::clamp(v.integer(args[1]), -300LL, 300LL);
            }
            result = v.number(roundHalfAway(v.number(args[0]), n));
            return true;
        }
        case Builtin::POWER:
            check.expect(
                args[0], VarKind::Number,
                "First operand type unknown. Functions \"POWER\", expression ",
                "First operand of numeric type expected in function \"POWER\", expression ");
            check.expect(
                args[1], VarKind::Number,
                "Second operand type unknown. Function \"POWER\", expression ",
                "Second operand of numeric type expected in functions \"POWER\", expression ");
            result = v.number(power(v.number(args[0]), v.number(args[1])));
            return true;
        case Builtin::INTPOWER:
            check.expect(
                args[0], VarKind::Number,
                "First operand type unknown. Functions \"INTPOWER\", expression ",
                "First operand of numeric type expected in function \"INTPOWER\", expression ");
            check.expect(args[1], VarKind::Number,
                         "Second operand type unknown. Function \"INTPOWER\", expression ",
                         "Second operand of integer numeric type expected in functions "
                         "\"INTPOWER\", expression ");
            // Unlike POWER, the exponent is read through v.integer, so INTPOWER always takes the
            // exponentiation-by-squaring path.
            result = v.number(intPower(v.number(args[0]), v.integer(args[1])));
            return true;
        case Builtin::NOW:
            result = v.dateTime(now());
            return true;
        case Builtin::DATE:
            result = v.dateTime(today());
            return true;
        case Builtin::TIME:
            // TIME is the DateTime whose day count is NOW's minus DATE's, leaving only the part of
            // now beyond today's value.
            result = v.dateTime(DateTime(now().days - today().days));
            return true;
        // Not a number or date built-in; the caller tries its other groups.
        default:
            return false;
    }
}

}  // namespace quarnel
