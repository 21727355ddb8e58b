// The field-kind table, in the enumeration's order.
#include "core/field_kind_traits.h"

#include <array>

namespace quarnel {
namespace {

using F = KindFamily;
// Named values let each row read as exportsRawText, then exportsFifteenWide. raw and wide15 are
// both just true; only the column they stand in gives them a meaning.
constexpr bool raw = true, wide15 = true, no = false;

// The table is sized by Variant + 1, so Variant must stay the last kind, and row i must describe
// the kind whose value is i. The names are display names and need not match the enumerator
// spelling, as FmtBCD's row shows.
constexpr std::array<FieldKindTraits, static_cast<std::size_t>(FieldKind::Variant) + 1> kTraits{{
    {FieldKind::Unknown, "Unknown", F::Other, no, no},
    {FieldKind::String, "String", F::Text, raw, no},
    {FieldKind::WideString, "WideString", F::Text, no, no},
    {FieldKind::FixedChar, "FixedChar", F::Text, raw, no},
    {FieldKind::Memo, "Memo", F::Text, raw, no},
    {FieldKind::FmtMemo, "FmtMemo", F::Text, raw, no},
    {FieldKind::WideMemo, "WideMemo", F::Text, no, no},
    {FieldKind::Smallint, "Smallint", F::Integer, no, wide15},
    {FieldKind::Integer, "Integer", F::Integer, no, wide15},
    {FieldKind::Word, "Word", F::Integer, no, wide15},
    {FieldKind::LargeInt, "LargeInt", F::Integer, no, no},
    {FieldKind::AutoInc, "AutoInc", F::Integer, no, wide15},
    {FieldKind::Float, "Float", F::Float, no, wide15},
    {FieldKind::Currency, "Currency", F::Float, no, wide15},
    {FieldKind::BCD, "BCD", F::Float, no, wide15},
    {FieldKind::FmtBCD, "FMTBcd", F::Float, no, wide15},
    {FieldKind::Boolean, "Boolean", F::Other, no, no},
    {FieldKind::Date, "Date", F::Date, no, no},
    {FieldKind::Time, "Time", F::Date, no, no},
    {FieldKind::DateTime, "DateTime", F::Date, no, no},
    {FieldKind::TimeStamp, "TimeStamp", F::Date, no, no},
    {FieldKind::Bytes, "Bytes", F::Binary, no, wide15},
    {FieldKind::VarBytes, "VarBytes", F::Binary, raw, no},
    {FieldKind::Blob, "Blob", F::Binary, no, no},
    {FieldKind::Graphic, "Graphic", F::Binary, no, no},
    {FieldKind::ParadoxOle, "ParadoxOle", F::Binary, no, no},
    {FieldKind::DBaseOle, "DBaseOle", F::Binary, no, no},
    {FieldKind::TypedBinary, "TypedBinary", F::Binary, no, no},
    {FieldKind::ADT, "ADT", F::Binary, no, no},
    {FieldKind::Array, "Array", F::Binary, no, no},
    {FieldKind::Reference, "Reference", F::Other, no, wide15},
    {FieldKind::DataSet, "DataSet", F::Other, no, wide15},
    {FieldKind::Cursor, "Cursor", F::Other, no, wide15},
    {FieldKind::Guid, "Guid", F::Text, no, no},
    {FieldKind::Variant, "Variant", F::Other, no, no},
}};

// Being constexpr, the check runs at compile time. Adding or reordering a kind without moving the
// matching row stops the build.
constexpr bool inEnumerationOrder() {
    for (std::size_t i = 0; i < kTraits.size(); ++i)
        if (static_cast<std::size_t>(kTraits[i].kind) != i) return false;
    return true;
}
static_assert(inEnumerationOrder(), "one row per field kind, in the enumeration's order");

}  // namespace

// A value cast from outside the enumeration, at or past the table's size once converted to size_t,
// gets row 0 (Unknown's traits) instead of reading past the array.
const FieldKindTraits& fieldKindTraits(FieldKind kind) {
    auto index = static_cast<std::size_t>(kind);
    return index < kTraits.size() ? kTraits[index] : kTraits[0];
}

}  // namespace quarnel
