// Column widths and cell texts of dataset fields.
#include "export/column_text.h"

#include <algorithm>

#include "core/field_kind_traits.h"
#include "core/format.h"
#include "export/cell_text.h"

namespace quarnel {
namespace {

// Picks the typed form a displayed cell is given. Boolean, binary and unknown kinds map to Text
// here, but readExportCell settles those by their reading before it looks at this value.
CellKind typedKind(FieldKind kind) {
    switch (kind) {
        case FieldKind::Smallint:
        case FieldKind::Integer:
        case FieldKind::Word:
        case FieldKind::LargeInt:
        case FieldKind::AutoInc:
        case FieldKind::Float:
        case FieldKind::Currency:
        case FieldKind::BCD:
        case FieldKind::FmtBCD:
            return CellKind::Number;
        case FieldKind::Date:
            return CellKind::Date;
        case FieldKind::Time:
            return CellKind::Time;
        case FieldKind::DateTime:
        case FieldKind::TimeStamp:
            return CellKind::DateTime;
        default:
            return CellKind::Text;
    }
}

int sampleWidth(const std::string& pattern, const FormatSettings& locale) {
    // The sample is built once per process, and its day, month, hour, minute and second all take
    // two digits. A format that drops leading zeros therefore still yields its widest text. Month
    // and day names follow the locale passed in.
    static const DateTime sample = encodeDateTime({1999, 12, 12}, {12, 12, 12, 12});
    return textWidth(formatDateTime(pattern, sample, locale));
}

}  // namespace

// Seven kinds count as binary. Their cells are never read, only replaced by kBinaryText.
bool isExportBinaryKind(FieldKind kind) {
    switch (kind) {
        case FieldKind::Blob:
        case FieldKind::Graphic:
        case FieldKind::ParadoxOle:
        case FieldKind::DBaseOle:
        case FieldKind::TypedBinary:
        case FieldKind::ADT:
        case FieldKind::Array:
            return true;
        default:
            return false;
    }
}

int exportColumnWidth(FieldKind kind, int size, const TdxExportSettings& settings) {
    // These widths are the lengths of the fixed texts: 13 for "** UNKNOWN **" and 12 for "**
    // BINARY **".
    if (kind == FieldKind::Unknown) return static_cast<int>(kUnknownText.size());
    if (isExportBinaryKind(kind)) return static_cast<int>(kBinaryText.size());
    switch (kind) {
        case FieldKind::Date:
            return sampleWidth(settings.DateFormat, settings.Locale);
        case FieldKind::Time:
            return sampleWidth(settings.TimeFormat, settings.Locale);
        case FieldKind::DateTime:
            return sampleWidth(settings.DateTimeFormat, settings.Locale);
        // A Boolean column is as wide as the longer of its two texts; with "Yes" and "No" that is
        // 3.
        case FieldKind::Boolean:
            return std::max(textWidth(settings.Messages.TrueText),
                            textWidth(settings.Messages.FalseText));
        default:
            break;
    }
    // The traits are tested in this order, so a kind with both flags gets 15. A kind with neither
    // flag gets width 0.
    if (fieldKindTraits(kind).exportsFifteenWide) return 15;
    if (fieldKindTraits(kind).exportsRawText) return size;
    return 0;
}

namespace {

// The order of the tests decides a kind that matches several of them: unknown, then binary, then
// Boolean, raw text and date, with Display for everything else.
ExportCellSource::Reading readingOf(FieldKind kind) {
    using Reading = ExportCellSource::Reading;
    if (kind == FieldKind::Unknown) return Reading::Unknown;
    if (isExportBinaryKind(kind)) return Reading::Binary;
    if (kind == FieldKind::Boolean) return Reading::Boolean;
    if (fieldKindTraits(kind).exportsRawText) return Reading::RawText;
    return isDateKind(kind) ? Reading::Date : Reading::Display;
}

}  // namespace

ExportCellSource::ExportCellSource(Field& source)
    : field(&source),
      reading(readingOf(source.kind())),
      typed(typedKind(source.kind())),
      dates(reading == Reading::Date ? std::make_unique<DateTextCache>() : nullptr) {}

void readExportCell(ExportCellSource& source, const TdxExportSettings& settings,
                    const FormatSettings* locale, bool numberTexts, std::string& text,
                    CellData& cell) {
    using Reading = ExportCellSource::Reading;
    Field& field = *source.field;
    // Cells are reused from row to row, so the number is reset first. Otherwise a text, null or
    // binary cell would carry the previous row's value.
    cell.number = 0.0;
    if (source.reading == Reading::Unknown) {
        text.assign(kUnknownText);
        cell.kind = CellKind::Text;
    } else if (source.reading == Reading::Binary) {
        text.assign(kBinaryText);
        cell.kind = CellKind::Binary;
    } else if (field.isNull()) {
        text.assign(kNullText);
        cell.kind = CellKind::Null;
    } else if (source.reading == Reading::Boolean) {
        bool flag = field.asBoolean();
        text.assign(flag ? settings.Messages.TrueText : settings.Messages.FalseText);
        cell.kind = CellKind::Boolean;
        cell.number = flag ? 1.0 : 0.0;
    } else if (source.reading == Reading::RawText) {
        text = field.asString();
        cell.kind = CellKind::Text;
    } else if (source.reading == Reading::Date && field.value().kind() == ValueKind::DateTime) {
        // Only values held as dates: a text kept in a date column shows as it is.
        cell.kind = source.typed;
        // The day count is the cache key, fraction of day included. Kind and number are set before
        // the lookup, so the early return below leaves a complete cell.
        cell.number = field.asDateTime().days;
        if (const std::string* known = source.dates->find(cell.number)) {
            text.assign(*known);
            return;
        }
        // On a miss the text is formatted and then stored, overwriting whatever date shared the
        // slot. The key holds only the value because the locale and display format stay fixed for
        // the run.
        text = locale ? field.displayTextIn(*locale) : field.displayText();
        source.dates->store(cell.number, text);
    } else if (source.typed == CellKind::Number && !numberTexts) {
        text.clear();
        cell.kind = CellKind::Number;
        cell.number = field.asFloat();
    } else {
        // A date-column value that is not held as a DateTime also lands here. Its text is shown as
        // is, while its kind is still the column's typed Date form.
        text = locale ? field.displayTextIn(*locale) : field.displayText();
        cell.kind = source.typed;
        if (cell.kind == CellKind::Number)
            cell.number = field.asFloat();
        else if (cell.kind != CellKind::Text)
            cell.number = field.asDateTime().days;
    }
}

}  // namespace quarnel
