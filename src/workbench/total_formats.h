// Totals keep the form of the column they add up: SUM(importo) over a
// currency column shows as money with the currency's decimals, a sum over
// DECIMAL(10,2) with two decimals, instead of the float the database hands
// back. The source column's kind is asked of the database with a query that
// reads no rows.
#pragma once

#include <string_view>
#include <vector>

#include "core/memory_dataset.h"

namespace quarnel {

class Connection;

struct TotalFormat {
    int column;     // in the result
    int decimals;   // the source column's; -1: the locale's currency decimals
    bool currency;  // shown in the locale's currency form
};

// The aggregate columns (SUM, AVG, MIN, MAX, TOTAL of a plain column) of the
// statement, with the decimals of the column each one reads. Anything the
// statement's text or the database does not make plain gives no entry.
std::vector<TotalFormat> totalFormats(Connection& connection, std::string_view sql,
                                      const MemoryDataset& result);

}  // namespace quarnel
