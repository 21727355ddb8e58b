// Readings of evaluation-stack entries.
#include "report/eval_entry.h"

#include "core/format.h"
#include "report/base_report.h"
#include "report/text_util.h"

namespace quarnel {

// Checks run in this order: text, then integer or float, then boolean, then date; any other field
// kind yields Unknown.
VarKind fieldVarKind(FieldKind kind) {
    if (isTextKind(kind)) return VarKind::String;
    // Exact numerics (BCD) count as numbers: sums over money columns must work.
    if (isIntegerKind(kind) || isFloatKind(kind)) return VarKind::Number;
    if (kind == FieldKind::Boolean) return VarKind::Boolean;
    if (isDateKind(kind)) return VarKind::DateTime;
    return VarKind::Unknown;
}

EvalValues::EvalValues(TRwBaseReport& report) : report_(report) {}

const FormatSettings& EvalValues::settings() const {
    return report_.formatSettings();
}

const VarTexts& EvalValues::texts() const {
    return report_.varTexts();
}

// A reference is looked up by name on each call, so it reflects the variable's current value.
// Empty and Stream entries have no kind.
VarKind EvalValues::kind(const EvalEntry& e) const {
    switch (e.type) {
        case EvalEntry::Type::Reference:
            return TRwReportVariable(&report_, e.text).Kind();
        case EvalEntry::Type::Temporary:
            return e.kind;
        case EvalEntry::Type::Field:
            return fieldVarKind(e.field->kind());
        default:
            return VarKind::Unknown;
    }
}

// A null field gives an empty string whatever its kind. Integer fields are written with intToStr
// and other numerics with storeNumber. Empty and Stream entries also give "".
std::string EvalValues::stored(const EvalEntry& e) const {
    switch (e.type) {
        case EvalEntry::Type::Reference:
            return TRwReportVariable(&report_, e.text).storedText();
        case EvalEntry::Type::Temporary:
            return e.text;
        case EvalEntry::Type::Field: {
            Field& f = *e.field;
            if (f.isNull()) return "";
            switch (fieldVarKind(f.kind())) {
                case VarKind::Number:
                    return isIntegerKind(f.kind()) ? intToStr(f.asInteger())
                                                   : storeNumber(f.asFloat());
                case VarKind::Boolean:
                    return storeBoolean(f.asBoolean(), texts());
                case VarKind::DateTime:
                    return storeDateTime(f.asDateTime());
                default:
                    return f.asString();
            }
        }
        default:
            return "";
    }
}

// Non-null fields are formatted straight from their typed value with the report's settings,
// skipping a round trip through stored text. Null fields and temporaries fall through to
// storedToText, using the stored form and the entry's kind.
std::string EvalValues::text(const EvalEntry& e) const {
    if (e.type == EvalEntry::Type::Reference) return TRwReportVariable(&report_, e.text).AsString();
    if (e.type == EvalEntry::Type::Field && !e.field->isNull()) {
        Field& f = *e.field;
        switch (fieldVarKind(f.kind())) {
            case VarKind::Number:
                return isIntegerKind(f.kind()) ? intToStr(f.asInteger())
                                               : floatToStr(f.asFloat(), settings());
            case VarKind::Boolean:
                return f.asBoolean() ? texts().trueValue : texts().falseValue;
            case VarKind::DateTime:
                return dateTimeToStr(f.asDateTime(), settings());
            default:
                return f.asString();
        }
    }
    return storedToText(stored(e), kind(e), settings());
}

// Any field is read as a float and a null field as 0. Date kinds yield their day count, so a
// stored date reads as days rather than failing as a number.
double EvalValues::number(const EvalEntry& e) const {
    if (e.type == EvalEntry::Type::Field) return e.field->isNull() ? 0.0 : e.field->asFloat();
    if (kind(e) == VarKind::DateTime) return readStoredDateTime(stored(e)).days;
    return readStoredNumber(stored(e), settings());
}

// Only integer-kind fields are read directly. Float fields and every other entry go through the
// stored text.
long long EvalValues::integer(const EvalEntry& e) const {
    if (e.type == EvalEntry::Type::Field && isIntegerKind(e.field->kind()))
        return e.field->isNull() ? 0 : e.field->asInteger();
    return readStoredInteger(stored(e));
}

// A null boolean field reads as false. Non-boolean fields are parsed from their stored form
// against the report's true/false texts.
bool EvalValues::boolean(const EvalEntry& e) const {
    if (e.type == EvalEntry::Type::Field && e.field->kind() == FieldKind::Boolean)
        return !e.field->isNull() && e.field->asBoolean();
    return readStoredBoolean(stored(e), texts());
}

DateTime EvalValues::dateTime(const EvalEntry& e) const {
    if (e.type == EvalEntry::Type::Field) return e.field->asDateTime();
    // A number becomes a DateTime taken as a day count; for example, 1.5 gives DateTime(1.5).
    if (kind(e) == VarKind::Number) return DateTime(number(e));
    return readStoredDateTime(stored(e));
}

// Each builder saves the value in stored form, so that the reading methods above parse it back the
// same way a report variable's text would be parsed.
EvalEntry EvalValues::number(double value) const {
    return EvalEntry::temporary(storeNumber(value), VarKind::Number);
}

EvalEntry EvalValues::string(std::string value) const {
    return EvalEntry::temporary(std::move(value), VarKind::String);
}

EvalEntry EvalValues::boolean(bool value) const {
    return EvalEntry::temporary(storeBoolean(value, texts()), VarKind::Boolean);
}

EvalEntry EvalValues::dateTime(DateTime value) const {
    return EvalEntry::temporary(storeDateTime(value), VarKind::DateTime);
}

// Only the stored text and kind are copied. A Field entry therefore writes a snapshot of the
// current record's value, not a link to the field.
void EvalValues::assign(std::string_view name, const EvalEntry& value) const {
    TRwReportVariable(&report_, std::string(name)).setStored(stored(value), kind(value));
}

}  // namespace quarnel
