// Queries with named parameters taken from their SQL text.
#include "data/query.h"

#include "data/connection.h"
#include "data/connection_string.h"
#include "data/data_error.h"
#include "data/sql_parameters.h"

namespace quarnel {

Query::Query(Connection* connection, std::string name)
    : connection_(connection), name_(std::move(name)) {}

// The new list is built before parameters_ is replaced, because findParameter still searches the
// old list. A name that survives the edit, matched without regard to case, keeps its value but
// takes the spelling of the new text, so a value set for :id stays when the text turns it into
// :ID.
void Query::setSql(std::string sql) {
    std::vector<Parameter> parsed;
    for (std::string& name : sqlParameterNames(sql)) {
        Parameter parameter{std::move(name), Value()};
        if (const Parameter* old = findParameter(parameter.name)) parameter.value = old->value;
        parsed.push_back(std::move(parameter));
    }
    sql_ = std::move(sql);
    parameters_ = std::move(parsed);
}

Parameter* Query::findParameter(std::string_view name) {
    for (Parameter& parameter : parameters_) {
        if (equalsIgnoreCase(parameter.name, name)) return &parameter;
    }
    return nullptr;
}

// Unlike findParameter, an unknown name is an error rather than a null result, so a misspelt name
// cannot go unnoticed.
void Query::setParameter(std::string_view name, Value value) {
    Parameter* parameter = findParameter(name);
    if (!parameter) throw DataError("Parametro inesistente: " + std::string(name));
    parameter->value = std::move(value);
}

Connection& Query::requireConnection() const {
    if (!connection_) throw DataError("La query non ha una connessione al database.");
    return *connection_;
}

std::unique_ptr<ResultDataset> Query::open() {
    return requireConnection().openQuery(sql_, parameters_, name_);
}

long long Query::execute() {
    return requireConnection().execute(sql_, parameters_);
}

}  // namespace quarnel
