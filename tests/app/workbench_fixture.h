// A throw-away program home with a real catalogue (data.db) and a real SQLite
// sales database registered in it, for the workbench tests.
#pragma once

#include <sqlite3.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/error.h"
#include "data/catalog/catalog.h"
#include "data/connection.h"

namespace quarnel::test {

class TempHome {
public:
    TempHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quarnel-wb-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        std::filesystem::create_directories(path_ / "temp");
    }
    ~TempHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path temp() const { return path_ / "temp"; }

private:
    std::filesystem::path path_;
};

// clienti(id, nome NOT NULL, citta, fido REAL, attivo BOOLEAN) with three rows.
inline std::string makeSalesDatabase(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw Error("cannot create " + file.string());
    const char* script =
        "CREATE TABLE clienti (id INTEGER PRIMARY KEY, nome TEXT NOT NULL, citta TEXT, "
        "fido REAL CHECK (fido >= 0), attivo BOOLEAN);"
        "INSERT INTO clienti (nome, citta, fido, attivo) VALUES "
        "('Rossi', 'Milano', 1500.5, 1), ('Bianchi', 'Roma', 0, 0), "
        "('D''Angelo', 'Napoli', 320, 1);"
        "CREATE TABLE ordini (id INTEGER PRIMARY KEY, id_cliente INTEGER, totale REAL);"
        "INSERT INTO ordini (id_cliente, totale) VALUES (1, 10), (1, 20), (3, 5);";
    const int rc = sqlite3_exec(db, script, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw Error("cannot fill " + file.string());
    return "Provider=SQLite;Data Source=" + file.string();
}

inline std::int64_t addDatabase(Catalog& catalog, const std::string& group, const std::string& name,
                                const std::string& connection, bool active = true) {
    return catalog.store().insertRow("manager",
                                     {"query_list_name", "query_name", "ado_conn", "attivo"},
                                     {Value(group), Value(name), Value(connection), Value(active)});
}

inline std::int64_t addQuery(Catalog& catalog, std::int64_t database, const std::string& name,
                             const std::string& sql) {
    return catalog.store().insertRow(
        "query", {"id_manager", "query_name", "query", "query_struct"},
        {Value(static_cast<long long>(database)), Value(name), Value(sql), Value("")});
}

inline std::int64_t addModel(Catalog& catalog, std::int64_t query, const std::string& name,
                             const std::string& file) {
    return catalog.store().insertRow(
        "printmodel", {"id_query", "model_name", "model_filename"},
        {Value(static_cast<long long>(query)), Value(name), Value(file)});
}

// An RTF print model listing the customers and the date variable "data".
inline std::string writeCustomerTemplate(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}}"
           "Data: \\\\data\\\\\\par "
           "\\\\SCAN(query)\\\\[\\\\query.nome\\\\]\\\\ENDSCAN\\\\}";
    return file.string();
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The document's text with the engine's language marks before values taken out.
inline std::string readDocument(const std::filesystem::path& file) {
    std::string text = readFile(file);
    const std::string mark = "\\lang0 ";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
        text.erase(at, mark.size());
    return text;
}

// A script that appends every file it is asked to open to a log: the
// shell-open command of the tests.
// The opener runs detached: its log is read once it holds a whole line per
// document it was asked to open (or after about ten seconds, for the failure).
inline std::string readOpenedLog(const std::filesystem::path& dir, std::size_t documents = 1) {
    std::string text;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        text = readFile(dir / "opened.log");
        if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= documents)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
}

inline std::filesystem::path writeOpenRecorder(const std::filesystem::path& dir) {
    const std::filesystem::path script = dir / "open-recorder.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \""
                          << (dir / "opened.log").string() << "\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

}  // namespace quarnel::test
