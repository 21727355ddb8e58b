// Field readings shared by every dataset built on stored cells.
#include "core/cell_conversion.h"

#include <cmath>

#include "core/error.h"
#include "core/format.h"

namespace quarnel {

namespace {

// Built once on first use; numbers turned into plain text with these settings read the same in
// every locale.
const FormatSettings& plainNumbers() {
    static const FormatSettings settings = FormatSettings::c();
    return settings;
}

// The field kind chooses the form: date only, time only, or both for any other kind.
std::string dateTimeText(DateTime when, FieldKind kind, const FormatSettings& fs) {
    if (kind == FieldKind::Date) return dateToStr(when, fs);
    if (kind == FieldKind::Time) return timeToStr(when, fs);
    return dateTimeToStr(when, fs);
}

// Whitespace-only text counts as empty, as does the empty string.
bool isEmptyText(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

// Unknown and Null both leave the default cell. Booleans are stored as integer 1 or 0, and
// date-times by their day count in number. None of the cases here sets StoredKind::Integer.
StoredCell cellOf(const Value& value) {
    StoredCell cell;
    switch (value.kind()) {
        case ValueKind::Unknown:
        case ValueKind::Null:
            break;
        case ValueKind::String:
            cell.kind = StoredKind::Text;
            cell.data = value.text();
            break;
        case ValueKind::Number:
            cell.kind = StoredKind::Number;
            cell.number = value.number();
            break;
        case ValueKind::Boolean:
            cell.kind = StoredKind::Boolean;
            cell.integer = value.boolean() ? 1 : 0;
            break;
        case ValueKind::DateTime:
            cell.kind = StoredKind::DateTime;
            cell.number = value.dateTime().days;
            break;
        case ValueKind::Bytes:
            cell.kind = StoredKind::Bytes;
            cell.data = value.bytes().data;
            break;
    }
    return cell;
}

// The reverse of cellOf. The return after the switch covers a kind outside the listed enumerators.
Value cellValue(const StoredCell& cell) {
    switch (cell.kind) {
        case StoredKind::Null:
            return Value::null();
        case StoredKind::Text:
            return Value(std::string(cell.data));
        case StoredKind::Number:
            return Value(cell.number);
        case StoredKind::Integer:
            return Value(cell.integer);
        case StoredKind::Boolean:
            return Value(cell.integer != 0);
        case StoredKind::DateTime:
            return Value(DateTime(cell.number));
        case StoredKind::Bytes:
            return Value(Bytes{std::string(cell.data)});
    }
    return Value::null();
}

// Numbers use the C settings whatever fs says, booleans the fixed words True and False; only
// date-times follow fs. Byte cells come back as their raw bytes.
std::string cellAsString(const StoredCell& cell, FieldKind kind, const FormatSettings& fs) {
    switch (cell.kind) {
        case StoredKind::Null:
            return {};
        case StoredKind::Text:
        case StoredKind::Bytes:
            return std::string(cell.data);
        case StoredKind::Number:
            return floatToStr(cell.number, plainNumbers());
        case StoredKind::Integer:
            return intToStr(cell.integer);
        case StoredKind::Boolean:
            return cell.integer ? "True" : "False";
        case StoredKind::DateTime:
            return dateTimeText(DateTime(cell.number), kind, fs);
    }
    return {};
}

// Null comes first, then the field kind: a binary field shows a placeholder whatever the cell
// holds. For numbers a display format wins, then Currency, then the stored form. An Integer cell
// holding 5 in a Currency field goes through floatToStrF with fs.currencyDecimals, not intToStr.
std::string cellDisplayText(const StoredCell& cell, FieldKind kind, std::string_view displayFormat,
                            const FormatSettings& fs) {
    if (cell.kind == StoredKind::Null) return {};
    if (isBinaryKind(kind)) return kind == FieldKind::Graphic ? "(GRAPHIC)" : "(BLOB)";
    switch (cell.kind) {
        case StoredKind::Number:
        case StoredKind::Integer: {
            double number =
                cell.kind == StoredKind::Number ? cell.number : static_cast<double>(cell.integer);
            if (!displayFormat.empty()) return formatFloat(displayFormat, number, fs);
            // Money has one form, however the database stored the amount.
            if (kind == FieldKind::Currency)
                return floatToStrF(number, FloatFormat::Currency, 15, fs.currencyDecimals, fs);
            if (cell.kind == StoredKind::Integer) return intToStr(cell.integer);
            return floatToStr(number, fs);
        }
        case StoredKind::DateTime:
            if (!displayFormat.empty())
                return formatDateTime(displayFormat, DateTime(cell.number), fs);
            return dateTimeText(DateTime(cell.number), kind, fs);
        // Text, bytes and booleans have no display form of their own and read as in cellAsString.
        default:
            return cellAsString(cell, kind, fs);
    }
}

long long cellAsInteger(const StoredCell& cell, const FormatSettings& fs) {
    switch (cell.kind) {
        case StoredKind::Null:
            return 0;
        case StoredKind::Integer:
        case StoredKind::Boolean:
            return cell.integer;
        case StoredKind::Number:
        case StoredKind::DateTime: {
            // nearbyint follows the current rounding mode, which by default rounds halves to even:
            // 2.5 gives 2 and 3.5 gives 4.
            double rounded = std::nearbyint(cell.number);
            // The negated comparison also rejects NaN, for which every comparison is false; 9.2e18
            // lies just below the long long limit, so the cast that follows stays in range.
            if (!(std::fabs(rounded) < 9.2e18))
                throw ConvertError("'" + floatToStr(cell.number, fs) +
                                   "' is not a valid integer value");
            return static_cast<long long>(rounded);
        }
        case StoredKind::Text:
        case StoredKind::Bytes:
            return strToInt(cell.data);
    }
    return 0;
}

double cellAsFloat(const StoredCell& cell, const FormatSettings& fs) {
    switch (cell.kind) {
        case StoredKind::Null:
            return 0.0;
        case StoredKind::Integer:
        case StoredKind::Boolean:
            return static_cast<double>(cell.integer);
        case StoredKind::Number:
        case StoredKind::DateTime:
            return cell.number;
        case StoredKind::Text:
        case StoredKind::Bytes:
            return strToFloat(cell.data, fs);
    }
    return 0.0;
}

bool cellAsBoolean(const StoredCell& cell) {
    switch (cell.kind) {
        case StoredKind::Null:
            return false;
        case StoredKind::Integer:
        case StoredKind::Boolean:
            return cell.integer != 0;
        case StoredKind::Number:
        case StoredKind::DateTime:
            return cell.number != 0.0;
        case StoredKind::Text:
        case StoredKind::Bytes: {
            // The platform's string fields read Y, T and 1 as true.
            char first = cell.data.empty() ? '\0' : cell.data.front();
            return first == 'Y' || first == 'y' || first == 'T' || first == 't' || first == '1';
        }
    }
    return false;
}

DateTime cellAsDateTime(const StoredCell& cell, const FormatSettings& fs) {
    switch (cell.kind) {
        case StoredKind::Null:
            return DateTime();
        case StoredKind::Integer:
        case StoredKind::Boolean:
            // An integer becomes a DateTime of that many days.
            return DateTime(static_cast<double>(cell.integer));
        case StoredKind::Number:
        case StoredKind::DateTime:
            return DateTime(cell.number);
        case StoredKind::Text:
        case StoredKind::Bytes:
            return strToDateTime(cell.data, fs);
    }
    return DateTime();
}

// Values that are not text pass through unchanged, except Unknown, which becomes null. Blank text
// in a numeric, date or boolean field becomes null: "  " for an integer field gives null, "42"
// gives 42. Non-blank text in a Boolean field falls through and stays text.
Value coerceToKind(const Value& value, FieldKind kind, const FormatSettings& fs) {
    if (value.kind() != ValueKind::String) return value.isUnknown() ? Value::null() : value;
    const std::string& text = value.text();
    bool numeric = isIntegerKind(kind) || isFloatKind(kind);
    if ((numeric || isDateKind(kind) || kind == FieldKind::Boolean) && isEmptyText(text))
        return Value::null();
    if (isIntegerKind(kind)) return Value(strToInt(text));
    if (isFloatKind(kind)) return Value(strToFloat(text, fs));
    if (kind == FieldKind::Date) return Value(strToDate(text, fs));
    if (kind == FieldKind::Time) return Value(strToTime(text, fs));
    // Date and Time are checked first, so this covers any other date kind.
    if (isDateKind(kind)) return Value(strToDateTime(text, fs));
    return value;
}

}  // namespace quarnel
