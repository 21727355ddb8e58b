// What every layer needs to know about a field kind, in one table: its name,
// its family, and how the exporter sizes and writes its cells.
#pragma once

#include "core/dataset.h"

namespace quarnel {

enum class KindFamily { Other, Text, Integer, Float, Date, Binary };

struct FieldKindTraits {
    FieldKind kind;
    const char* name;
    KindFamily family;
    // The exporter writes the stored text as it is and sizes the column by
    // the field's declared size (byte strings included, as the platform did).
    bool exportsRawText;
    // The exporter sizes the column to 15 characters whatever the values.
    bool exportsFifteenWide;
};

// The traits of a kind; Unknown's for a value outside the enumeration.
const FieldKindTraits& fieldKindTraits(FieldKind kind);

}  // namespace quarnel
