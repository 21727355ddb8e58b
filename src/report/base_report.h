// The report component's base classes: published settings, report variables,
// the dataset alias lookup, the user-defined function list, opening a
// finished document and making fresh output names.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datetime.h"
#include "core/format_settings.h"
#include "report/variables.h"

namespace quarnel {

class TRwUDFList;

enum TRwRTFOption : std::uint8_t {
    eoGraphicsWmfCompatible,
    eoGraphicsBinary,
    eoClearMissedFields,
    eoDotAsColon,
    eoNumericFormatClearZero,
    eoKeepFrtfPar,
};

// A set of TRwRTFOption stored as a bit mask, bit 0 first.
class TRwRTFOptions {
public:
    constexpr TRwRTFOptions() = default;
    constexpr TRwRTFOptions(std::initializer_list<TRwRTFOption> options) {
        for (auto option : options) bits_ |= bit(option);
    }
    constexpr bool has(TRwRTFOption option) const { return (bits_ & bit(option)) != 0; }
    constexpr void include(TRwRTFOption option) { bits_ |= bit(option); }
    constexpr void exclude(TRwRTFOption option) { bits_ &= ~bit(option); }
    constexpr std::uint8_t bits() const { return bits_; }
    friend constexpr bool operator==(TRwRTFOptions, TRwRTFOptions) = default;

    // "eoGraphicsBinary" and so on; false for an unknown name.
    static bool optionByName(std::string_view name, TRwRTFOption& out);
    static const char* optionName(TRwRTFOption option);

private:
    static constexpr std::uint8_t bit(TRwRTFOption option) {
        return static_cast<std::uint8_t>(1u << option);
    }
    std::uint8_t bits_ = 0;
};

struct TRwColor {
    std::uint8_t red = 0, green = 0, blue = 0;
    std::uint32_t value() const { return red + green * 256u + blue * 65536u; }
};

class TRwBaseReport {
public:
    static constexpr int Version = 307;

    TRwBaseReport();
    virtual ~TRwBaseReport();
    TRwBaseReport(const TRwBaseReport&) = delete;
    TRwBaseReport& operator=(const TRwBaseReport&) = delete;

    // Published settings.
    std::function<void()> OnFinished;
    std::string InFile;
    std::string OutFile;
    TRwVarList VarList;

    const std::string& TrueValue() const { return texts_.trueValue; }
    void setTrueValue(std::string value) { texts_.trueValue = std::move(value); }
    const std::string& FalseValue() const { return texts_.falseValue; }
    void setFalseValue(std::string value) { texts_.falseValue = std::move(value); }
    // The locale the engine formats and parses with.
    const FormatSettings& formatSettings() const { return texts_.settings; }
    void setFormatSettings(FormatSettings settings) { texts_.settings = std::move(settings); }
    const VarTexts& varTexts() const { return texts_; }

    TRwUDFList* UDFList() const { return udfList_; }
    void setUDFList(TRwUDFList* list);
    int version() const { return Version; }

    // Variables (positions count from 1).
    void ClearVars();
    void AddVar(std::string_view name, std::string_view text);
    void AddNumVar(std::string_view name, double value);
    void AddDateVar(std::string_view name, bool dateOnly, DateTime value);
    int VarIndex(std::string_view name) const { return VarList.indexOf(name); }
    TRwReportVariable& VarByName(std::string_view name);
    VarKind VarKindAt(int position) const { return VarList.at(position).kind; }
    std::string VarValueAt(int position) const;
    static bool IsZeroText(std::string_view text);
    std::string DateText(std::string_view storedDate) const;

    // The dataset position of an alias; -1 when none.
    virtual int AliasIndex(std::string_view alias) const;
    // Asks the shell to open the file; above 32 means success.
    virtual int OpenDocument(const std::string& fileName, int showCommand);

    bool executing() const { return executing_; }

protected:
    void setExecuting(bool executing) { executing_ = executing; }
    // Filled by each run: upper-cased dataset names and their positions.
    void setAliases(std::vector<std::pair<std::string, int>> aliases, bool oneLetter);

private:
    friend class TRwUDFList;
    void listDestroyed() { udfList_ = nullptr; }

    VarTexts texts_;
    TRwUDFList* udfList_ = nullptr;
    TRwReportVariable shared_;
    std::vector<std::pair<std::string, int>> aliases_;
    bool oneLetter_ = false;
    bool executing_ = false;
};

class TRwBaseRTFReport : public TRwBaseReport {
public:
    TRwBaseRTFReport();

    std::uint8_t Charset = 1;
    std::uint16_t Lang = 0;
    TRwRTFOptions Options{eoGraphicsBinary, eoDotAsColon};

    const std::array<TRwColor, 16>& palette() const { return palette_; }

    // A fresh, unlikely-to-exist file name: folder + prefix + hex digits + ".doc".
    virtual std::string CreateFileName(const std::string& folder, const std::string& prefix);
    virtual std::string CreateFileName(const std::string& folder, const std::string& prefix,
                                       const std::string& extension);

private:
    std::array<TRwColor, 16> palette_;
};

// The shell's result reasons for a failed open.
std::string openFailureReason(int code);

}  // namespace quarnel
