// Float to text: general text, FloatToStrF's formats and FormatFloat patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/format.h"

namespace quarnel {
namespace {

// The two presets swap the separators: english uses '.' for decimals and ',' for thousands, and
// italian uses ',' and '.'.
const FormatSettings en = FormatSettings::english();
const FormatSettings it = FormatSettings::italian();

struct GeneralCase {
    double value;
    const char* text;
};

// Values print with at most 15 significant digits and switch to exponent form otherwise: 1e14 fits
// in 15 digits, while 1e15 needs 16 and becomes 1E15. Small values stay plain down to 0.0001, and
// 0.00001 becomes 1E-5. The exponent has no plus sign and no padding, and negative zero prints as
// "0".
TEST(FloatToStr, GeneralTextWithFifteenDigits) {
    const GeneralCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {100.0, "100"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {-1.25e21, "-1.25E21"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1.7976931348623157e308, "1.79769313486232E308"},
        {5e-324, "4.94065645841247E-324"},
        {0.1 + 0.2, "0.3"},
        {9.9999999999999999, "10"},
    };
    // Rounding to 15 digits hides binary noise: 0.1 + 0.2 is stored just above 0.3 and prints as
    // "0.3", and the literal 9.9999999999999999 is the double 10, which prints as "10".
    for (const GeneralCase& c : cases) EXPECT_EQ(floatToStr(c.value, en), c.text) << c.value;
}

TEST(FloatToStr, UsesDecimalSeparatorAndSpellsSpecialValues) {
    EXPECT_EQ(floatToStr(2.5, it), "2,5");
    EXPECT_EQ(floatToStr(1.5e-7, it), "1,5E-7");
    EXPECT_EQ(floatToStr(std::numeric_limits<double>::quiet_NaN(), en), "NAN");
    EXPECT_EQ(floatToStr(std::numeric_limits<double>::infinity(), en), "INF");
    // NaN and the infinities are spelled out as fixed words instead of digits.
    EXPECT_EQ(floatToStr(-std::numeric_limits<double>::infinity(), en), "-INF");
}

struct FormatCase {
    double value;
    FloatFormat format;
    // precision is the number of significant digits. digits is the number of decimals for Fixed,
    // Number and Currency, and the minimum exponent width for Exponent: with precision 2 and
    // digits 4, 1e100 gives "1.0E+0100".
    int precision, digits;
    const char* english;
    const char* italian;
};

TEST(FloatToStrF, FiveFormatsInBothPresets) {
    using F = FloatFormat;
    // Fixed rounds twice, first to precision significant digits and then to digits decimals. For
    // example, 1.23456789 with precision 3 becomes 1.23 and is then padded to 1.23000. The halfway
    // rule works on the stored binary value, so 1.005, which is stored just below, goes down to
    // 1.00. When a value rounds to zero, its minus sign is dropped.
    const FormatCase cases[] = {
        {1234.5678, F::Fixed, 15, 2, "1234.57", "1234,57"},
        {0.125, F::Fixed, 15, 2, "0.13", "0,13"},  // half away from zero on the exact value
        {-0.125, F::Fixed, 15, 2, "-0.13", "-0,13"},
        {2.675, F::Fixed, 15, 2, "2.67", "2,67"},  // 2.675 is 2.67499999... in binary
        {1.005, F::Fixed, 15, 2, "1.00", "1,00"},
        {2.5, F::Fixed, 15, 0, "3", "3"},
        {-0.001, F::Fixed, 15, 2, "0.00", "0,00"},  // no sign on a zero
        {1.23456789, F::Fixed, 3, 5, "1.23000", "1,23000"},
        {3.5, F::Fixed, 15, 2, "3.50", "3,50"},
        {1e20, F::Fixed, 15, 2, "1E20", "1E20"},  // more integer digits than the precision
        {1234567.891, F::Number, 15, 2, "1,234,567.89", "1.234.567,89"},
        {-999.999, F::Number, 15, 2, "-1,000.00", "-1.000,00"},
        {123, F::Number, 15, 0, "123", "123"},
        {1234.5, F::Exponent, 4, 2, "1.235E+03", "1,235E+03"},
        {-0.00012345, F::Exponent, 3, 0, "-1.23E-4", "-1,23E-4"},
        {0, F::Exponent, 3, 2, "0.00E+00", "0,00E+00"},
        {1e100, F::Exponent, 2, 4, "1.0E+0100", "1,0E+0100"},
        {1234.5, F::General, 3, 0, "1.23E3", "1,23E3"},
        {0.5, F::General, 15, 0, "0.5", "0,5"},
        {1234.56, F::Currency, 15, 2, "$1,234.56", "1.234,56 €"},
        {-1234.56, F::Currency, 15, 2, "-$1,234.56", "-1.234,56 €"},
        {0.004, F::Currency, 15, 2, "$0.00", "0,00 €"},
    };
    // Each row runs under both presets, so one case checks the separators and the currency layout
    // of each preset.
    for (const FormatCase& c : cases) {
        EXPECT_EQ(floatToStrF(c.value, c.format, c.precision, c.digits, en), c.english) << c.value;
        EXPECT_EQ(floatToStrF(c.value, c.format, c.precision, c.digits, it), c.italian) << c.value;
    }
}

TEST(FloatToStrF, NegativeCurrencyLayouts) {
    // The arrays follow the layout indexes, so negCurrencyFormat 3 must give the symbol, then the
    // number, then a trailing minus. The english preset supplies "$".
    const char* expected[16] = {"($1.50)", "-$1.50",  "$-1.50",   "$1.50-",  "(1.50$)", "-1.50$",
                                "1.50-$",  "1.50$-",  "-1.50 $",  "-$ 1.50", "1.50 $-", "$ 1.50-",
                                "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
    // The shared en preset is copied here so that changing the layouts cannot affect other tests.
    FormatSettings fs = en;
    for (int layout = 0; layout < 16; ++layout) {
        fs.negCurrencyFormat = layout;
        EXPECT_EQ(floatToStrF(-1.5, FloatFormat::Currency, 15, 2, fs), expected[layout]) << layout;
    }
    const char* positive[4] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
    // negCurrencyFormat is still 15 from the previous loop; positive values must ignore it and
    // follow currencyFormat alone.
    for (int layout = 0; layout < 4; ++layout) {
        fs.currencyFormat = layout;
        EXPECT_EQ(floatToStrF(1.5, FloatFormat::Currency, 15, 2, fs), positive[layout]) << layout;
    }
}

struct PatternCase {
    const char* pattern;
    double value;
    const char* english;
    const char* italian;
};

TEST(FormatFloat, Patterns) {
    // '0' always prints a digit, while '#' prints one only when it is significant, so "#" on zero
    // is empty. A ',' before the point turns on grouping, and quoted text is copied as it is.
    // Other characters such as '-' and '%' are placed among the digits: "00-00" on 1234 gives
    // "12-34", and '%' does not scale 12.5.
    const PatternCase cases[] = {
        {"0.00", 3.14159, "3.14", "3,14"},
        {"0.00", 0.005, "0.01", "0,01"},
        {"0.00", -0.001, "0.00", "0,00"},
        {"#.##", 0.5, ".5", ",5"},
        {"#", 0, "", ""},
        {"0", 0, "0", "0"},
        {"0", 2.5, "3", "3"},
        {"0", -2.5, "-3", "-3"},
        {"#,##0.00", 1234567.891, "1,234,567.89", "1.234.567,89"},
        {"#,##0", 999, "999", "999"},
        {"#,##0", 1000, "1,000", "1.000"},
        {",0", 1234567, "1,234,567", "1.234.567"},
        {"000", 7, "007", "007"},
        {"00-00", 1234, "12-34", "12-34"},
        {"0", 12345, "12345", "12345"},
        {"0.0##", 1.5, "1.5", "1,5"},
        {"0.0##", 1.23456, "1.235", "1,235"},
        {"0.###", 2, "2", "2"},
        {"'$'#,##0.00", 1234.5, "$1,234.50", "$1.234,50"},
        {"\"x=\"0;\"neg \"0", -4, "neg 4", "neg 4"},
        {"0.00;(0.00)", -12.345, "(12.35)", "(12,35)"},
        {"0.00;(0.00);'zero'", 0, "zero", "zero"},
        {"0.00;(0.00);'zero'", 0.0001, "zero", "zero"},
        {"0.00;;'zero'", -1.5, "-1.50", "-1,50"},
        {"0.00E+00", 1234.5, "1.23E+03", "1,23E+03"},
        {"0.00E+00", 0.00012, "1.20E-04", "1,20E-04"},
        {"0.00e-00", 1234.5, "1.23e03", "1,23e03"},
        {"00.0E+0", 1234.5, "12.3E+2", "12,3E+2"},
        {"0.0E+0", 0, "0.0E+0", "0,0E+0"},
        {"", 1.5, "1.5", "1,5"},
        {"0.00 %", 12.5, "12.50 %", "12,50 %"},
        {"0", 1e20, "1E20", "1E20"},
    };
    // ';' splits the pattern into positive, negative and zero sections. The negative section
    // prints the value without its sign, and an empty negative section falls back to the first
    // section with a minus. The zero section is used when the value rounds to zero, as 0.0001 does
    // at two decimals. "E+" always prints the exponent sign, while "e-" prints only a minus. An
    // empty pattern behaves like floatToStr.
    for (const PatternCase& c : cases) {
        EXPECT_EQ(formatFloat(c.pattern, c.value, en), c.english) << c.pattern << " " << c.value;
        EXPECT_EQ(formatFloat(c.pattern, c.value, it), c.italian) << c.pattern << " " << c.value;
    }
}

TEST(IntToStr, FullRange) {
    EXPECT_EQ(intToStr(0), "0");
    EXPECT_EQ(intToStr(-42), "-42");
    // The lowest long long is the one value whose magnitude has no positive long long to hold it,
    // so it checks the edge of the range.
    EXPECT_EQ(intToStr(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

}  // namespace
}  // namespace quarnel
