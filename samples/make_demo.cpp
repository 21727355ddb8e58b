// quarnel-demo HOME: makes the demo home (sales database, catalogue with the
// group "Demo", temp/) in HOME. An existing catalogue is left alone.
#include <exception>
#include <filesystem>
#include <iostream>

#include "demo_catalogue.h"
#include "demo_sales_database.h"

int main(int argc, char** argv) {
    using namespace quarnel::demo;
    if (argc != 2) {
        std::cerr << "uso: quarnel-demo CARTELLA\n";
        return 2;
    }
    const std::filesystem::path home = std::filesystem::absolute(argv[1]);
    try {
        if (std::filesystem::exists(home / "data.db")) {
            std::cout << "Il catalogo demo esiste già: " << (home / "data.db").string() << '\n';
            return 0;
        }
        std::filesystem::create_directories(home / "temp");
        const std::filesystem::path sales = home / "vendite.db";
        const SalesCounts counts = makeSalesDatabase(sales);
        addDemoCatalogue(home, sales);
        std::cout << "Demo creata in " << home.string() << ": " << counts.cities << " città, "
                  << counts.customers << " clienti, " << counts.products << " prodotti, "
                  << counts.orders << " ordini, " << counts.lines << " righe d'ordine\n";
        return 0;
    } catch (const std::exception& error) {
        // A half-made catalogue would pass for a finished one next time.
        std::error_code ignored;
        for (const char* name : {"data.db", "data.db-wal", "data.db-shm"})
            std::filesystem::remove(home / name, ignored);
        std::cerr << error.what() << '\n';
        return 1;
    }
}
