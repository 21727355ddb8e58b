// Writes the demo's file databases: listino.csv with schema.ini (text),
// clienti.dbf (dBase III), ordini.xls (the 2024 orders, exported by the program, then
// saved again by LibreOffice), prodotti.db (Paradox, through pxlib) and
// vendite.mdb (Access, see access/).
#include "demo_file_databases.h"

#include "access/demo_access_database.h"

extern "C" {
#include <paradox.h>
}
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "core/encoding.h"
#include "data/connection.h"
#include "export/dataset_export.h"

namespace quarnel::demo {

namespace fs = std::filesystem;

// Opens SALESDB read-only, runs SQL and hands each result row to ROW. A failed open or prepare
// throws SQLite's message. When a step ends in anything but done, it throws after the statement
// and database are closed.
void eachRow(const fs::path& salesDb, const char* sql,
             const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(salesDb.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        // The message is copied before close frees the handle it belongs to.
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (rc != SQLITE_DONE) throw std::runtime_error("lettura del database di vendita non riuscita");
}

namespace {

// A NULL column reads as an empty string.
std::string text(sqlite3_stmt* stmt, int column) {
    const auto* bytes = sqlite3_column_text(stmt, column);
    return bytes ? reinterpret_cast<const char*>(bytes) : "";
}

void writeFile(const fs::path& file, const std::string& bytes) {
    // Binary mode keeps the CR LF line ends exactly; trunc replaces any earlier file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("impossibile scrivere " + file.string());
}

// Removes the folder along with anything left from an earlier run, then creates it again empty.
fs::path freshFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// --- text: a semicolon-separated price list in UTF-8, described by schema.ini.

FileDatabase makeTextFolder(const fs::path& folder, const fs::path& salesDb) {
    // The header line names the columns, matching ColNameHeader=True in schema.ini.
    std::string csv = "codice;descrizione;categoria;prezzo;disponibile\r\n";
    eachRow(salesDb,
            "select codice, descrizione, categoria, prezzo, disponibile from prodotti order by id",
            [&](sqlite3_stmt* row) {
                char price[32];
                // Two decimals with a comma for the decimal point, as DecimalSymbol says: 12.5
                // becomes "12,50".
                std::snprintf(price, sizeof price, "%.2f", sqlite3_column_double(row, 3));
                if (char* point = std::strchr(price, '.')) *point = ',';
                csv += text(row, 0) + ';' + text(row, 1) + ';' + text(row, 2) + ';' + price + ';' +
                       (sqlite3_column_int(row, 4) ? "1" : "0") + "\r\n";
            });
    writeFile(folder / "listino.csv", csv);
    writeFile(folder / "schema.ini",
              "[listino.csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\n"
              "CharacterSet=65001\r\nDecimalSymbol=,\r\n"
              "Col1=codice Text Width 10\r\nCol2=descrizione Text Width 40\r\n"
              "Col3=categoria Text Width 20\r\nCol4=prezzo Currency\r\nCol5=disponibile Bit\r\n");
    return {"Listino (testo)", textConnection(folder.string()), "listino.csv", "Listino prezzi"};
}

// --- dBase III: the customers with their city, code page 1252.

struct DbfColumn {
    // A dBase field descriptor: name, type letter (N numeric, C character, D date, L logical),
    // width in bytes and decimals.
    const char* name;
    char type;
    int length;
    int decimals;
};

// These widths must match, field for field, the widths the record builder below uses; 1 plus their
// sum is the record length, 108.
constexpr DbfColumn kDbfColumns[] = {
    {"ID", 'N', 6, 0},  {"RAGIONE", 'C', 50, 0}, {"CITTA", 'C', 30, 0}, {"PROV", 'C', 2, 0},
    {"DAL", 'D', 8, 0}, {"FIDO", 'N', 10, 2},    {"ATTIVO", 'L', 1, 0}};

// Writes the low BYTES bytes of VALUE at AT, least significant first: 300 in two bytes gives 0x2C
// then 0x01. The string must already reach AT+BYTES.
void putLittleEndian(std::string& out, std::size_t at, unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Cuts VALUE to LENGTH bytes or pads it with spaces: "42" right-aligned in 6 becomes "    42".
std::string fitted(std::string value, int length, bool rightAligned) {
    if (static_cast<int>(value.size()) > length) value.resize(static_cast<std::size_t>(length));
    const std::string padding(static_cast<std::size_t>(length) - value.size(), ' ');
    return rightAligned ? padding + value : value + padding;
}

FileDatabase makeDBaseFolder(const fs::path& folder, const fs::path& salesDb) {
    const CodePage page(1252);
    std::string records;
    unsigned count = 0;
    eachRow(salesDb,
            "select c.id, c.ragione_sociale, ci.nome, ci.provincia, c.cliente_dal, c.fido, "
            "c.attivo from clienti c join citta ci on ci.id = c.citta_id order by c.id",
            [&](sqlite3_stmt* row) {
                char number[32];
                // Each record opens with the deletion flag, a space for a live record.
                records += ' ';
                records += fitted(std::to_string(sqlite3_column_int(row, 0)), 6, true);
                // Encoded to code page 1252 before fitting, so the width counts the bytes actually
                // written.
                records += fitted(page.encode(text(row, 1)), 50, false);
                records += fitted(page.encode(text(row, 2)), 30, false);
                records += fitted(text(row, 3), 2, false);
                std::string date = text(row, 4);  // yyyy-mm-dd
                // "2024-06-11" becomes "20240611"; a date of any other length is left blank.
                records += date.size() == 10
                               ? date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2)
                               : std::string(8, ' ');
                std::snprintf(number, sizeof number, "%.2f", sqlite3_column_double(row, 5));
                records += fitted(number, 10, true);
                records += sqlite3_column_int(row, 6) ? 'T' : 'F';
                ++count;
            });
    constexpr unsigned kFields = std::size(kDbfColumns);
    unsigned recordLength = 1;
    for (const DbfColumn& column : kDbfColumns) recordLength += column.length;
    // A 32-byte file header, 32 bytes per field descriptor and the 0x0D terminator: 257 bytes for
    // the 7 fields.
    const unsigned headerLength = 32 + 32 * kFields + 1;
    std::string header(headerLength, '\0');
    header[0] = 0x03;  // dBase III without memo
    header[1] = 124;   // last update 2024-06-11
    header[2] = 6;
    header[3] = 11;
    putLittleEndian(header, 4, count, 4);
    putLittleEndian(header, 8, headerLength, 2);
    putLittleEndian(header, 10, recordLength, 2);
    header[29] = 0x03;  // language driver: Windows ANSI (1252)
    for (unsigned i = 0; i < kFields; ++i) {
        const DbfColumn& column = kDbfColumns[i];
        const std::size_t at = 32 + 32 * i;
        // Names go at the start of the descriptor; the rest stays zero from the header's initial
        // fill.
        std::memcpy(&header[at], column.name, std::strlen(column.name));
        header[at + 11] = column.type;
        header[at + 16] = static_cast<char>(column.length);
        header[at + 17] = static_cast<char>(column.decimals);
    }
    header[headerLength - 1] = 0x0D;
    // 0x1A marks the end of the file after the last record.
    writeFile(folder / "clienti.dbf", header + records + '\x1A');
    return {"Clienti (dBase)", dBaseConnection(folder.string()), "clienti", "Tutti i clienti"};
}

// --- Excel: the 2024 orders, exported as the console's "Esporta risultato"
// would. The exporter writes a bare worksheet stream, which spreadsheet
// programs open but the Excel reader of the file data (freexl) does not: it
// wants the 97-2003 compound file, so LibreOffice saves the workbook again.

bool resaveWithLibreOffice(const fs::path& file) {
    // LibreOffice runs with HOME and its user profile inside a scratch folder beside the file, and
    // converts into that folder.
    const fs::path scratch = file.parent_path() / ".libreoffice";
    const fs::path converted = scratch / file.filename();
    const std::string command = "command -v soffice >/dev/null 2>&1 && HOME='" + scratch.string() +
                                "' soffice -env:UserInstallation='file://" + scratch.string() +
                                "/profile' --headless --convert-to 'xls:MS Excel 97' --outdir '" +
                                scratch.string() + "' '" + file.string() + "' >/dev/null 2>&1";
    // Success needs both a zero exit and the converted file, which then replaces the exported one;
    // the scratch folder is removed either way.
    const bool done = std::system(command.c_str()) == 0 && fs::exists(converted);
    if (done) fs::rename(converted, file);
    fs::remove_all(scratch);
    return done;
}

std::optional<FileDatabase> makeExcelWorkbook(const fs::path& folder, const fs::path& salesDb) {
    // The sheet takes the file's name: "ordini$" is a name SQL reads as it stands.
    const fs::path file = folder / "ordini.xls";
    {
        // The block ends the exporter and the connection before the file is converted.
        Connection connection("Provider=SQLite;Data Source=" + salesDb.string());
        connection.open();
        auto result = connection.openQuery(
            "select o.id as ordine, o.data_ordine, c.ragione_sociale as cliente, o.consegnato "
            "from ordini o join clienti c on c.id = o.cliente_id "
            "where o.data_ordine >= '2024-01-01' order by o.data_ordine, o.id");
        TdxDataSetExport exporter;
        applyApplicationSettings(exporter);
        exporter.setExportType(TdxExportType::xtExcel);
        exporter.DataSet = result.get();
        exporter.WriteDocument(file.string());
    }
    // Without a converted workbook, the Excel folder is removed and no database is returned;
    // makeFileDatabases then leaves it out.
    if (!resaveWithLibreOffice(file)) {
        std::cerr << "quarnel-demo: LibreOffice (soffice) non disponibile: il database Excel "
                     "della demo non viene creato.\n";
        fs::remove_all(folder);
        return std::nullopt;
    }
    return FileDatabase{"Ordini 2024 (Excel)", excelConnection(file.string()), "",
                        "Tutti gli ordini"};
}

// --- Paradox: the products, through pxlib (which owns the field array).

FileDatabase makeParadoxFolder(const fs::path& folder, const fs::path& salesDb) {
    struct ParadoxColumn {
        const char* name;
        char type;
        int length;
    };
    static constexpr ParadoxColumn kColumns[] = {{"codice", pxfAlpha, 10},
                                                 {"descrizione", pxfAlpha, 40},
                                                 {"categoria", pxfAlpha, 20},
                                                 {"prezzo", pxfNumber, 8},
                                                 {"disponibile", pxfLogical, 1}};
    constexpr int kCount = std::size(kColumns);
    pxdoc_t* doc = PX_new();
    if (!doc) throw std::runtime_error("pxlib non disponibile");
    // The field array and each name are allocated with doc->malloc, the allocator of the document
    // that takes them.
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * kCount, "demo"));
    for (int i = 0; i < kCount; ++i) {
        fields[i] = {};
        fields[i].px_fname =
            static_cast<char*>(doc->malloc(doc, std::strlen(kColumns[i].name) + 1, "demo"));
        std::strcpy(fields[i].px_fname, kColumns[i].name);
        fields[i].px_ftype = kColumns[i].type;
        fields[i].px_flen = kColumns[i].length;
    }
    const fs::path file = folder / "prodotti.db";
    // On failure the document is deleted before throwing.
    if (PX_create_file(doc, fields, kCount, file.c_str(), pxfFileTypNonIndexDB) != 0) {
        PX_delete(doc);
        throw std::runtime_error("impossibile creare " + file.string());
    }
    PX_set_tablename(doc, "prodotti");
    const CodePage page(1252);
    // 79 bytes: the widths 10, 40, 20, 8 and 1 end to end, at offsets 0, 10, 50, 70 and 78.
    char record[79];
    eachRow(salesDb,
            "select codice, descrizione, categoria, prezzo, disponibile from prodotti order by id",
            [&](sqlite3_stmt* row) {
                std::memset(record, 0, sizeof record);
                // The strings are kept in an array so their data stays alive while pxlib copies
                // it; description and category are converted to code page 1252.
                std::string values[3] = {text(row, 0), page.encode(text(row, 1)),
                                         page.encode(text(row, 2))};
                PX_put_data_alpha(doc, record, 10, values[0].data());
                PX_put_data_alpha(doc, record + 10, 40, values[1].data());
                PX_put_data_alpha(doc, record + 50, 20, values[2].data());
                PX_put_data_double(doc, record + 70, 8, sqlite3_column_double(row, 3));
                PX_put_data_byte(doc, record + 78, 1,
                                 static_cast<char>(sqlite3_column_int(row, 4) ? 1 : 0));
                PX_put_record(doc, record);
            });
    // PX_close ends the file, and PX_delete then frees the document.
    PX_close(doc);
    PX_delete(doc);
    return {"Prodotti (Paradox)", paradoxConnection(folder.string()), "prodotti",
            "Tutti i prodotti"};
}

}  // namespace

// The data source is the folder, not a file.
std::string dBaseConnection(const std::string& folder) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder +
           ";Extended Properties=DBASE IV;Persist Security Info=False";
}

// The demo sheet's titles name its columns rather than make a first data row.
std::string excelConnection(const std::string& file) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file +
           ";Extended Properties=\"Excel 8.0;HDR=YES;\"";
}

std::string paradoxConnection(const std::string& folder) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder +
           ";Extended Properties=Paradox 5.x;";
}

// The folder is the data source; the schema.ini inside it describes listino.csv.
std::string textConnection(const std::string& folder) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder +
           ";Extended Properties=\"text;HDR=NO\";FMT=Delimited;";
}

// Each kind gets an emptied subfolder. The result lists dBase, then Excel when LibreOffice
// converted it, then Paradox, text and Access, in that order; any other failure throws.
std::vector<FileDatabase> makeFileDatabases(const fs::path& folder, const fs::path& salesDb) {
    std::vector<FileDatabase> made{makeDBaseFolder(freshFolder(folder / "dbase"), salesDb)};
    if (auto excel = makeExcelWorkbook(freshFolder(folder / "excel"), salesDb))
        made.push_back(std::move(*excel));
    made.push_back(makeParadoxFolder(freshFolder(folder / "paradox"), salesDb));
    made.push_back(makeTextFolder(freshFolder(folder / "testo"), salesDb));
    made.push_back(makeAccessDatabase(freshFolder(folder / "access"), salesDb));
    return made;
}

}  // namespace quarnel::demo
