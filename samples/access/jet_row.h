// Encodes a table's rows in Jet 4's row layout: the column count, the fixed
// columns at their offsets, the variable columns, their offsets from the
// end, and the null mask (which also holds the yes/no values).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jet_database.h"

namespace quarnel::demo {

struct JetColumnLayout {
    bool fixed = true;
    std::uint16_t size = 0;         // bytes: fixed size, or a text's largest
    std::uint16_t fixedOffset = 0;  // after the column count
    std::uint16_t varIndex = 0;
};

class JetRowEncoder {
public:
    // Throws std::runtime_error for a column the format cannot hold.
    explicit JetRowEncoder(const std::vector<JetColumn>& columns);

    const std::vector<JetColumnLayout>& layout() const { return layout_; }
    unsigned variableCount() const { return variableCount_; }

    // The row's bytes, valid until the next call; throws std::runtime_error
    // when a value does not suit its column.
    const std::string& encode(const std::vector<JetValue>& values);

private:
    void putFixed(std::size_t column, const JetValue& value);
    void appendVariable(std::size_t column, const JetValue& value);

    const std::vector<JetColumn>& columns_;
    std::vector<JetColumnLayout> layout_;
    unsigned variableCount_ = 0;
    std::uint16_t fixedSize_ = 0;
    std::vector<std::uint16_t> variableStarts_;
    std::string row_;
};

}  // namespace quarnel::demo
