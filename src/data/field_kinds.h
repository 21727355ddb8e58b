// Field kinds from the type names databases declare ("DATE", "VARCHAR(40)",
// "BOOLEAN", "MEMO", "NUMERIC(10,2)", ...).
#pragma once

#include <string>
#include <string_view>

#include "core/dataset.h"

namespace quarnel {

struct DeclaredKind {
    FieldKind kind = FieldKind::Unknown;  // Unknown when the name says nothing
    int size = 0;                         // length of strings, scale of decimals
};

DeclaredKind kindFromTypeName(std::string_view typeName);

// The display format that keeps a decimal column's scale ("0.00" for
// DECIMAL(10,2): 10.50 shows as 10,50, not 10,5); empty for other columns.
std::string scaleDisplayFormat(FieldKind kind, int scale);

}  // namespace quarnel
