// The one-time import of an older catalogue (the Access data.mdb beside a
// missing data.db) into a new data.db, keeping every row and its id.
#pragma once

#include <filesystem>
#include <string>

namespace quarnel {

// The Jet connection string that reads a data.mdb.
std::string accessCatalogueConnection(const std::filesystem::path& mdb);

// Copies manager, query and printmodel from the source (any connection string
// data access opens) into a new catalogue file at target. The file appears
// whole or not at all; when target already exists, nothing is done. Returns
// the message that tells the user what was imported (empty when nothing).
std::string importCatalogue(const std::string& sourceConnection,
                            const std::filesystem::path& target);

}  // namespace quarnel
