// Report variables and their stored forms.
#include "report/variables.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/error.h"
#include "core/format.h"
#include "report/base_report.h"
#include "report/report_errors.h"
#include "report/text_util.h"

namespace quarnel {

namespace {

// substr stops at the end of the text, so a short text yields fewer digits for strToInt.
int digitsAt(std::string_view text, std::size_t from, std::size_t count) {
    return static_cast<int>(strToInt(text.substr(from, count)));
}

}  // namespace

// Built once, on first call, from the C settings with "." and ",".
const FormatSettings& dotFormatSettings() {
    static const FormatSettings fs = [] {
        FormatSettings s = FormatSettings::c();
        s.decimalSeparator = ".";
        s.thousandSeparator = ",";
        return s;
    }();
    return fs;
}

// The name runs up to the first '='; a line without '=' is all name. For "A=B=C" the name is "A"
// and the value is "B=C".
std::string_view TRwVarList::lineName(std::string_view line) {
    auto eq = line.find('=');
    return eq == std::string_view::npos ? line : line.substr(0, eq);
}

std::string_view TRwVarList::lineValue(std::string_view line) {
    auto eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

// Writes a pending total's text after the "name=" already held, then clears the flag. Both at()
// overloads go through here, so readers always see the whole line.
TRwVarList::Line& TRwVarList::settled(Line& line) {
    if (line.numberPending) {
        line.text += storeNumber(line.number);
        line.numberPending = false;
    }
    return line;
}

// The search is linear and case-blind, and the first match wins when names repeat. Positions count
// from 1.
int TRwVarList::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (sameText(lineName(lines_[i].text), name)) return static_cast<int>(i) + 1;
    }
    return 0;
}

void TRwVarList::assignLines(const std::vector<std::string>& lines) {
    lines_.clear();
    for (const auto& line : lines) lines_.push_back({line, VarKind::Unknown});
}

// Writes little-endian 32-bit values: the count, then kind - 1 for each line, with String as 0 and
// DateTime as 3, and -1 for Unknown. Two lines of kinds String and Unknown give 02 00 00 00, 00 00
// 00 00, FF FF FF FF.
std::string TRwVarList::saveKinds() const {
    std::string out;
    auto put = [&out](std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    };
    put(count());
    for (const auto& line : lines_) {
        int k = static_cast<int>(line.kind);
        put(k >= 1 && k <= 4 ? k - 1 : -1);
    }
    return out;
}

void TRwVarList::loadKinds(std::string_view data) {
    auto get = [&data](std::size_t at) {
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
        return static_cast<std::int32_t>(u);
    };
    // Data shorter than one count is ignored, and every kind stays as it is.
    if (data.size() < 4) return;
    std::int32_t n = get(0);
    // Stops at the stored count, the line count or the last whole code, whichever comes first.
    // Lines past that point keep their kind, and codes outside 0..3 become Unknown.
    for (std::int32_t i = 0;
         i < n && i < count() && 4 + 4 * static_cast<std::size_t>(i + 1) <= data.size(); ++i) {
        std::int32_t code = get(4 + 4 * i);
        lines_[i].kind = code >= 0 && code <= 3 ? static_cast<VarKind>(code + 1) : VarKind::Unknown;
    }
}

std::string storeNumber(double value) {
    // Dot settings keep the stored text the same under any locale.
    return floatToStr(value, dotFormatSettings());
}

std::string storeInteger(long long value) {
    return intToStr(value);
}

std::string storeBoolean(bool value, const VarTexts& texts) {
    // When both texts are equal, the fixed "True" and "False" are used so the two values stay
    // distinct.
    if (texts.trueValue == texts.falseValue) return value ? "True" : "False";
    return value ? texts.trueValue : texts.falseValue;
}

std::string storeDate(DateTime value) {
    DateParts d = decodeDate(value);
    char buf[32];
    // The stored form is {YYYY-MM-DD}, whose digits readStoredDate reads at offsets 1, 6 and 9.
    std::snprintf(buf, sizeof buf, "{%04d-%02d-%02d}", d.year, d.month, d.day);
    return buf;
}

std::string storeDateTime(DateTime value) {
    DateParts d = decodeDate(value);
    TimeParts t = decodeTime(value);
    char buf[64];
    // The stored form is {YYYY-MM-DD,hh:mm:ss:zzz}, 25 characters long with ',' at offset 11,
    // which is the shape readStoredDateTime looks for.
    std::snprintf(buf, sizeof buf, "{%04d-%02d-%02d,%02d:%02d:%02d:%03d}", d.year, d.month, d.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return buf;
}

namespace {

// A stored number in its usual form (digits, '-', '.', an exponent) under a
// decimal separator that cannot be mistaken for part of a number reads the
// same straight from the text; anything else takes the settings' way.
bool readPlainNumber(std::string_view text, const FormatSettings& fs, double& out) {
    const std::string& point = fs.decimalSeparator;
    // A separator that starts with a digit, a sign or 'e' could blend into the number, so such
    // separators take the slow path.
    if (text.empty() || point.empty() || isAsciiDigit(point[0]) ||
        std::string_view("+-eE").find(point[0]) != std::string_view::npos)
        return false;
    for (char c : text)
        if (!isAsciiDigit(c) && c != '.' && c != '-' && c != 'e' && c != 'E' && c != '+')
            return false;
    // The whole text must be consumed, so "1.5e3" reads as 1500, while "1,5" fails at the
    // character check and falls back.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

namespace {

// The number a total's stored text (its 15 significant digits) reads back
// as, found without writing the text; false when that is not sure.
bool storedReading(double value, double& reading) {
    // Every power up to 1e22 is exact in a double.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double magnitude = std::fabs(value);
    reading = value;
    // +0 reads back as itself; -0 reports that its reading is not sure, so its text gets written.
    if (magnitude == 0) return !std::signbit(value);
    // A short decimal m / 10^k (m below 10^15) is written with those digits
    // at most, and that text reads back as the same double.
    for (int k = 0; k < 16; ++k) {
        // For 0.25: k = 0 gives m = 0, k = 1 gives 2.5, which rounds to 2 and fails, and k = 2
        // gives 25/100, which is exact, so the value is its own reading.
        double scaled = magnitude * kPowers[k];
        if (scaled >= 1e15) break;
        double m = std::nearbyint(scaled);
        if (m >= 1 && m / kPowers[k] == magnitude) return true;
    }
    // Otherwise scale to 15 whole digits: the text holds m, the nearest whole
    // number, when the value stands clearly away from a tie (the product errs
    // by less than 0.12), and reads back as m / 10^k rounded once.
    if (!(magnitude >= 1e-7 && magnitude < 1e15)) return false;
    // k puts the leading digit in the 10^14 place. For 0.1 + 0.2, log10 is about -0.52, so k = 15,
    // the scaled value is about 3.0000000000000004e14, m = 3e14, and the reading becomes 0.3.
    int k = 14 - static_cast<int>(std::floor(std::log10(magnitude)));
    if (k < 0 || k > 22) return false;
    double scaled = magnitude * kPowers[k];
    // Values with 15 leading digits very near 1e14 or 1e15 are refused, as rounding there could
    // change the digit count.
    if (scaled < 1.000001e14 || scaled > 9.99999e14) return false;
    double m = std::nearbyint(scaled);
    // A scaled value more than 0.25 from its whole number is too near a tie to be sure of.
    if (std::fabs(scaled - m) > 0.25) return false;
    reading = std::copysign(m / kPowers[k], value);
    return true;
}

}  // namespace

double readStoredNumber(std::string_view text, const FormatSettings& fs) {
    double plain = 0;
    // The fast path comes first. Otherwise an empty text reads as 0, the first '.' becomes the
    // local separator, and strToFloat under fs does the reading.
    if (readPlainNumber(trimmed(text), fs, plain)) return plain;
    std::string t(trimmed(text));
    if (t.empty()) t = "0";
    auto dot = t.find('.');
    if (dot != std::string::npos) t.replace(dot, 1, fs.decimalSeparator);
    return strToFloat(t, fs);
}

long long readStoredInteger(std::string_view text) {
    std::string t(trimmed(text));
    // Blank text reads as 0.
    if (t.empty()) t = "0";
    return strToInt(t);
}

bool readStoredBoolean(std::string_view text, const VarTexts& texts) {
    // Anything other than trueValue or an ASCII case-blind "TRUE" reads false; the text is not
    // trimmed first.
    if (text == texts.trueValue) return true;
    return asciiUpper(text) == "TRUE";
}

DateTime readStoredDate(std::string_view text) {
    // A text shorter than 12 characters throws. A longer one is read at the fixed positions of
    // storeDate's layout, brackets unchecked.
    if (text.size() < 12) throw Error(std::string(text) + " is not a valid date value");
    return encodeDate(digitsAt(text, 1, 4), digitsAt(text, 6, 2), digitsAt(text, 9, 2));
}

DateTime readStoredDateTime(std::string_view text) {
    if (text.size() < 12) throw Error(std::string(text) + " is not a valid datetime value");
    DateParts d{digitsAt(text, 1, 4), digitsAt(text, 6, 2), digitsAt(text, 9, 2)};
    TimeParts t;
    // Only the full 25-character form carries a time; shorter forms keep a default TimeParts.
    if (text.size() == 25 && text[11] == ',') {
        t = {digitsAt(text, 12, 2), digitsAt(text, 15, 2), digitsAt(text, 18, 2),
             digitsAt(text, 21, 3)};
    }
    return encodeDateTime(d, t);
}

std::string storedToText(std::string_view text, VarKind kind, const FormatSettings& fs) {
    // Numbers only swap their first '.' for the local separator.
    if (kind == VarKind::Number) {
        std::string t(text);
        auto dot = t.find('.');
        if (dot != std::string::npos) t.replace(dot, 1, fs.decimalSeparator);
        return t;
    }
    // A DateTime text with ',' at offset 11 is shown as a date and time, and any other one longer
    // than 11 characters as a date. Texts of other kinds are returned unchanged.
    if (kind == VarKind::DateTime && text.size() > 11) {
        if (text[11] == ',') return dateTimeToStr(readStoredDateTime(text), fs);
        return dateToStr(readStoredDate(text), fs);
    }
    return std::string(text);
}

// --- TRwReportVariable ---

TRwReportVariable::TRwReportVariable(TRwBaseReport* report, std::string name)
    : report_(report), name_(std::move(name)), standalone_(report == nullptr) {}

void TRwReportVariable::setStandalone(bool standalone) {
    // Switching either way drops the own text and kind; setting the current mode again changes
    // nothing.
    if (standalone == standalone_) return;
    standalone_ = standalone;
    ownText_.clear();
    ownKind_ = VarKind::Unknown;
}

const VarTexts& TRwReportVariable::texts() const {
    static const VarTexts defaults;
    // A handle without a report uses the default texts: "True", "False" and English settings.
    return report_ ? report_->varTexts() : defaults;
}

int TRwReportVariable::lineIndex(const char* operation) const {
    int index = report_->VarIndex(name_);
    // Throws EIOError naming the operation when no line has the name; otherwise returns the
    // position, counted from 1.
    if (index == 0)
        throw EIOError(std::string(operation) + ": report variable not found: " + name_);
    return index;
}

bool TRwReportVariable::exists() const {
    return standalone_ || report_->VarIndex(name_) > 0;
}

std::string TRwReportVariable::storedText() const {
    if (standalone_) return ownText_;
    // at() writes out any pending total first, so the text read here is complete.
    return std::string(TRwVarList::lineValue(report_->VarList.at(lineIndex("Get variable")).text));
}

VarKind TRwReportVariable::Kind() const {
    if (standalone_) return ownKind_;
    // Reading the kind also settles a pending total, through at().
    return report_->VarList.at(lineIndex("Get variable")).kind;
}

void TRwReportVariable::setKind(VarKind kind) {
    if (standalone_) {
        ownKind_ = kind;
        return;
    }
    report_->VarList.at(lineIndex("Set variable")).kind = kind;
}

void TRwReportVariable::setStored(std::string text, VarKind kind) {
    if (standalone_) {
        ownText_ = std::move(text);
        ownKind_ = kind;
        return;
    }
    auto& line = report_->VarList.at(lineIndex("Set variable"));
    // The line is rewritten with the handle's own spelling of the name, which may differ in case
    // from the line it replaced.
    line.text = name_ + "=" + text;
    line.kind = kind;
}

std::string TRwReportVariable::AsString() const {
    if (standalone_) return storedToText(ownText_, ownKind_, texts().settings);
    const auto& line = report_->VarList.at(lineIndex("Get variable"));
    return storedToText(TRwVarList::lineValue(line.text), line.kind, texts().settings);
}

void TRwReportVariable::setAsString(std::string value) {
    setStored(std::move(value), VarKind::String);
}

double TRwReportVariable::AsFloat() const {
    return readStoredNumber(storedText(), texts().settings);
}

void TRwReportVariable::setAsFloat(double value) {
    setStored(storeNumber(value), VarKind::Number);
}

void TRwReportVariable::addToFloat(double delta) {
    if (standalone_) {
        setAsFloat(AsFloat() + delta);
        return;
    }
    // rawAt leaves any pending number unwritten, so it can be added to directly without parsing
    // text.
    auto& line = report_->VarList.rawAt(lineIndex("Get variable"));
    double value = (line.numberPending
                        ? line.number
                        : readStoredNumber(TRwVarList::lineValue(line.text), texts().settings)) +
                   delta;
    // Rewritten in place: the line keeps its buffer from record to record.
    line.text.assign(name_);
    line.text += '=';
    // The kind becomes Number whatever it was before.
    line.kind = VarKind::Number;
    // The total goes through its stored text at every step (rounded to 15
    // digits); when the number that text reads back as is known without it,
    // writing the text can wait until the line is read.
    line.numberPending = storedReading(value, line.number);
    // When the reading is not sure, the text is written now, and the next step parses it back.
    if (!line.numberPending) line.text += storeNumber(value);
}

long long TRwReportVariable::AsInt64() const {
    return readStoredInteger(storedText());
}

void TRwReportVariable::setAsInt64(long long value) {
    // Integers are stored with the Number kind, so the line reads back through AsFloat as well.
    setStored(storeInteger(value), VarKind::Number);
}

DateTime TRwReportVariable::AsDate() const {
    return readStoredDate(storedText());
}

void TRwReportVariable::setAsDate(DateTime value) {
    setStored(storeDate(value), VarKind::DateTime);
}

DateTime TRwReportVariable::AsDateTime() const {
    return readStoredDateTime(storedText());
}

void TRwReportVariable::setAsDateTime(DateTime value) {
    setStored(storeDateTime(value), VarKind::DateTime);
}

bool TRwReportVariable::AsBoolean() const {
    return readStoredBoolean(storedText(), texts());
}

void TRwReportVariable::setAsBoolean(bool value) {
    // The stored text comes from the report's true and false texts, which readStoredBoolean
    // matches on reading.
    setStored(storeBoolean(value, texts()), VarKind::Boolean);
}

}  // namespace quarnel
