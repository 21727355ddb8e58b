// Decimal records of doubles against the exact binary value's expansion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/decimal_digits.h"

namespace quarnel {
namespace {

// A double's exact expansion, which the C library prints digit for digit:
// the digits and the exponent as in 0.ddd x 10^exponent.
struct Expansion {
    std::string digits;
    int exponent = 0;
};

Expansion expand(double value) {
    char text[160];
    std::snprintf(text, sizeof text, "%.100e", std::fabs(value));
    Expansion e;
    const char* p = text;
    for (; *p != 'e'; ++p)
        if (*p != '.') e.digits += *p;
    e.exponent = std::atoi(p + 1) + 1;
    return e;
}

// The expansion rounded half away from zero.
std::pair<std::string, int> rounded(const Expansion& e, int precision, int decimals) {
    int exponent = e.exponent;
    int keep = decimals < 0 ? precision : std::min(precision, exponent + decimals);
    if (keep < 0) return {"", 0};
    std::string digits = "0" + e.digits.substr(0, static_cast<std::size_t>(keep) + 1);
    bool up = digits.back() >= '5';
    digits.pop_back();
    for (int i = keep; up && i >= 0; --i) {
        up = digits[i] == '9';
        digits[i] = up ? '0' : static_cast<char>(digits[i] + 1);
    }
    if (digits[0] == '0')  // no carry into the leading zero
        digits.erase(0, 1);
    else
        ++exponent;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return {digits, digits.empty() ? 0 : exponent};
}

// Short decimals (prices, running totals, measures) take a quicker road than
// the full expansion; every road must round the exact binary value alike.
TEST(DecimalDigits, RoundTheExactBinaryValueHalfAwayFromZero) {
    std::mt19937_64 random(20261213);
    std::vector<double> values = {0.001,
                                  1e-7,
                                  1e-15,
                                  9.9999999999999999e-5,
                                  0.125,
                                  2.675,
                                  1.005,
                                  0.5,
                                  0.05,
                                  -0.995,
                                  999999999999999.0,
                                  99999999999999.99,
                                  0.1 + 0.2,
                                  6849931500.37,
                                  1e15 - 0.5};
    double total = 0;
    for (int i = 0; i < 4000; ++i) {
        total += (i % 100000) * 1.37;
        std::uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        if (!std::isfinite(any)) any = 1.0 / (i + 3);
        values.insert(values.end(), {total, i * 0.01, -i * 0.125, i / 1000.0, i * 1e-9, any});
    }
    const std::pair<int, int> roundings[] = {{15, -1}, {15, 0}, {15, 2}, {6, 4},
                                             {18, 2},  {3, -1}, {2, 1}};
    for (double v : values) {
        Expansion exact = expand(v);
        for (auto [precision, decimals] : roundings) {
            DecimalDigits got = toDecimalDigits(v, precision, decimals);
            auto [digits, exponent] =
                v == 0 ? std::pair<std::string, int>{"", 0} : rounded(exact, precision, decimals);
            ASSERT_EQ(std::string(got.digits, got.count), digits)
                << v << " at " << precision << "/" << decimals;
            ASSERT_EQ(got.exponent, exponent) << v << " at " << precision << "/" << decimals;
            ASSERT_EQ(got.negative, std::signbit(v)) << v;
        }
    }
}

}  // namespace
}  // namespace quarnel
