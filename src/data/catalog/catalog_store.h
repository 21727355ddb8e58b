// What the row sets need from a catalogue backend: run a statement with named
// parameters into rows, and insert, update or delete one row by id, each in
// its own transaction. Implemented on SQLite (data.db) and PostgreSQL.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/value.h"

namespace quarnel {

// Named parameters, written ":name" in the statement text.
using CatalogParams = std::vector<std::pair<std::string, Value>>;

struct CatalogResult {
    std::vector<std::string> fields;
    std::vector<std::vector<Value>> rows;
};

class CatalogStore {
public:
    virtual ~CatalogStore() = default;

    virtual CatalogResult select(const std::string& sql, const CatalogParams& params) = 0;
    // Table and field names come from the fixed catalogue schema only.
    // Returns the id the store assigned.
    virtual std::int64_t insertRow(const std::string& table, const std::vector<std::string>& fields,
                                   const std::vector<Value>& values) = 0;
    virtual void updateRow(const std::string& table, std::int64_t id,
                           const std::vector<std::string>& fields,
                           const std::vector<Value>& values) = 0;
    virtual void deleteRow(const std::string& table, std::int64_t id) = 0;
};

}  // namespace quarnel
