// FormatFloat: the pattern language of 0 # . , E+ E- e+ e-, up to three
// sections (positive; negative; zero) and quoted literals.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/decimal_digits.h"
#include "core/format.h"

namespace quarnel {

namespace {

// Larger than any placeholder count, so the first '0' always lowers it through std::min. A section
// without a '0' gets a negative difference in forcedInteger, which clamps to zero.
constexpr int kNone = 1 << 20;

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

// Index just past the literal opened by the quote at `at`.
std::size_t skipQuoted(std::string_view text, std::size_t at) {
    // The same quote character opens and closes a literal. An unclosed literal runs to the end of
    // the text.
    std::size_t close = text.find(text[at], at + 1);
    return close == std::string_view::npos ? text.size() : close + 1;
}

// Semicolons inside quoted literals do not split. Sections past the third are dropped, and empty
// sections keep their place, so "0;;z" gives "0", "" and "z".
std::vector<std::string_view> splitSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    for (std::size_t i = 0; i < pattern.size();) {
        if (isQuote(pattern[i])) {
            i = skipQuoted(pattern, i);
        } else if (pattern[i] == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    sections.push_back(pattern.substr(start));
    if (sections.size() > 3) sections.resize(3);
    return sections;
}

// An E or e with no sign after it is plain text.
bool startsExponent(std::string_view s, std::size_t i) {
    return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// All indexes count placeholders (0 and #) only, not characters. Example: "#,##0.00" has six
// placeholders, decimalIndex 4, firstZero 3 and lastZero 6. That gives 2 decimals, 1 forced
// integer digit and 2 forced fraction digits.
struct SectionLayout {
    int placeholders = 0;
    int decimalIndex = -1;
    int firstZero = kNone;
    int lastZero = 0;  // one past the last '0'
    bool thousands = false;
    bool scientific = false;
    int exponentDigits = 0;

    int decimals() const { return std::max(0, placeholders - decimalIndex); }
    int forcedInteger() const { return std::max(0, decimalIndex - firstZero); }
    int forcedFraction() const { return std::max(0, lastZero - decimalIndex); }
};

// Scanning stops at the exponent, and up to four zeros after its sign count as exponent digits.
// Only the first point counts, and a comma anywhere turns grouping on.
SectionLayout scanSection(std::string_view s) {
    SectionLayout layout;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (isQuote(c)) {
            // Minus one because the loop's ++i then lands just past the literal.
            i = skipQuoted(s, i) - 1;
        } else if (c == '0' || c == '#') {
            if (c == '0') {
                layout.firstZero = std::min(layout.firstZero, layout.placeholders);
                layout.lastZero = layout.placeholders + 1;
            }
            ++layout.placeholders;
        } else if (c == '.') {
            if (layout.decimalIndex < 0) layout.decimalIndex = layout.placeholders;
        } else if (c == ',') {
            layout.thousands = true;
        } else if (startsExponent(s, i)) {
            layout.scientific = true;
            for (i += 2; i < s.size() && s[i] == '0' && layout.exponentDigits < 4; ++i)
                ++layout.exponentDigits;
            break;
        }
    }
    // A section with no point makes every placeholder an integer placeholder.
    if (layout.decimalIndex < 0) layout.decimalIndex = layout.placeholders;
    return layout;
}

// In scientific form the value is rounded to as many significant digits as there are placeholders,
// at least one. Otherwise it gets up to 15 significant digits, rounded to the section's decimals.
DecimalDigits digitsFor(double magnitude, const SectionLayout& layout) {
    if (layout.scientific) return toDecimalDigits(magnitude, std::max(1, layout.placeholders));
    return toDecimalDigits(magnitude, 15, layout.decimals());
}

// Writes one section for a non-negative value whose digits are `d`.
class SectionWriter {
public:
    // In scientific form the point is moved so that exactly decimalIndex digits stand before it,
    // and shownExponent_ carries the shift. Example: "0.00E+00" on 1234.5 rounds to "123" with
    // exponent 4; decimalIndex 1 gives shownExponent_ 3 and exponent 1, written as "1.23E+03".
    SectionWriter(std::string& out, const SectionLayout& layout, DecimalDigits d,
                  const FormatSettings& fs)
        : out_(out), layout_(layout), d_(d), fs_(fs) {
        if (layout.scientific) {
            shownExponent_ = d_.isZero() ? 0 : d_.exponent - layout.decimalIndex;
            if (!d_.isZero()) d_.exponent = layout.decimalIndex;
        }
        integerDigits_ = std::max(0, d_.exponent);
        fractionDigits_ = std::max(0, d_.count - d_.exponent);
    }

    // A second pass over the section. Placeholders consume digits in order, a comma writes nothing
    // (emitInteger places the separators), only the first point counts, and other characters are
    // copied. The separator appears only if there are fraction digits or forced zeros, so 5 under
    // "#.##" prints "5".
    void write(std::string_view s) {
        bool pointSeen = false;
        bool exponentWritten = false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (isQuote(c)) {
                std::size_t close = std::min(s.find(c, i + 1), s.size());
                out_.append(s.substr(i + 1, close - i - 1));
                i = close;
            } else if ((c == '0' || c == '#') && !exponentWritten) {
                placeholder();
            } else if (c == '.') {
                if (pointSeen) continue;
                pointSeen = true;
                flushInteger();
                if (fractionDigits_ > 0 || layout_.forcedFraction() > 0)
                    out_ += fs_.decimalSeparator;
            } else if (c == ',') {
                continue;
            } else if (layout_.scientific && !exponentWritten && startsExponent(s, i)) {
                exponentWritten = true;
                flushInteger();
                out_ += c;
                // A minus is always written for a negative exponent; a plus only when the pattern
                // says E+ or e+.
                if (shownExponent_ < 0 || s[i + 1] == '+') out_ += shownExponent_ < 0 ? '-' : '+';
                std::string digits = intToStr(std::abs(shownExponent_));
                for (int n = static_cast<int>(digits.size()); n < layout_.exponentDigits; ++n)
                    out_ += '0';
                out_ += digits;
                // Skips the sign and the exponent zeros the scan already counted.
                i += 1 + static_cast<std::size_t>(layout_.exponentDigits);
            } else {
                out_ += c;
            }
        }
    }

private:
    // Puts a separator after each digit whose position is a positive multiple of three, so 1234
    // comes out as "1", ",", "234".
    void emitInteger(int position) {
        out_ += d_.digitAt(position);
        if (layout_.thousands && position > 0 && position % 3 == 0) out_ += fs_.thousandSeparator;
    }

    // The integer digits that no placeholder stands for come out all at once.
    void flushInteger() {
        // Runs only when no placeholder came before the point: ".00" with 12.5 prints "12" at the
        // point, then "50".
        if (integerDone_ || placeholderIndex_ > 0) return;
        integerDone_ = true;
        for (int p = integerDigits_ - 1; p >= 0; --p) emitInteger(p);
    }

    // position is 0 for units and -1 for tenths. The leftmost integer placeholder also writes
    // every higher digit that no placeholder stands for, so "00" with 12345 prints "12345".
    // Integer positions past the digits print '0' only inside the forced zeros: "000" with 5 gives
    // "005", "##" with 5 gives "5". Fraction positions print the stored digit, or a forced '0'.
    void placeholder() {
        int position = layout_.decimalIndex - placeholderIndex_ - 1;
        if (position >= 0) {
            if (placeholderIndex_ == 0) {
                integerDone_ = true;
                for (int p = integerDigits_ - 1; p > position; --p) emitInteger(p);
            }
            if (position < integerDigits_) {
                emitInteger(position);
            } else if (position < layout_.forcedInteger()) {
                out_ += '0';
                if (layout_.thousands && position > 0 && position % 3 == 0)
                    out_ += fs_.thousandSeparator;
            }
        } else {
            flushInteger();
            int index = -position;
            if (index <= fractionDigits_) {
                out_ += d_.digitAt(position);
            } else if (index <= layout_.forcedFraction()) {
                out_ += '0';
            }
        }
        ++placeholderIndex_;
    }

    std::string& out_;
    // layout_ and fs_ are references and must outlive the writer; formatFloat uses it as a
    // temporary within one statement.
    const SectionLayout& layout_;
    // Held by value because the constructor may rewrite its exponent.
    DecimalDigits d_;
    const FormatSettings& fs_;
    int shownExponent_ = 0;
    int integerDigits_ = 0;
    int fractionDigits_ = 0;
    int placeholderIndex_ = 0;
    bool integerDone_ = false;
};

}  // namespace

std::string formatFloat(std::string_view pattern, double value, const FormatSettings& fs) {
    // NaN, infinities and an empty pattern fall back to the general text.
    if (pattern.empty() || std::isnan(value) || std::isinf(value)) return floatToStr(value, fs);
    std::vector<std::string_view> sections = splitSections(pattern);
    double magnitude = std::fabs(value);

    std::string_view section = sections[0];
    SectionLayout layout = scanSection(section);
    // The first section decides the rounding, so the choice of section follows the rounded value.
    DecimalDigits d = digitsFor(magnitude, layout);
    bool negative = value < 0 && !d.isZero();
    // Example: "0.0;;'zero'" with 0.01 rounds to zero under the first section and prints "zero".
    if (d.isZero() && sections.size() >= 3 && !sections[2].empty()) {
        section = sections[2];
        layout = scanSection(section);
        // The zero section formats zero itself, not the small value that rounded to it.
        d = digitsFor(0.0, layout);
    } else if (negative && sections.size() >= 2 && !sections[1].empty()) {
        section = sections[1];
        layout = scanSection(section);
        d = digitsFor(magnitude, layout);
        // The negative section gets no minus sign added; any sign must come from its own text.
        negative = false;
    }
    // Reached, for instance, by a positive value under ";x", whose first section is empty.
    if (section.empty()) return floatToStr(value, fs);
    // Beyond eighteen integer digits the pattern cannot place them.
    if (!layout.scientific && d.exponent > 18) return floatToStr(value, fs);

    std::string out;
    if (negative) out += '-';
    SectionWriter(out, layout, d, fs).write(section);
    return out;
}

}  // namespace quarnel
