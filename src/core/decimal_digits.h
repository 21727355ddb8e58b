// A double as the platform's decimal record: sign, significant digits and the
// position of the decimal point, rounded half away from zero on the exact
// binary value.
#pragma once

namespace quarnel {

struct DecimalDigits {
    enum class Special { None, NaN, PosInf, NegInf };
    Special special = Special::None;
    bool negative = false;
    // value = 0.d1d2d3... x 10^exponent; no digits for zero.
    int exponent = 0;
    int count = 0;
    char digits[20] = {};

    bool isZero() const { return special == Special::None && count == 0; }
    // The digit at decimal position p (0 = units, -1 = tenths, 2 = hundreds), '0' outside.
    char digitAt(int position) const {
        int index = exponent - 1 - position;
        return index >= 0 && index < count ? digits[index] : '0';
    }
};

// At most `precision` significant digits (1..18) and at most `decimals` digits
// after the point (a negative count: no limit); trailing zeros dropped.
DecimalDigits toDecimalDigits(double value, int precision, int decimals = -1);

}  // namespace quarnel
