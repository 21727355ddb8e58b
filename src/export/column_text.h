// How a dataset column becomes export text: its width in characters by field
// kind, and the text and typed value of a cell.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "core/dataset.h"
#include "export/export_row.h"
#include "export/export_settings.h"

namespace quarnel {

inline constexpr std::string_view kUnknownText = "** UNKNOWN **";
inline constexpr std::string_view kBinaryText = "** BINARY **";
inline constexpr std::string_view kNullText = "** NULL **";

// Blob, graphic, OLE, typed binary, ADT and array fields.
bool isExportBinaryKind(FieldKind kind);
// Width of a column of the kind, as the plain-text layout and truncation use it.
int exportColumnWidth(FieldKind kind, int size, const TdxExportSettings& settings);
// The texts of the date values a column met last: dates repeat (a few hundred
// days in a million rows), and finding a text costs far less than formatting
// it. One per column, as the text depends on the column's display format.
class DateTextCache {
public:
    const std::string* find(double days) const {
        const Entry& entry = entries_[slot(days)];
        return entry.days == days ? &entry.text : nullptr;
    }
    void store(double days, const std::string& text) {
        Entry& entry = entries_[slot(days)];
        entry.days = days;
        entry.text.assign(text);
    }

private:
    static std::size_t slot(double days) {
        // Whole days fall into slots of their own; times are mixed in by a hash.
        auto whole = static_cast<std::int64_t>(days);
        double fraction = days - static_cast<double>(whole);
        auto mixed = static_cast<std::uint64_t>(whole) ^
                     static_cast<std::uint64_t>(static_cast<std::int64_t>(fraction * 86400000.0)) *
                         0x9E3779B97F4A7C15u;
        return static_cast<std::size_t>(mixed % kSize);
    }
    static constexpr std::size_t kSize = 512;
    struct Entry {
        double days = std::numeric_limits<double>::quiet_NaN();  // never equal: empty
        std::string text;
    };
    std::array<Entry, kSize> entries_;
};

// A written column as readExportCell reads it: what depends on the field's
// kind is decided once per run rather than once per cell.
struct ExportCellSource {
    explicit ExportCellSource(Field& source);
    enum class Reading : std::uint8_t { Unknown, Binary, Boolean, RawText, Date, Display };
    Field* field;
    Reading reading;
    CellKind typed;                        // the typed form of a display text
    std::unique_ptr<DateTextCache> dates;  // date kinds only
};

// The cell text and typed value of the column at the dataset's current record;
// numbers and dates read as under locale, or as the dataset shows them when null.
// Without numberTexts a number's text is left empty.
void readExportCell(ExportCellSource& source, const TdxExportSettings& settings,
                    const FormatSettings* locale, bool numberTexts, std::string& text,
                    CellData& cell);

}  // namespace quarnel
