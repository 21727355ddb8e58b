// A query with SQL text and the ADO-style named parameters parsed from it,
// opened into a result dataset over a connection.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/parameter.h"
#include "data/result_dataset.h"

namespace quarnel {

class Connection;

class Query {
public:
    explicit Query(Connection* connection = nullptr, std::string name = "query");

    void setConnection(Connection* connection) { connection_ = connection; }
    Connection* connection() const { return connection_; }
    // The component name of the datasets it opens.
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    // Parses the parameters again; values of names still present are kept.
    void setSql(std::string sql);
    const std::string& sql() const { return sql_; }

    // In order of first occurrence in the text, one per distinct name.
    const std::vector<Parameter>& parameters() const { return parameters_; }
    // Case-insensitive; nullptr when the text has no such parameter.
    Parameter* findParameter(std::string_view name);
    // Throws DataError when the text has no such parameter.
    void setParameter(std::string_view name, Value value);

    // Throws DataError without a connection, NoResultSetError for statements without rows.
    std::unique_ptr<ResultDataset> open();
    long long execute();

private:
    Connection& requireConnection() const;

    Connection* connection_;
    std::string name_;
    std::string sql_;
    std::vector<Parameter> parameters_;
};

}  // namespace quarnel
