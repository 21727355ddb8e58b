// Copying a query's SQL and design out to the builder and back.
#include "workbench/query_round_trip.h"
#include "core/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/error.h"

namespace quarnel {

namespace {

bool inChange(const CatalogRowSet& rows) {
    return rows.state() == RowSetState::Edit || rows.state() == RowSetState::Insert;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Error("Impossibile aprire il file " + file.string() + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Value idValue(std::optional<std::int64_t> id) {
    return id ? Value(static_cast<long long>(*id)) : Value::null();
}

}  // namespace

void writeTextLines(const std::filesystem::path& file, const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        out.append(text, start, end - start);
        out += "\r\n";
        // A line ends at CR, LF or CR LF.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    writeFileAtomically(file.string(), out);
}

QueryRoundTrip::QueryRoundTrip(Catalog& catalog, SharedConnection& data, std::filesystem::path home)
    : catalog_(catalog), data_(data), home_(std::move(home)) {}

void QueryRoundTrip::connect() {
    data_.ConnectDB(catalog_.qfiles().text("ado_conn"));
}

void QueryRoundTrip::beginNewQuery() {
    connect();
    CatalogRowSet& queries = catalog_.qquery();
    if (!queries.isOpen()) catalog_.openQueriesOfCurrentDatabase();
    queries.append();
    queries.setValue("query_name", Value(kNewQueryName));
    queries.setValue("id_manager", idValue(catalog_.currentDatabaseId()));
}

void QueryRoundTrip::abandonNewQuery() {
    CatalogRowSet& queries = catalog_.qquery();
    if (queries.state() == RowSetState::Insert) queries.cancel();
}

void QueryRoundTrip::setQueryName(const std::string& name) {
    CatalogRowSet& queries = catalog_.qquery();
    if (inChange(queries)) queries.setValue("query_name", Value(name));
}

void QueryRoundTrip::beginChange() {
    CatalogRowSet& queries = catalog_.qquery();
    if (!queries.isOpen()) catalog_.openQueriesOfCurrentDatabase();
    if (queries.isEmpty())
        queries.append();
    else
        queries.edit();
}

bool QueryRoundTrip::runBuilder(std::string& sql) {
    if (!run_) throw Error("Il costruttore di query non è disponibile.");
    std::vector<std::string> lines;
    if (!run_(lines)) return false;
    sql = joinLines(lines);
    return true;
}

bool QueryRoundTrip::takeStructure() {
    if (!std::filesystem::exists(structureFile())) return false;
    catalog_.qquery().setValue("query_struct", Value(readWholeFile(structureFile())));
    return true;
}

void QueryRoundTrip::removeStructureFile() {
    std::error_code ignored;
    std::filesystem::remove(structureFile(), ignored);
}

void QueryRoundTrip::designRow() {
    CatalogRowSet& queries = catalog_.qquery();
    if (queries.state() == RowSetState::Edit) {
        writeTextLines(sqlFile(), queries.text("query"));
        writeTextLines(structureFile(), queries.text("query_struct"));
    }
    std::string sql;
    if (!runBuilder(sql)) {
        if (inChange(queries)) queries.cancel();
        return;
    }
    queries.setValue("id_manager", idValue(catalog_.currentDatabaseId()));
    queries.setValue("query", Value(sql));
    if (takeStructure()) queries.post();
    removeStructureFile();
}

void QueryRoundTrip::designCurrentQuery() {
    connect();
    beginChange();
    designRow();
    if (inChange(catalog_.qquery())) catalog_.qquery().post();
}

void QueryRoundTrip::designWithoutConnecting() {
    data_.closeQuery();
    data_.ADOConnection1().setConnectionString(catalog_.qfiles().text("ado_conn"));
    CatalogRowSet& queries = catalog_.qquery();
    if (!queries.isOpen()) catalog_.openQueriesOfCurrentDatabase();
    writeTextLines(structureFile(), queries.text("query_struct"));
    writeTextLines(sqlFile(), queries.text("query"));
    beginChange();
    std::string sql;
    if (!runBuilder(sql)) {
        queries.cancel();
        return;
    }
    // A query started here would otherwise belong to no database and never be listed.
    if (queries.state() == RowSetState::Insert)
        queries.setValue("id_manager", idValue(catalog_.currentDatabaseId()));
    queries.setValue("query", Value(sql));
    takeStructure();
    queries.post();
    removeStructureFile();
}

}  // namespace quarnel
