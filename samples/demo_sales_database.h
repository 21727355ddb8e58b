// The demo sales database (vendite.db): cities, customers, products with a
// few photos, orders and order lines, the same every time it is made.
#pragma once

#include <filesystem>

namespace quarnel::demo {

struct SalesCounts {
    int cities = 0, customers = 0, products = 0, orders = 0, lines = 0;
};

// Writes the database afresh (an existing file is replaced).
SalesCounts makeSalesDatabase(const std::filesystem::path& file);

}  // namespace quarnel::demo
