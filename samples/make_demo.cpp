// quarnel-demo HOME [TEMPLATES]: makes the demo home in HOME: the sales
// database, the file databases under dati/, the print-model templates under
// modelli/, temp/, and the catalogue with the group "Demo". An existing
// catalogue is left alone. `quarnel-demo --version` prints the demo's
// version, which the home records in demo-version.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "data/connection.h"
#include "demo_catalogue.h"
#include "demo_designs.h"
#include "demo_file_databases.h"
#include "demo_sales_database.h"

namespace {

namespace fs = std::filesystem;
using namespace quarnel::demo;

// Raised whenever the demo home gains something a user should see, so that
// samples/demo.sh makes its own home again.
constexpr int kDemoVersion = 2;

DemoQuery toQuery(DesignedQuery designed) {
    return {std::move(designed.name), std::move(designed.sql), std::move(designed.structure), {}};
}

// The sales database with its designed queries and the two print models.
DemoDatabase salesDatabase(const fs::path& file, const fs::path& models) {
    DemoDatabase database{kDemoDatabase, "Provider=SQLite;Data Source=" + file.string(), {}};
    quarnel::Connection connection(database.connection);
    connection.open();
    for (DesignedQuery& designed : designDemoQueries(connection)) {
        DemoQuery query = toQuery(std::move(designed));
        if (query.name == "Clienti per città")
            query.models.push_back({"Elenco clienti", (models / "elenco-clienti.rtf").string()});
        if (query.name == "Prodotti con foto")
            query.models.push_back(
                {"Catalogo con foto", (models / "catalogo-prodotti.rtf").string()});
        database.queries.push_back(std::move(query));
    }
    return database;
}

DemoDatabase fileDatabase(const FileDatabase& made) {
    if (!made.sql.empty())
        return {made.name, made.connection, {{made.query, made.sql + "\r\n", "", {}}}};
    quarnel::Connection connection(made.connection);
    connection.open();
    return {made.name,
            made.connection,
            {toQuery(designWholeTable(connection, made.query, made.table))}};
}

void copyTemplates(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const char* name : {"elenco-clienti.rtf", "catalogo-prodotti.rtf"})
        fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << kDemoVersion << '\n';
        return 0;
    }
    if (argc != 2 && argc != 3) {
        std::cerr << "uso: quarnel-demo CARTELLA [CARTELLA-DEI-MODELLI]\n";
        return 2;
    }
    const fs::path home = fs::absolute(argv[1]);
    const fs::path templates = argc == 3 ? fs::path(argv[2]) : fs::path(QUARNEL_DEMO_TEMPLATES);
    try {
        if (fs::exists(home / "data.db")) {
            std::cout << "Il catalogo demo esiste già: " << (home / "data.db").string() << '\n';
            return 0;
        }
        fs::create_directories(home / "temp");
        copyTemplates(templates, home / "modelli");
        const fs::path sales = home / "vendite.db";
        const SalesCounts counts = makeSalesDatabase(sales);
        std::vector<DemoDatabase> databases{salesDatabase(sales, home / "modelli")};
        const std::vector<FileDatabase> files = makeFileDatabases(home / "dati", sales);
        for (const FileDatabase& file : files) databases.push_back(fileDatabase(file));
        addDemoCatalogue(home, databases);
        std::ofstream(home / "demo-version") << kDemoVersion << '\n';
        std::cout << "Demo creata in " << home.string() << ": " << counts.cities << " città, "
                  << counts.customers << " clienti, " << counts.products << " prodotti, "
                  << counts.orders << " ordini, " << counts.lines << " righe d'ordine, "
                  << files.size() << " database su file\n";
        return 0;
    } catch (const std::exception& error) {
        // A half-made catalogue would pass for a finished one next time.
        std::error_code ignored;
        for (const char* name : {"data.db", "data.db-wal", "data.db-shm"})
            fs::remove(home / name, ignored);
        std::cerr << error.what() << '\n';
        return 1;
    }
}
