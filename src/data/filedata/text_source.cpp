// Text folders: every .txt, .csv, .tab, .tsv and .asc file is a table named
// after the file ("vendite.txt"), read as schema.ini and the options say.
#include <fstream>
#include <memory>
#include <sstream>

#include "data/data_error.h"
#include "data/filedata/file_sources.h"
#include "data/filedata/folder_files.h"
#include "data/filedata/folder_tables.h"
#include "data/filedata/mapped_file.h"
#include "data/filedata/text_decoder.h"
#include "data/filedata/text_table.h"

namespace quarnel {

namespace {

// A folder without schema.ini gives an empty SchemaIni, so every file then follows only the
// options. The file is read in binary mode, so the parser receives its bytes unchanged.
SchemaIni readSchemaIni(const std::filesystem::path& folder) {
    std::ifstream in(folder / "schema.ini", std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return SchemaIni::parse(text.str());
}

// The first d, m or y in either case decides the order: "MM/dd/yyyy" gives MonthDayYear and
// "yyyy-mm-dd" gives YearMonthDay. A format with none of these letters, an empty one included,
// gives DayMonthYear.
DateOrder dateOrderOf(std::string_view format) {
    for (char c : format) {
        if (c == 'd' || c == 'D') return DateOrder::DayMonthYear;
        if (c == 'm' || c == 'M') return DateOrder::MonthDayYear;
        if (c == 'y' || c == 'Y') return DateOrder::YearMonthDay;
    }
    return DateOrder::DayMonthYear;
}

// The case of the extension is ignored, so "DATI.TSV" is a tab file too.
bool isTabFile(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    return equalsIgnoreCase(extension, ".tab") || equalsIgnoreCase(extension, ".tsv");
}

// The options give the defaults and a schema.ini section for the file overrides them. Delimiter
// and fixed length are taken from the section together, so a section that names only FixedLength
// also drops a delimiter given in the options.
TextTableSettings settingsFor(const std::filesystem::path& file, std::string_view text,
                              const FileSourceOptions& options, const SchemaIniSection* section) {
    TextTableSettings settings;
    // schema.ini decides over the connection string, as it does for Jet.
    std::optional<char> delimiter = options.delimiter;
    settings.fixedLength = options.fixedLength;
    settings.header = options.header.value_or(true);
    std::string characterSet = options.characterSet;
    if (section) {
        if (section->delimiter || section->fixedLength) {
            delimiter = section->delimiter;
            settings.fixedLength = section->fixedLength;
        }
        // Without a ColNameHeader entry, the header setting from the options (true by default)
        // stands.
        if (section->header) settings.header = *section->header;
        if (!section->characterSet.empty()) characterSet = section->characterSet;
        // The section's columns replace any others, even when the list is empty.
        settings.columns = section->columns;
        settings.rules.dateOrder = dateOrderOf(section->dateTimeFormat);
        settings.rules.dateTimeFormat = section->dateTimeFormat;
        if (section->decimalSymbol) settings.rules.decimal = *section->decimalSymbol;
    }
    // A fixed-length file gets its widths only from the schema.ini columns, so without them there
    // is no way to split a record.
    if (settings.fixedLength && settings.columns.empty())
        throw DataError("Il file " + file.filename().string() +
                        " è a larghezza fissa ma schema.ini non ne descrive le colonne.");
    // FMT=Delimited without a character: the separator the first line uses.
    if (!delimiter) delimiter = isTabFile(file) ? '\t' : guessDelimiter(text);
    // From here on a delimiter is always set, even for fixed-length files, which do not use it.
    settings.delimiter = *delimiter;
    // A decimal comma is guessed only when schema.ini names no decimal symbol.
    settings.rules.commaDecimal = settings.delimiter != ',' && settings.rules.decimal == '.' &&
                                  !(section && section->decimalSymbol);
    settings.codePage = codePageOfCharacterSet(characterSet);
    return settings;
}

// Jet also names a text table with '#' for the dot of its extension.
std::string jetAlias(const std::string& name) {
    // rfind picks the last dot: "vendite.txt" gives "vendite#txt" and "a.b.csv" gives "a.b#csv". A
    // name without a dot gets an empty alias.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return name.substr(0, dot) + "#" + name.substr(dot + 1);
}

}  // namespace

// The path may be a folder or one file within it. Either way schema.ini comes from the folder, and
// each file is registered with a loader that runs later against the database.
void listTextSource(FolderTables& folder, const FileSourceOptions& options) {
    std::filesystem::path path = options.path;
    std::vector<std::filesystem::path> files =
        folderFiles(path, {".txt", ".csv", ".tab", ".tsv", ".asc"});
    std::filesystem::path folderPath =
        std::filesystem::is_directory(path) ? path : path.parent_path();
    // The parsed schema.ini is read once and shared by every file's loader through the pointer
    // each lambda copies.
    auto schema = std::make_shared<const SchemaIni>(readSchemaIni(folderPath));
    for (const std::filesystem::path& file : files) {
        // The name keeps its extension, which is also the key under which schema.ini sections are
        // looked up.
        std::string name = file.filename().string();
        folder.add(
            file, name,
            [file, name, options, schema](sqlite3* db) {
                MappedFile mapped(file);
                std::string converted;
                // UTF-16 text is converted into converted and read from there. Any other text is
                // read straight from the mapping.
                const bool utf16 = utf16ToUtf8(mapped.data(), converted);
                const std::string_view text = utf16 ? std::string_view(converted) : mapped.data();
                TextTableSettings settings =
                    settingsFor(file, text, options, schema->section(name));
                // Converted text is UTF-8 whatever CharacterSet schema.ini names, so the code page
                // set from it is overridden.
                if (utf16) settings.codePage = 65001;
                loadTextTable(db, name, text, settings, [&](const char* from, const char* to) {
                    // Only mapped bytes can be given back as they are passed. Pointers into
                    // converted do not belong to the mapping, so nothing is released for UTF-16
                    // text.
                    if (!utf16) mapped.release(from, to);
                });
            },
            jetAlias(name));
    }
}

}  // namespace quarnel
