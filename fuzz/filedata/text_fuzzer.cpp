// Text files and schema.ini come from users' folders. The first byte picks
// the settings; the rest is loaded as a table, read as schema.ini and as a
// connection string's Extended Properties. The loaded table must hold every
// record the scanner sees.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/connection_string.h"
#include "data/data_error.h"
#include "data/filedata/delimited_scanner.h"
#include "data/filedata/file_source_options.h"
#include "data/filedata/schema_ini.h"
#include "data/filedata/text_decoder.h"
#include "data/filedata/text_table.h"

namespace {

// Counts TABLE's rows in DB. A statement that cannot be prepared aborts the run, and a step that
// yields no row gives -1, which never matches a scanner's count.
long long rowCount(sqlite3* db, const std::string& table) {
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "SELECT count(*) FROM \"" + table + "\"";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) std::abort();
    long long count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using namespace quarnel;
    const unsigned char choice = data[0];
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    TextTableSettings settings;
    const char delimiters[4] = {',', ';', '\t', '|'};
    // The low two bits pick the delimiter, so choice 0x05 gives ';' with a header row.
    settings.delimiter = delimiters[choice & 3];
    settings.header = (choice & 4) != 0;
    settings.rules.commaDecimal = (choice & 8) != 0;
    // Bits 4 and 5 also steer the date order: (choice >> 4) % 3 maps 0 to 15 onto the three
    // orders, so 0x30 gives 3 % 3 = 0.
    settings.rules.dateOrder = static_cast<DateOrder>((choice >> 4) % 3);
    settings.codePage = (choice & 64) ? 1252 : 0;
    if (choice & 16) settings.rules.dateTimeFormat = (choice & 32) ? "yyyymmddhhnnss" : "mm/dd/yy";
    std::string wide;
    // When utf16ToUtf8 reports success, every later step reads the converted text, which lives in
    // wide, so wide must stay in scope as long as text is used.
    if (utf16ToUtf8(text, wide)) text = wide;
    if (choice & 128) {
        settings.fixedLength = true;
        // Fixed-length mode ignores the delimiter; these widths 3, 5 and 10 must stay equal to the
        // scanner's widths below, or the counts differ.
        settings.columns = {{"a", "TEXT", 3}, {"b", "INTEGER", 5}, {"c", "DATE", 10}};
    }

    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    try {
        std::string table = loadTextTable(db, "t.txt", text, settings);
        long long expected = 0;
        std::vector<TextField> fields;
        if (settings.fixedLength) {
            FixedWidthScanner scanner(text, {3, 5, 10});
            while (scanner.next(fields)) ++expected;
        } else {
            DelimitedScanner scanner(text, settings.delimiter);
            while (scanner.next(fields)) ++expected;
        }
        // The header is one scanned record but not a table row; an empty text has no header to
        // drop.
        if (settings.header && expected > 0) --expected;
        if (rowCount(db, table) != expected) std::abort();
    } catch (const DataError&) {
    }
    sqlite3_close(db);

    // The same bytes are also parsed as schema.ini, looking up the section named like the loaded
    // file; the results are discarded, so only the parsing itself is exercised.
    SchemaIni ini = SchemaIni::parse(text);
    (void)ini.section("t.txt");
    try {
        ConnectionString cs;
        cs.set("Provider", "Microsoft.Jet.OLEDB.4.0");
        cs.set("Data Source", "/nonexistent");
        // The whole text becomes Extended Properties, and a DataError from reading it is an
        // accepted outcome.
        cs.set("Extended Properties", std::string(text));
        (void)fileSourceOptions(cs);
    } catch (const DataError&) {
    }
    return 0;
}
