// The builder's schema over a data-layer connection: table and field names,
// with database failures turned into the builder's database error.
#pragma once

#include "builder/model/vqb_schema.h"

namespace quarnel {

class Connection;

class ConnectionSchema : public VqbSchema {
public:
    explicit ConnectionSchema(Connection* connection = nullptr) : connection_(connection) {}
    void setConnection(Connection* connection) { connection_ = connection; }

    std::vector<std::string> tableNames(bool includeSystemTables) override;
    std::vector<std::string> fieldNames(const std::string& table) override;

private:
    Connection& requireConnection() const;
    Connection* connection_;
};

}  // namespace quarnel
