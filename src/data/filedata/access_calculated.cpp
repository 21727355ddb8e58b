// Reading the results of Access calculated columns.
#include "data/filedata/access_calculated.h"

#include <cmath>

#include "core/little_endian.h"
#include "data/filedata/table_loader.h"

namespace quarnel {

namespace {

constexpr std::size_t kResultHead = 20;
constexpr std::size_t kLengthAt = 16;
constexpr std::size_t kDecimalSize = 16;

}  // namespace

// Byte, Integer and Long all become INTEGER. Numeric becomes FLOAT, because calculatedDecimal
// turns it into a double. Text, and any number outside the listed values, falls through to TEXT.
const char* calculatedDeclaredType(AccessResultType type) {
    switch (type) {
        case AccessResultType::Boolean:
            return "BOOLEAN";
        case AccessResultType::Byte:
        case AccessResultType::Integer:
        case AccessResultType::Long:
            return "INTEGER";
        case AccessResultType::Money:
            return "CURRENCY";
        case AccessResultType::Float:
        case AccessResultType::Double:
        case AccessResultType::Numeric:
            return "FLOAT";
        case AccessResultType::DateTime:
            return "DATETIME";
        case AccessResultType::Memo:
            return kMemoType;
        case AccessResultType::Text:
            break;
    }
    return "TEXT";
}

bool calculatedResult(std::string_view stored, std::string_view& result) {
    if (stored.size() < kResultHead) return false;
    // The length is a 4-byte little-endian value at offset 16. It must be nonzero and fit inside
    // the bytes after the head. Example: a 25-byte value with length 5 gives bytes 20 to 24, while
    // a length of 0 counts as null.
    const std::size_t length = readLittleEndian(stored, kLengthAt, 4);
    if (length == 0 || length > stored.size() - kResultHead) return false;
    result = stored.substr(kResultHead, length);
    return true;
}

// The scale is in byte 2 and the sign in the top bit of byte 3. The magnitude is high * 2^64 +
// low, divided by 10^scale. Example: low 1050 with scale 2 gives 10.5. Scales above 28 are
// refused, and digits beyond what a double holds are lost.
bool calculatedDecimal(std::string_view result, double& value) {
    if (result.size() < kDecimalSize) return false;
    const auto scale = static_cast<unsigned char>(result[2]);
    const bool negative = (static_cast<unsigned char>(result[3]) & 0x80) != 0;
    if (scale > 28) return false;
    const long double high = static_cast<long double>(readLittleEndian(result, 4, 4));
    const long double low = static_cast<long double>(readLittleEndian(result, 8, 8));
    const long double magnitude = (high * 18446744073709551616.0L + low) / std::pow(10.0L, scale);
    value = static_cast<double>(negative ? -magnitude : magnitude);
    return true;
}

}  // namespace quarnel
