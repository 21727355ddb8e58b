// Decimal expansion of doubles with the platform's rounding. The common case
// reads 17 correctly rounded digits; a possible tie, or more precision than
// 17 digits carry, reads the exact expansion instead.
#include "core/decimal_digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quarnel {

namespace {

// Fills digits (no point) and returns the exponent of the first digit as in
// d.ddd x 10^e.
int scientificDigits(double magnitude, int significant, char* out) {
    char buffer[96];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                              std::chars_format::scientific, significant - 1)
                    .ptr;
    int n = 0;
    const char* p = buffer;
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') out[n++] = *p;
    int exponent = 0;
    if (p < end) std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    return exponent;
}

// Most numbers in data are short decimals (amounts, totals, measures). When
// some m / 10^k with m below 10^15 reads back as exactly this double, m is the
// double rounded to any count of 15 digits or fewer that keeps all of m: the
// double lies within half a unit in its last place of m / 10^k, less than half
// a unit in the 15th digit, so no other rounding or tie is possible. Returns
// the digit count of m (0 when no such m exists) and fills digits and exponent.
int shortDecimal(double magnitude, char* digits, int& exponent) {
    constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr double kLimit = 1e15;
    for (int k = 0; k < 16; ++k) {
        double scaled = magnitude * kPowers[k];
        if (scaled >= kLimit) return 0;
        double m = static_cast<double>(static_cast<long long>(scaled + 0.5));
        if (m < 1 || m / kPowers[k] != magnitude) continue;
        char buffer[24];
        char* end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(m)).ptr;
        int length = static_cast<int>(end - buffer);
        exponent = length - k;
        while (length > 0 && buffer[length - 1] == '0') --length;
        std::copy(buffer, buffer + length, digits);
        return length;
    }
    return 0;
}

bool looksLikeTie(const char* tail, int length) {
    if (length <= 0 || tail[0] != '5') return false;
    return std::all_of(tail + 1, tail + length, [](char c) { return c == '0'; });
}

}  // namespace

DecimalDigits toDecimalDigits(double value, int precision, int decimals) {
    DecimalDigits result;
    if (std::isnan(value)) {
        result.special = DecimalDigits::Special::NaN;
        return result;
    }
    if (std::isinf(value)) {
        result.special =
            value > 0 ? DecimalDigits::Special::PosInf : DecimalDigits::Special::NegInf;
        return result;
    }
    result.negative = std::signbit(value);
    double magnitude = std::fabs(value);
    if (magnitude == 0.0) return result;
    precision = std::clamp(precision, 1, 18);

    constexpr int kFast = 17, kExact = 60;
    char digits[kExact + 4];
    if (precision <= 15 || decimals >= 0) {
        int shortExponent = 0;
        int length = shortDecimal(magnitude, digits, shortExponent);
        int keep = decimals < 0 ? precision : std::min(precision, shortExponent + decimals);
        if (length > 0 && length <= keep && keep <= 15) {
            result.exponent = shortExponent;
            result.count = length;
            std::copy(digits, digits + length, result.digits);
            return result;
        }
    }
    int length = kFast;
    int exponent = scientificDigits(magnitude, kFast, digits) + 1;
    int keep = decimals < 0 ? precision : std::min(precision, exponent + decimals);
    if (keep >= kFast - 1 || (keep >= 0 && looksLikeTie(digits + keep, length - keep))) {
        length = kExact;
        exponent = scientificDigits(magnitude, kExact, digits) + 1;
        keep = decimals < 0 ? precision : std::min(precision, exponent + decimals);
    }
    if (keep < 0) return DecimalDigits{.negative = result.negative};

    bool roundUp = keep < length && digits[keep] >= '5';
    int count = keep;
    if (roundUp) {
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {  // 999 became 1000, or nothing was kept and the half rounds up
            digits[0] = '1';
            count = 1;
            ++exponent;
        }
    }
    while (count > 0 && digits[count - 1] == '0') --count;
    result.exponent = count > 0 ? exponent : 0;
    result.count = count;
    std::copy(digits, digits + count, result.digits);
    return result;
}

}  // namespace quarnel
