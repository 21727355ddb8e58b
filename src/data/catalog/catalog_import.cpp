// Reading an older catalogue through data access and writing it to data.db.
#include "data/catalog/catalog_import.h"

#include <unistd.h>

#include "core/error.h"
#include "data/catalog/catalog_schema.h"
#include "data/catalog/sqlite_catalog_store.h"
#include "data/connection.h"
#include "data/connection_string.h"

namespace quarnel {

namespace {

// Only columns that the catalogue schema knows are copied, matched by name; the return value is
// the number of source rows inserted.
long long copyTable(Connection& source, SqliteCatalogStore& target, const CatalogTable& table) {
    const std::unique_ptr<ResultDataset> rows =
        source.openQuery("select * from " + std::string(table.name), {}, std::string(table.name));
    std::vector<std::string> fields;
    std::vector<int> columns;
    for (int i = 0; i < rows->fieldCount(); ++i) {
        const std::string& name = rows->field(i).name();
        if (!isCatalogField(table, name)) continue;  // columns the catalogue does not know
        fields.push_back(name);
        columns.push_back(i);
    }
    // The same vector is reused for every row; its slots match fields by position.
    std::vector<Value> values(fields.size());
    long long count = 0;
    for (rows->first(); !rows->eof(); rows->next(), ++count) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            values[i] = rows->field(columns[i]).value();
        target.insertRow(std::string(table.name), fields, values);
    }
    return count;
}

}  // namespace

std::string accessCatalogueConnection(const std::filesystem::path& mdb) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + quoteConnectionValue(mdb.string());
}

std::string importCatalogue(const std::string& sourceConnection,
                            const std::filesystem::path& target) {
    std::error_code ec;
    if (std::filesystem::exists(target, ec)) return {};
    // The staging name carries the process id, so two processes importing at once write different
    // files; the removeStaging call below clears leftovers from an earlier run with the same id.
    const std::filesystem::path staging =
        target.string() + ".import-" + std::to_string(static_cast<long long>(getpid()));
    auto removeStaging = [&staging] {
        std::error_code ignored;
        // SQLite can leave -wal, -shm or -journal files beside a database, so each is removed
        // together with the staging file.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(staging.string() + suffix, ignored);
    };
    removeStaging();
    std::string message = "Catalogo importato in " + target.filename().string() + ": ";
    try {
        {
            Connection source(sourceConnection);
            source.open();
            SqliteCatalogStore store(staging);
            const char* separator = "";
            for (const CatalogTable& table : catalogTables()) {
                message += separator + std::to_string(copyTable(source, store, table)) +
                           (*separator ? " di " : " righe di ") + std::string(table.name);
                separator = ", ";
            }
        }
        // A hard link never replaces a data.db another program made meanwhile.
        std::filesystem::create_hard_link(staging, target, ec);
        // If the link fails but target now exists, another program created it meanwhile; its file
        // is kept and the staged copy is discarded without an error.
        if (ec && !std::filesystem::exists(target))
            throw Error("Impossibile creare " + target.string() + ": " + ec.message());
    } catch (const Error& error) {
        removeStaging();
        throw Error("Importazione del vecchio catalogo non riuscita: " + std::string(error.what()));
    }
    // After a successful link target is a second name for the staged file, so removing the staging
    // name leaves data.db in place.
    removeStaging();
    return message + ".";
}

}  // namespace quarnel
