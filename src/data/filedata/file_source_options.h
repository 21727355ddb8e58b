// What a Jet / ACE connection string asks for: the kind of file data (from
// the first item of Extended Properties, or the file's extension), the path,
// and the options that apply (HDR, FMT, CharacterSet, MaxScanRows).
#pragma once

#include <optional>
#include <string>

#include "data/connection_string.h"

namespace quarnel {

enum class FileSourceKind { Text, DBase, Excel, Paradox, Lotus, Access };

struct FileSourceOptions {
    FileSourceKind kind = FileSourceKind::Access;
    std::string path;               // Data Source: a folder or a file
    std::string kindText;           // the kind as written ("DBASE IV", "Excel 8.0", ...)
    std::optional<bool> header;     // HDR; unset when the string does not say
    std::optional<char> delimiter;  // FMT=Delimited(x), TabDelimited, CSVDelimited
    bool fixedLength = false;       // FMT=FixedLength (columns from schema.ini)
    std::string characterSet;       // CharacterSet=ANSI|OEM|UTF-8|65001|1252|...
    std::string password;           // Jet OLEDB:Database Password (never shown)
};

// Throws DataError with an Italian message for a kind it does not know.
FileSourceOptions fileSourceOptions(const ConnectionString& cs);

// "Delimited(;)" -> ';', "TabDelimited" -> tab, "CSVDelimited" -> ','; nothing
// for a plain "Delimited" (the reader then finds the separator in the text).
std::optional<char> delimiterFromFormat(std::string_view format);

}  // namespace quarnel
