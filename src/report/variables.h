// Report variables: the NAME=VALUE lines of a report with their value kinds,
// the stored text forms of numbers, booleans and dates, and the handle
// (TRwReportVariable) through which the engine and functions read and write one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "core/format_settings.h"

namespace quarnel {

enum class VarKind : std::uint8_t {
    Unknown = 0,
    String = 1,
    Number = 2,
    Boolean = 3,
    DateTime = 4
};

// An ordered list of NAME=VALUE lines, each with its value kind.
class TRwVarList {
public:
    struct Line {
        std::string text;
        VarKind kind = VarKind::Unknown;  // Unknown: the line has no kind object
        // A total kept as the number its stored text reads back as, until
        // the line is read: "name=" is in text already.
        bool numberPending = false;
        double number = 0;
    };

    int count() const { return static_cast<int>(lines_.size()); }
    void clear() { lines_.clear(); }
    // Positions count from 1.
    const Line& at(int position) const { return settled(lines_.at(position - 1)); }
    Line& at(int position) { return settled(lines_.at(position - 1)); }
    // The line as it stands, a pending number not yet written.
    Line& rawAt(int position) { return lines_.at(position - 1); }
    void add(std::string text, VarKind kind) { lines_.push_back({std::move(text), kind}); }
    void remove(int position) { lines_.erase(lines_.begin() + (position - 1)); }
    // The first line whose name equals name without regard to case; 0 when none.
    int indexOf(std::string_view name) const;
    // Assigning copies the lines only; kinds of the copy are unknown.
    void assignLines(const std::vector<std::string>& lines);

    // The persisted kinds ("VarDataTypes"): a 32-bit count, then one code per line.
    std::string saveKinds() const;
    void loadKinds(std::string_view data);

    static std::string_view lineName(std::string_view line);
    static std::string_view lineValue(std::string_view line);

private:
    static Line& settled(Line& line);

    // Mutable: reading a line writes its pending number first.
    mutable std::vector<Line> lines_;
};

// What a variable's stored text needs from its report.
struct VarTexts {
    std::string trueValue = "True";
    std::string falseValue = "False";
    FormatSettings settings = FormatSettings::english();
};

// Settings that read and write numbers with "." whatever the locale.
const FormatSettings& dotFormatSettings();

// Stored forms.
std::string storeNumber(double value);
std::string storeInteger(long long value);
std::string storeBoolean(bool value, const VarTexts& texts);
std::string storeDate(DateTime value);
std::string storeDateTime(DateTime value);
// Readings of a stored text (ConvertError or Error on bad text).
double readStoredNumber(std::string_view text, const FormatSettings& fs);
long long readStoredInteger(std::string_view text);
bool readStoredBoolean(std::string_view text, const VarTexts& texts);
DateTime readStoredDate(std::string_view text);
DateTime readStoredDateTime(std::string_view text);
// The display text of a stored value of the given kind.
std::string storedToText(std::string_view text, VarKind kind, const FormatSettings& fs);

class TRwBaseReport;

// A handle on one report variable: bound to a report's VarList line of its
// name, or standalone with its own value (function arguments and results).
class TRwReportVariable {
public:
    TRwReportVariable() = default;  // standalone
    TRwReportVariable(TRwBaseReport* report, std::string name);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    TRwBaseReport* report() const { return report_; }
    bool standalone() const { return standalone_; }
    void setStandalone(bool standalone);
    // A bound handle whose line exists (standalone handles always exist).
    bool exists() const;

    std::string AsString() const;
    void setAsString(std::string value);
    double AsFloat() const;
    void setAsFloat(double value);
    // setAsFloat(AsFloat() + delta) with one look-up of the line: totals do
    // this once per record.
    void addToFloat(double delta);
    long long AsInt64() const;
    void setAsInt64(long long value);
    DateTime AsDate() const;
    void setAsDate(DateTime value);
    DateTime AsDateTime() const;
    void setAsDateTime(DateTime value);
    bool AsBoolean() const;
    void setAsBoolean(bool value);
    VarKind Kind() const;
    void setKind(VarKind kind);

    // The stored text as it stands.
    std::string storedText() const;
    // Store a text of a kind as it stands.
    void setStored(std::string text, VarKind kind);

private:
    const VarTexts& texts() const;
    int lineIndex(const char* operation) const;

    TRwBaseReport* report_ = nullptr;
    std::string name_;
    bool standalone_ = true;
    std::string ownText_;
    VarKind ownKind_ = VarKind::Unknown;
};

}  // namespace quarnel
