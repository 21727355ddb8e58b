/*
 * Builds the demo's Access file from the sales SQLite database. Each table function runs one query
 * through eachRow and turns every column, through a typed helper, into a JetValue row in the same
 * order as its JetColumn list. makeAccessDatabase then passes both tables to writeJetDatabase. The
 * helpers turn SQL NULL into an empty JetValue, which holds std::monostate, the variant's first
 * alternative.
 */
#include "access/demo_access_database.h"

#include <sqlite3.h>

#include <cstdio>

#include "access/jet_database.h"
#include "core/datetime.h"

namespace quarnel::demo {

namespace {

namespace fs = std::filesystem;

JetValue textOrNull(sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) == SQLITE_NULL) return {};
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, column)));
}

JetValue wholeOrNull(sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) == SQLITE_NULL) return {};
    return std::int64_t{sqlite3_column_int64(row, column)};
}

JetValue realOrNull(sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) == SQLITE_NULL) return {};
    return sqlite3_column_double(row, column);
}

// The sales database keeps dates as yyyy-mm-dd.
JetValue dateOrNull(sqlite3_stmt* row, int column) {
    int year = 0, month = 0, day = 0;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    // A NULL column gives a null pointer, and text that does not read as three numbers gives a
    // null value; the widths in %4d and %2d bound how many digits each field takes.
    if (!text || std::sscanf(text, "%4d-%2d-%2d", &year, &month, &day) != 3) return {};
    return encodeDate(year, month, day).days;
}

JetTable customers(const fs::path& salesDb) {
    // Rows are positional, so this column order must match both the select list and the order of
    // values pushed below.
    JetTable table{"Clienti",
                   {{"id", JetType::LongInteger},
                    {"ragione_sociale", JetType::Text, 80},
                    {"citta", JetType::Text, 40},
                    {"provincia", JetType::Text, 2},
                    {"indirizzo", JetType::Text, 80},
                    {"email", JetType::Text, 80},
                    {"cliente_dal", JetType::DateTime},
                    {"fido", JetType::Currency},
                    {"attivo", JetType::Boolean}},
                   {}};
    // The left join keeps customers without a city, whose city and province come back NULL; at
    // most 60 customers are taken, in id order.
    eachRow(salesDb,
            "select c.id, c.ragione_sociale, ci.nome, ci.provincia, c.indirizzo, c.email, "
            "c.cliente_dal, c.fido, c.attivo from clienti c left join citta ci on ci.id = "
            "c.citta_id order by c.id limit 60",
            [&](sqlite3_stmt* row) {
                // sqlite3_column_int gives 0 for NULL, so a missing attivo becomes false rather
                // than null.
                table.rows.push_back({wholeOrNull(row, 0), textOrNull(row, 1), textOrNull(row, 2),
                                      textOrNull(row, 3), textOrNull(row, 4), textOrNull(row, 5),
                                      dateOrNull(row, 6), realOrNull(row, 7),
                                      sqlite3_column_int(row, 8) != 0});
            });
    return table;
}

JetTable products(const fs::path& salesDb) {
    JetTable table{"Prodotti",
                   {{"id", JetType::LongInteger},
                    {"codice", JetType::Text, 10},
                    {"descrizione", JetType::Text, 80},
                    {"categoria", JetType::Text, 40},
                    {"prezzo", JetType::Currency},
                    {"disponibile", JetType::Boolean}},
                   {}};
    eachRow(salesDb,
            "select id, codice, descrizione, categoria, prezzo, disponibile from prodotti "
            "order by id",
            [&](sqlite3_stmt* row) {
                // As above, disponibile is never null, and prezzo goes in as a double for the
                // Currency column.
                table.rows.push_back({wholeOrNull(row, 0), textOrNull(row, 1), textOrNull(row, 2),
                                      textOrNull(row, 3), realOrNull(row, 4),
                                      sqlite3_column_int(row, 5) != 0});
            });
    return table;
}

}  // namespace

FileDatabase makeAccessDatabase(const fs::path& folder, const fs::path& salesDb) {
    const fs::path file = folder / "vendite.mdb";
    // The creation day is a fixed constant rather than the current day, so each run writes the
    // same bytes.
    writeJetDatabase(file, {customers(salesDb), products(salesDb)}, encodeDate(2024, 6, 11).days);
    return {"Vendite (Access)", accessConnection(file.string()), "Clienti", "Tutti i clienti"};
}

// The file name is appended as it is, without quoting.
std::string accessConnection(const std::string& file) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file;
}

}  // namespace quarnel::demo
