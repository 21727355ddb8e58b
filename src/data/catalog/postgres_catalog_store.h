// A catalogue shared on a PostgreSQL server (--catalog), through Qt SQL's
// QPSQL driver; the three tables are created there when missing.
#pragma once

#include <memory>
#include <string>

#include "data/catalog/catalog_store.h"

namespace quarnel {

// Throws Error (never with the password in the text) when the string does not
// name a PostgreSQL server or the server cannot be reached.
std::unique_ptr<CatalogStore> openPostgresCatalogStore(const std::string& connectionString);

}  // namespace quarnel
