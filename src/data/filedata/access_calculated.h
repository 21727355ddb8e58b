// Calculated columns of Access 2010 and later: the row keeps each one's last
// result after a 20-byte head (16 reserved bytes and the result's length),
// in the form of the column's result type, not of the column's own type.
#pragma once

#include <string>
#include <string_view>

namespace quarnel {

// Access's type numbers, as the ResultType property gives them.
enum class AccessResultType {
    Boolean = 1,
    Byte = 2,
    Integer = 3,
    Long = 4,
    Money = 5,
    Float = 6,
    Double = 7,
    DateTime = 8,
    Text = 10,
    Memo = 12,
    Numeric = 16,
};

// The declared type of the column for the loader (as for stored columns).
const char* calculatedDeclaredType(AccessResultType type);

// The result inside a stored value; false when it holds none (null).
bool calculatedResult(std::string_view stored, std::string_view& result);

// A numeric result (Windows' 16-byte decimal: scale, sign, 96-bit magnitude)
// as a double; false when it is not one.
bool calculatedDecimal(std::string_view result, double& value);

}  // namespace quarnel
