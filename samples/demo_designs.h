// The builder designs of the demo queries: each one is laid out with the
// builder's own model (panels, links, grid cells) over the sales database,
// so the stored SQL is exactly what the builder window composes from it.
#pragma once

#include <string>
#include <vector>

namespace quarnel {
class Connection;
}

namespace quarnel::demo {

struct DesignedQuery {
    std::string name;
    std::string sql;        // the composed lines, each ended by CR LF
    std::string structure;  // the query-structure file's text
};

// Composes every demo query on the open connection to the sales database;
// throws when the database lacks a table or field a design names.
std::vector<DesignedQuery> designDemoQueries(Connection& salesDatabase);

// A design that shows every field of one table sorted by the first; an empty
// table name takes the first table the database lists.
DesignedQuery designWholeTable(Connection& database, const std::string& queryName,
                               const std::string& table);

}  // namespace quarnel::demo
