// The builder's view of a database: its table names and the field names of
// a table. The data layer supplies the real one; tests use MemorySchema.
#pragma once

#include <string>
#include <vector>

#include "core/error.h"

namespace quarnel {

// A failure of the database itself; table panels show its message.
class VqbDatabaseError : public Error {
public:
    using Error::Error;
};

class VqbSchema {
public:
    virtual ~VqbSchema() = default;
    // In the same order every time; system tables only when asked.
    virtual std::vector<std::string> tableNames(bool includeSystemTables) = 0;
    // In the same order every time (item indexes are stored in designs).
    virtual std::vector<std::string> fieldNames(const std::string& table) = 0;
};

}  // namespace quarnel
