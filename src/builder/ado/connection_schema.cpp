// Table and field names through the data layer.
#include "builder/ado/connection_schema.h"

#include "data/connection.h"
#include "data/data_error.h"

namespace quarnel {

Connection& ConnectionSchema::requireConnection() const {
    if (!connection_) throw VqbDatabaseError("Nessuna connessione al database.");
    // Like an ADO connection, a closed one opens when the builder first needs it.
    if (!connection_->isOpen()) connection_->open();
    return *connection_;
}

std::vector<std::string> ConnectionSchema::tableNames(bool includeSystemTables) {
    try {
        return requireConnection().tableNames(includeSystemTables);
    } catch (const DataError& error) {
        throw VqbDatabaseError(error.what());
    }
}

std::vector<std::string> ConnectionSchema::fieldNames(const std::string& table) {
    try {
        return requireConnection().fieldNames(table);
    } catch (const DataError& error) {
        throw VqbDatabaseError(error.what());
    }
}

}  // namespace quarnel
