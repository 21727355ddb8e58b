// Page layout: 0 the header, 1 the usage maps, 2 and 3 the system catalogue
// (MSysObjects: definition, then its one data page), then each user table's
// definition followed by its data pages.
#include "jet_database.h"

#include <fstream>
#include <optional>
#include <stdexcept>

#include "jet_bytes.h"
#include "jet_pages.h"

namespace quarnel::demo {

namespace {

namespace fs = std::filesystem;

// Fixed page numbers of the layout above; user tables begin at page 4.
constexpr std::uint32_t kMapsPage = 1;
constexpr std::uint32_t kCatalogueDefinition = 2;
constexpr std::uint32_t kCatalogueData = 3;
constexpr std::int64_t kTableObject = 1;
// As a signed 32-bit value this is negative, and the int64 keeps that negative number, so it fits
// the LongInteger Flags column.
constexpr std::int64_t kSystemObject = static_cast<std::int32_t>(0x80000002u);

// PlacedTable holds its columns by reference, so the catalogue's list lives in a static that
// outlives every call.
const std::vector<JetColumn>& catalogueColumns() {
    static const std::vector<JetColumn> columns = {
        {"Id", JetType::LongInteger},      {"ParentId", JetType::LongInteger},
        {"Name", JetType::Text, 128},      {"Type", JetType::Integer},
        {"Flags", JetType::LongInteger},   {"DateCreate", JetType::DateTime},
        {"DateUpdate", JetType::DateTime}, {"LvProp", JetType::LongBinary},
    };
    return columns;
}

// One table as laid out: its definition page, its finished data page images for pages definition+1
// onward, and the rows placed; columns refers to the caller's list.
struct PlacedTable {
    std::string name;
    const std::vector<JetColumn>& columns;
    std::uint32_t definition;
    std::vector<std::string> dataPages;
    std::uint32_t rowCount = 0;
};

// Fills data pages in order, a new one whenever a row does not fit.
PlacedTable placeRows(const std::string& name, const std::vector<JetColumn>& columns,
                      JetRowEncoder& encoder, const std::vector<std::vector<JetValue>>& rows,
                      std::uint32_t definition) {
    PlacedTable placed{name, columns, definition, {}, 0};
    std::optional<JetDataPage> page;
    for (const std::vector<JetValue>& row : rows) {
        const std::string& bytes = encoder.encode(row);
        // A row goes into the open page if it fits; otherwise that page is finished and a new one
        // is started for the row. A table with no rows therefore gets no data pages.
        if (!page || !page->add(bytes)) {
            if (page) placed.dataPages.push_back(page->bytes());
            page.emplace(definition);
            if (!page->add(bytes)) throw std::logic_error("row larger than an empty page");
        }
        ++placed.rowCount;
    }
    if (page) placed.dataPages.push_back(page->bytes());
    return placed;
}

// Data pages follow the definition directly: definition 4 with two data pages gives 5 and 6.
std::vector<std::uint32_t> dataPageNumbers(const PlacedTable& table) {
    std::vector<std::uint32_t> pages;
    for (std::uint32_t i = 0; i < table.dataPages.size(); ++i)
        pages.push_back(table.definition + 1 + i);
    return pages;
}

}  // namespace

void writeJetDatabase(const fs::path& file, const std::vector<JetTable>& tables, double created) {
    // User tables first, so the catalogue knows where each one starts.
    std::vector<JetRowEncoder> encoders;
    // Room for every table plus the catalogue, so no emplace_back reallocates and the references
    // it returns stay valid while describe uses them.
    encoders.reserve(tables.size() + 1);
    std::vector<PlacedTable> placed;
    // Each table takes its definition page and then its data pages: a first table with two data
    // pages takes 4 to 6, and the next starts at 7.
    std::uint32_t next = kCatalogueData + 1;
    for (const JetTable& table : tables) {
        if (table.name.empty() || table.name.size() > 64)
            throw std::runtime_error("Il nome di tabella \"" + table.name +
                                     "\" deve avere da 1 a 64 caratteri.");
        JetRowEncoder& encoder = encoders.emplace_back(table.columns);
        placed.push_back(placeRows(table.name, table.columns, encoder, table.rows, next));
        next += 1 + static_cast<std::uint32_t>(placed.back().dataPages.size());
    }

    // The first catalogue row describes MSysObjects itself; each row's Id is that table's
    // definition page, and LvProp stays null.
    std::vector<std::vector<JetValue>> catalogueRows = {{std::int64_t{kCatalogueDefinition},
                                                         std::int64_t{0},
                                                         std::string("MSysObjects"),
                                                         kTableObject,
                                                         kSystemObject,
                                                         created,
                                                         created,
                                                         {}}};
    for (const PlacedTable& table : placed)
        catalogueRows.push_back({std::int64_t{table.definition},
                                 std::int64_t{0},
                                 table.name,
                                 kTableObject,
                                 std::int64_t{0},
                                 created,
                                 created,
                                 {}});
    JetRowEncoder& catalogueEncoder = encoders.emplace_back(catalogueColumns());
    PlacedTable catalogue = placeRows("MSysObjects", catalogueColumns(), catalogueEncoder,
                                      catalogueRows, kCatalogueDefinition);
    // Only page 3 is reserved for catalogue rows, so they must all fit in one data page.
    if (catalogue.dataPages.size() != 1)
        throw std::runtime_error("Troppe tabelle per il catalogo del database Access.");

    // Two usage maps a table on page 1: the pages it owns, and those with room.
    JetDataPage maps(0);
    std::vector<std::string> definitions;
    auto describe = [&](const PlacedTable& table, const JetRowEncoder& encoder, bool system) {
        const std::vector<std::uint32_t> pages = dataPageNumbers(table);
        const std::uint32_t first = table.definition + 1;
        // Map rows are added in pairs, so this table's pair is at rows used and used+1 of page 1:
        // the catalogue at 0 and 1, user table i at 2i+2 and 2i+3.
        const unsigned used = maps.rowCount();
        // Only the last data page can have room, since placeRows closed each earlier page when a
        // row did not fit; a table without data pages gets two empty maps.
        const std::vector<std::uint32_t> roomy =
            pages.empty() ? pages : std::vector<std::uint32_t>{pages.back()};
        if (!maps.add(jetUsageMap(first, pages)) || !maps.add(jetUsageMap(first, roomy)))
            throw std::runtime_error("Troppe tabelle per il database Access.");
        definitions.push_back(jetTableDefinitionPage({table.columns, encoder, table.rowCount,
                                                      system, jetRowPointer(kMapsPage, used),
                                                      jetRowPointer(kMapsPage, used + 1)}));
    };
    // The catalogue is described first, so definitions[0] is its page and definitions[i + 1]
    // belongs to placed[i], as the writing below expects.
    describe(catalogue, catalogueEncoder, true);
    for (std::size_t i = 0; i < placed.size(); ++i) describe(placed[i], encoders[i], false);

    // All pages, including the column name checks inside the definitions, are built before this
    // point, so a format error leaves no file. Output goes to a .part file that replaces FILE only
    // after a successful flush.
    const fs::path partial = fs::path(file).concat(".part");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        // Stream order is page order: header, maps, catalogue definition and data, then each
        // table's definition followed by its data pages.
        out << jetHeaderPage(created) << maps.bytes() << definitions[0] << catalogue.dataPages[0];
        for (std::size_t i = 0; i < placed.size(); ++i) {
            out << definitions[i + 1];
            for (const std::string& page : placed[i].dataPages) out << page;
        }
        if (!out.flush()) {
            out.close();
            std::error_code ignored;
            fs::remove(partial, ignored);
            throw std::runtime_error("Impossibile scrivere " + file.string() + ".");
        }
    }
    fs::rename(partial, file);
}

}  // namespace quarnel::demo
