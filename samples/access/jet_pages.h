// The page kinds of a Jet 4 file this writer makes: the database header,
// data pages (rows stored from the end of the page back) and table
// definitions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jet_row.h"

namespace quarnel::demo {

// Page 0: format and version, and the RC4-masked region with the code
// page, sort order, creation date and an empty password.
std::string jetHeaderPage(double created);

class JetDataPage {
public:
    // OWNER: the page of the table definition the rows belong to (0: none).
    explicit JetDataPage(std::uint32_t owner);
    // False when the row does not fit (the page is then left as it was).
    bool add(std::string_view row);
    unsigned rowCount() const { return rows_; }
    const std::string& bytes() const { return page_; }

private:
    std::string page_;
    unsigned rows_ = 0;
    std::size_t top_;  // start of the lowest row
};

// A row pointer: the page in the upper three bytes, the row in the lowest.
inline std::uint32_t jetRowPointer(std::uint32_t page, unsigned row) {
    return page << 8 | row;
}

struct JetTableDefinition {
    const std::vector<JetColumn>& columns;
    const JetRowEncoder& rows;
    std::uint32_t rowCount;
    bool system;
    std::uint32_t usedPagesMap;  // row pointers to the usage maps
    std::uint32_t freePagesMap;
};

// Throws std::runtime_error when the definition does not fit in one page.
std::string jetTableDefinitionPage(const JetTableDefinition& table);

// A usage map row: a bit for each of the pages FIRST, FIRST+1, ... that is
// in PAGES; throws std::runtime_error past its reach.
std::string jetUsageMap(std::uint32_t first, const std::vector<std::uint32_t>& pages);

}  // namespace quarnel::demo
