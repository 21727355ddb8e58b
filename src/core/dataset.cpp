// The parts of the Dataset interface that every dataset shares: field lookup,
// the kind predicates and the refusal of edits on read-only results.
#include "core/dataset.h"

#include "core/error.h"
#include "core/field_kind_traits.h"

namespace quarnel {

namespace {

// Compares byte by byte, folding only 'A'..'Z' to lower case by adding 32. Bytes above 127 must
// match exactly, so non-ASCII letters that differ only in case count as different. Strings of
// different lengths fail before any byte is read.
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
    return fieldKindTraits(kind).family == KindFamily::Binary;
}

bool isTextKind(FieldKind kind) {
    return fieldKindTraits(kind).family == KindFamily::Text;
}

bool isIntegerKind(FieldKind kind) {
    return fieldKindTraits(kind).family == KindFamily::Integer;
}

bool isFloatKind(FieldKind kind) {
    return fieldKindTraits(kind).family == KindFamily::Float;
}

bool isDateKind(FieldKind kind) {
    return fieldKindTraits(kind).family == KindFamily::Date;
}

const char* fieldKindName(FieldKind kind) {
    return fieldKindTraits(kind).name;
}

// Walks the fields in index order and returns the first whose name matches. If two names differ
// only in case, the lower index wins. The pointer refers to the dataset's own Field, and no match
// gives nullptr.
Field* Dataset::findField(std::string_view fieldName) {
    int count = fieldCount();
    for (int i = 0; i < count; ++i) {
        Field& candidate = field(i);
        if (equalsIgnoringAsciiCase(candidate.name(), fieldName)) return &candidate;
    }
    return nullptr;
}

// The base dataset refuses each change with readOnlyReason() as the error message. A dataset that
// can modify overrides these together with canModify() and state().
void Dataset::edit() {
    throw Error(readOnlyReason());
}
void Dataset::append() {
    throw Error(readOnlyReason());
}
void Dataset::post() {
    throw Error(readOnlyReason());
}
// Cancel does nothing instead of throwing, because a read-only dataset never starts an edit and so
// has nothing to discard.
void Dataset::cancel() {}
void Dataset::deleteRecord() {
    throw Error(readOnlyReason());
}

}  // namespace quarnel
