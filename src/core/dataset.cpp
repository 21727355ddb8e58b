// The parts of the Dataset interface that every dataset shares: field lookup,
// the kind predicates and the refusal of edits on read-only results.
#include "core/dataset.h"

#include "core/error.h"

namespace quarnel {

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

bool isBinaryKind(FieldKind kind) {
    switch (kind) {
        case FieldKind::Blob:
        case FieldKind::Graphic:
        case FieldKind::ParadoxOle:
        case FieldKind::DBaseOle:
        case FieldKind::TypedBinary:
        case FieldKind::ADT:
        case FieldKind::Array:
        case FieldKind::Bytes:
        case FieldKind::VarBytes:
            return true;
        default:
            return false;
    }
}

bool isTextKind(FieldKind kind) {
    switch (kind) {
        case FieldKind::String:
        case FieldKind::WideString:
        case FieldKind::FixedChar:
        case FieldKind::Memo:
        case FieldKind::FmtMemo:
        case FieldKind::WideMemo:
        case FieldKind::Guid:
            return true;
        default:
            return false;
    }
}

bool isIntegerKind(FieldKind kind) {
    switch (kind) {
        case FieldKind::Smallint:
        case FieldKind::Integer:
        case FieldKind::Word:
        case FieldKind::LargeInt:
        case FieldKind::AutoInc:
            return true;
        default:
            return false;
    }
}

bool isFloatKind(FieldKind kind) {
    switch (kind) {
        case FieldKind::Float:
        case FieldKind::Currency:
        case FieldKind::BCD:
        case FieldKind::FmtBCD:
            return true;
        default:
            return false;
    }
}

bool isDateKind(FieldKind kind) {
    switch (kind) {
        case FieldKind::Date:
        case FieldKind::Time:
        case FieldKind::DateTime:
        case FieldKind::TimeStamp:
            return true;
        default:
            return false;
    }
}

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Unknown:
            return "Unknown";
        case FieldKind::String:
            return "String";
        case FieldKind::WideString:
            return "WideString";
        case FieldKind::FixedChar:
            return "FixedChar";
        case FieldKind::Memo:
            return "Memo";
        case FieldKind::FmtMemo:
            return "FmtMemo";
        case FieldKind::WideMemo:
            return "WideMemo";
        case FieldKind::Smallint:
            return "Smallint";
        case FieldKind::Integer:
            return "Integer";
        case FieldKind::Word:
            return "Word";
        case FieldKind::LargeInt:
            return "LargeInt";
        case FieldKind::AutoInc:
            return "AutoInc";
        case FieldKind::Float:
            return "Float";
        case FieldKind::Currency:
            return "Currency";
        case FieldKind::BCD:
            return "BCD";
        case FieldKind::FmtBCD:
            return "FMTBcd";
        case FieldKind::Boolean:
            return "Boolean";
        case FieldKind::Date:
            return "Date";
        case FieldKind::Time:
            return "Time";
        case FieldKind::DateTime:
            return "DateTime";
        case FieldKind::TimeStamp:
            return "TimeStamp";
        case FieldKind::Bytes:
            return "Bytes";
        case FieldKind::VarBytes:
            return "VarBytes";
        case FieldKind::Blob:
            return "Blob";
        case FieldKind::Graphic:
            return "Graphic";
        case FieldKind::ParadoxOle:
            return "ParadoxOle";
        case FieldKind::DBaseOle:
            return "DBaseOle";
        case FieldKind::TypedBinary:
            return "TypedBinary";
        case FieldKind::ADT:
            return "ADT";
        case FieldKind::Array:
            return "Array";
        case FieldKind::Reference:
            return "Reference";
        case FieldKind::DataSet:
            return "DataSet";
        case FieldKind::Cursor:
            return "Cursor";
        case FieldKind::Guid:
            return "Guid";
        case FieldKind::Variant:
            return "Variant";
    }
    return "Unknown";
}

Field* Dataset::findField(std::string_view fieldName) {
    int count = fieldCount();
    for (int i = 0; i < count; ++i) {
        Field& candidate = field(i);
        if (equalsIgnoringAsciiCase(candidate.name(), fieldName)) return &candidate;
    }
    return nullptr;
}

void Dataset::edit() {
    throw Error(readOnlyReason());
}
void Dataset::append() {
    throw Error(readOnlyReason());
}
void Dataset::post() {
    throw Error(readOnlyReason());
}
void Dataset::cancel() {}
void Dataset::deleteRecord() {
    throw Error(readOnlyReason());
}

}  // namespace quarnel
