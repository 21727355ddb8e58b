// The demo's Access database: customers and products from the sales
// database, written as a Jet 4 file by our own writer.
#pragma once

#include <filesystem>
#include <string>

#include "demo_file_databases.h"

namespace quarnel::demo {

// Writes FOLDER/vendite.mdb (tables Clienti and Prodotti) from the sales
// database.
FileDatabase makeAccessDatabase(const std::filesystem::path& folder,
                                const std::filesystem::path& salesDb);

// The string the connection dialog's Jet page makes for an Access file.
std::string accessConnection(const std::string& file);

}  // namespace quarnel::demo
