// How the native worksheet reads a cell text: a decimal number (always with
// "." as the point), a whole number (also hexadecimal with "$"), or text.
#pragma once

#include <cstdint>
#include <string_view>

namespace quarnel {

enum class CellTextKind { Text, Number, Integer };

struct CellTextValue {
    CellTextKind kind = CellTextKind::Text;
    double number = 0.0;
    std::int32_t integer = 0;
};

CellTextValue readCellText(std::string_view text);

}  // namespace quarnel
