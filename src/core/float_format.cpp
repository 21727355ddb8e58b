// The platform's float-to-text routines: general text, FloatToStrF's five
// formats with the currency layouts, and FormatFloat patterns.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/decimal_digits.h"
#include "core/format.h"

namespace quarnel {

namespace {

// Returns true when it wrote NaN or an infinity, so the caller can return at once. A finite value
// writes nothing.
bool appendSpecial(std::string& out, const DecimalDigits& d) {
    switch (d.special) {
        case DecimalDigits::Special::NaN:
            out += "NAN";
            return true;
        case DecimalDigits::Special::PosInf:
            out += "INF";
            return true;
        case DecimalDigits::Special::NegInf:
            out += "-INF";
            return true;
        case DecimalDigits::Special::None:
            return false;
    }
    return false;
}

// Writes the sign, then the magnitude padded with leading zeros to minDigits. Example: exponent -5
// with minDigits 2 gives "-05"; 7 with alwaysSign and minDigits 0 gives "+7".
void appendExponent(std::string& out, int exponent, bool alwaysSign, int minDigits) {
    if (exponent < 0) {
        out += '-';
    } else if (alwaysSign) {
        out += '+';
    }
    char buffer[8];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, std::abs(exponent)).ptr;
    for (int n = static_cast<int>(end - buffer); n < minDigits; ++n) out += '0';
    out.append(buffer, end);
}

// d.ddd followed by E and the exponent; `mantissaDigits` pads with zeros.
void appendScientific(std::string& out, const DecimalDigits& d, int mantissaDigits, bool alwaysSign,
                      int exponentDigits, const FormatSettings& fs) {
    // The digits mean 0.d1d2... x 10^exponent. Putting one digit before the point therefore prints
    // exponent - 1: digits "123" with exponent 3 (that is, 123) give "1.23E" then 2. Zero prints
    // "0" with exponent 0.
    out += d.count > 0 ? d.digits[0] : '0';
    int shown = std::max(mantissaDigits, d.count);
    if (shown > 1) {
        out += fs.decimalSeparator;
        for (int i = 1; i < shown; ++i) out += i < d.count ? d.digits[i] : '0';
    }
    out += 'E';
    appendExponent(out, d.count > 0 ? d.exponent - 1 : 0, alwaysSign, exponentDigits);
}

// Integer part with optional grouping, then `decimals` fraction digits.
void appendFixed(std::string& out, const DecimalDigits& d, int decimals, bool grouped,
                 const FormatSettings& fs) {
    // digitAt gives '0' outside the stored digits, so both the integer part and the decimals pad
    // with zeros. Example: digits "1234567" with exponent 7, grouped, write '1' and a separator at
    // position 6, the same at position 3, and give "1,234,567". A value below 1 writes a single
    // '0' before the point.
    if (d.exponent <= 0) {
        out += '0';
    } else {
        for (int p = d.exponent - 1; p >= 0; --p) {
            out += d.digitAt(p);
            if (grouped && p > 0 && p % 3 == 0) out += fs.thousandSeparator;
        }
    }
    if (decimals > 0) {
        out += fs.decimalSeparator;
        for (int p = -1; p >= -decimals; --p) out += d.digitAt(p);
    }
}

// Goes scientific when the integer digits exceed the precision or the value is below 0.0001.
// 0.0001 is 0.1 x 10^-3 and stays fixed; 0.00001 has exponent -4 and goes scientific. The fixed
// form shows exactly the stored fraction digits, so "15" with exponent 1 prints "1.5". Zero prints
// "0" with no sign.
std::string generalText(const DecimalDigits& d, int precision, int exponentDigits,
                        const FormatSettings& fs) {
    std::string out;
    if (appendSpecial(out, d)) return out;
    if (d.isZero()) return "0";
    if (d.negative) out += '-';
    if (d.exponent > precision || d.exponent < -3) {
        appendScientific(out, d, 1, false, exponentDigits, fs);
        return out;
    }
    int fraction = std::max(0, d.count - d.exponent);
    appendFixed(out, d, fraction, false, fs);
    return out;
}

// amount carries no sign; the layout places the sign and the symbol. Positive layouts 1 to 3 have
// their own cases, and any other number puts the symbol first. Negative layouts 0 and 2 to 15 have
// their own cases; any other number, 1 included, gives "-", the symbol, then the amount.
void appendCurrency(std::string& out, const std::string& amount, bool negative,
                    const FormatSettings& fs) {
    const std::string& cur = fs.currencyString;
    if (!negative) {
        switch (fs.currencyFormat) {
            case 1:
                out += amount + cur;
                return;
            case 2:
                out += cur + " " + amount;
                return;
            case 3:
                out += amount + " " + cur;
                return;
            default:
                out += cur + amount;
                return;
        }
    }
    switch (fs.negCurrencyFormat) {
        case 0:
            out += "(" + cur + amount + ")";
            return;
        case 2:
            out += cur + "-" + amount;
            return;
        case 3:
            out += cur + amount + "-";
            return;
        case 4:
            out += "(" + amount + cur + ")";
            return;
        case 5:
            out += "-" + amount + cur;
            return;
        case 6:
            out += amount + "-" + cur;
            return;
        case 7:
            out += amount + cur + "-";
            return;
        case 8:
            out += "-" + amount + " " + cur;
            return;
        case 9:
            out += "-" + cur + " " + amount;
            return;
        case 10:
            out += amount + " " + cur + "-";
            return;
        case 11:
            out += cur + " " + amount + "-";
            return;
        case 12:
            out += cur + " -" + amount;
            return;
        case 13:
            out += amount + "- " + cur;
            return;
        case 14:
            out += "(" + cur + " " + amount + ")";
            return;
        case 15:
            out += "(" + amount + " " + cur + ")";
            return;
        default:
            out += "-" + cur + amount;
            return;
    }
}

}  // namespace

// 24 bytes hold any long long, which is at most 20 characters with its sign.
std::string intToStr(long long value) {
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// Other values get 15 significant digits in the general layout, with no minimum number of exponent
// digits.
std::string floatToStr(double value, const FormatSettings& fs) {
    // Whole numbers of up to 15 digits are by far the most common case.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        if (value == 0) return "0";
        return intToStr(static_cast<long long>(value));
    }
    return generalText(toDecimalDigits(value, 15), 15, 0, fs);
}

// For General, digits is the minimum exponent width (0 to 4). For Exponent, the mantissa is padded
// to precision digits and the exponent is always signed. For Fixed, Number and Currency, digits is
// the count of decimals (0 to 18) that the value is rounded to before layout; only Number and
// Currency group thousands.
std::string floatToStrF(double value, FloatFormat format, int precision, int digits,
                        const FormatSettings& fs) {
    precision = std::clamp(precision, 1, 18);
    if (format == FloatFormat::General)
        return generalText(toDecimalDigits(value, precision), precision, std::clamp(digits, 0, 4),
                           fs);
    std::string out;
    if (format == FloatFormat::Exponent) {
        DecimalDigits d = toDecimalDigits(value, precision);
        if (appendSpecial(out, d)) return out;
        if (d.negative && !d.isZero()) out += '-';
        appendScientific(out, d, precision, true, std::clamp(digits, 0, 4), fs);
        return out;
    }
    digits = std::clamp(digits, 0, 18);
    DecimalDigits d = toDecimalDigits(value, precision, digits);
    if (appendSpecial(out, d)) return out;
    // Too many integer digits for the precision: the general form.
    if (d.exponent > precision) return generalText(d, precision, 0, fs);
    // A value that rounds to zero, such as -0.001 with two decimals, prints with no minus sign.
    bool negative = d.negative && !d.isZero();
    if (format == FloatFormat::Currency) {
        std::string amount;
        appendFixed(amount, d, digits, true, fs);
        appendCurrency(out, amount, negative, fs);
        return out;
    }
    if (negative) out += '-';
    appendFixed(out, d, digits, format == FloatFormat::Number, fs);
    return out;
}

}  // namespace quarnel
