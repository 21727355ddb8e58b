// Totals keep the form of the column they add up: SUM(importo) over a
// currency column shows as money with the currency's decimals, a sum over
// DECIMAL(10,2) with two decimals, instead of the float the database hands
// back. The source column's kind is asked of the database with a query that
// reads no rows.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "core/memory_dataset.h"

namespace quarnel {

class Connection;

struct TotalFormat {
    int column;     // in the result
    int decimals;   // the source column's; -1: the locale's currency decimals
    bool currency;  // shown in the locale's currency form
};

// Each aggregate column of the statement (its place in the result) with the
// column it reads, asked of the database before the statement itself runs:
// a result read as it comes may hold the connection.
using TotalSources = std::vector<std::pair<int, FieldDef>>;
TotalSources totalSources(Connection& connection, std::string_view sql);
std::vector<TotalFormat> totalFormats(const TotalSources& sources, const MemoryDataset& result);

// The aggregate columns (SUM, AVG, MIN, MAX, TOTAL of a plain column) of the
// statement, with the decimals of the column each one reads. Anything the
// statement's text or the database does not make plain gives no entry.
std::vector<TotalFormat> totalFormats(Connection& connection, std::string_view sql,
                                      const MemoryDataset& result);

}  // namespace quarnel
