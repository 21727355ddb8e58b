// Field kinds from the type names databases declare ("DATE", "VARCHAR(40)",
// "BOOLEAN", "MEMO", "NUMERIC(10,2)", ...).
#pragma once

#include <string_view>

#include "core/dataset.h"

namespace quarnel {

struct DeclaredKind {
    FieldKind kind = FieldKind::Unknown;  // Unknown when the name says nothing
    int size = 0;                         // length of strings, scale of decimals
};

DeclaredKind kindFromTypeName(std::string_view typeName);

}  // namespace quarnel
