// Copying a query's SQL and design out to the builder and back.
#include "workbench/query_round_trip.h"
#include "core/atomic_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/error.h"
#include "workbench/sql_text.h"

namespace quarnel {

namespace {

// True while the row has been put into edit or append state; the callers use it so that setValue,
// cancel and post go only to a row in change.
bool inChange(const CatalogRowSet& rows) {
    return rows.state() == RowSetState::Edit || rows.state() == RowSetState::Insert;
}

// Every line gets CR LF after it, the last one included, so {"SELECT a", "FROM t"} becomes "SELECT
// a\r\nFROM t\r\n"; an empty list gives an empty text.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Binary mode keeps the CR LF line ends of the design byte for byte; a file that cannot be opened
// throws Error with the reason taken from errno.
std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Error("Impossibile aprire il file " + file.string() + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A missing database id is stored as a null value, not as a number.
Value idValue(std::optional<std::int64_t> id) {
    return id ? Value(static_cast<long long>(*id)) : Value::null();
}

// Line ends and trailing blanks do not make two SQL texts different.
std::string comparable(const std::string& sql) {
    // Every CR is dropped wherever it stands, then the trailing run of whitespace is cut, so
    // "a\r\nb \r\n" and "a\nb" compare equal; leading blanks and blanks inside lines still count.
    std::string out;
    out.reserve(sql.size());
    for (char c : sql)
        if (c != '\r') out += c;
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
    return out;
}

// After comparable an all-blank text is empty, so an empty text or one of spaces, tabs and line
// ends only counts as blank.
bool blank(const std::string& text) {
    return comparable(text).find_first_not_of(" \t\n") == std::string::npos;
}

}  // namespace

// A non-blank design wins over the SQL: a row with both is Designed, and a row is Empty only when
// neither holds text.
QueryOrigin queryOrigin(const std::string& sql, const std::string& structure) {
    if (!blank(structure)) return QueryOrigin::Designed;
    return blank(sql) ? QueryOrigin::Empty : QueryOrigin::HandTyped;
}

std::string queryOriginText(QueryOrigin origin) {
    switch (origin) {
        case QueryOrigin::Designed:
            return "Query disegnata: il testo SQL viene dal disegno del costruttore.";
        case QueryOrigin::HandTyped:
            return "Query scritta a mano: nessun disegno.";
        // Reached by QueryOrigin::Empty.
        default:
            return "Query nuova: scrivere il testo SQL o disegnarla con il costruttore.";
    }
}

// The header, option and database lines are fixed text; each table becomes a line with 16 and a
// left offset of 24, 224, 424 and so on in steps of 200, so {"a","b"} gives "a,16,24;" and
// "b,16,224;".
std::string startingDesign(const std::vector<std::string>& tables) {
    std::string text =
        "# Quarnel\r\n# Non modificare questo file !\r\n[Options]\r\n100,120,600,800;\r\n"
        "1,121,1,189;\r\n[Database]\r\n,0;\r\n[Tables]\r\n";
    int left = 24;
    for (const std::string& table : tables) {
        // The file has no quoting a builder of any age reads.
        if (table.find_first_of(",;\"\r\n") != std::string::npos) continue;
        // Only a table that is kept moves the offset on, so a skipped name leaves no gap.
        text += table + ",16," + std::to_string(left) + ";\r\n";
        left += 200;
    }
    return text + "[Links]\r\n[Columns]\r\n[End]\r\n";
}

// Every line, however it ended or with no end at all, is written with CR LF: "a\nb" gives
// "a\r\nb\r\n", and "a\r\n\r\nb" keeps its empty middle line because the CR LF pair is stepped
// over as one end.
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
    // The converted text is written in one call, whole.
    writeFileAtomically(file.string(), out);
}

QueryRoundTrip::QueryRoundTrip(Catalog& catalog, SharedConnection& data, std::filesystem::path home)
    : catalog_(catalog), data_(data), home_(std::move(home)) {}

// The shared connection is pointed at the connection string of the current database row (ado_conn
// of qfiles).
void QueryRoundTrip::connect() {
    data_.ConnectDB(catalog_.qfiles().text("ado_conn"));
}

// The queries row set is opened for the current database when closed, then a row is appended with
// the default name and the current database as owner (null when there is none).
void QueryRoundTrip::beginNewQuery() {
    connect();
    CatalogRowSet& queries = catalog_.qquery();
    if (!queries.isOpen()) catalog_.openQueriesOfCurrentDatabase();
    queries.append();
    queries.setValue("query_name", Value(kNewQueryName));
    queries.setValue("id_manager", idValue(catalog_.currentDatabaseId()));
}

// Only a row in change is cancelled; a stored row is left as it is.
void QueryRoundTrip::abandonNewQuery() {
    CatalogRowSet& queries = catalog_.qquery();
    if (inChange(queries)) queries.cancel();
}

void QueryRoundTrip::setQueryName(const std::string& name) {
    CatalogRowSet& queries = catalog_.qquery();
    if (inChange(queries)) queries.setValue("query_name", Value(name));
}

// An empty row set gets a new row instead of edit, so typing or designing on a database without
// queries starts one.
void QueryRoundTrip::beginChange() {
    CatalogRowSet& queries = catalog_.qquery();
    if (!queries.isOpen()) catalog_.openQueriesOfCurrentDatabase();
    if (queries.isEmpty())
        queries.append();
    else
        queries.edit();
}

// Throws when no DesignRun was set; when the user refuses, sql is left untouched and false is
// returned, otherwise the lines are joined with CR LF.
bool QueryRoundTrip::runBuilder(std::string& sql) {
    if (!run_) throw Error("Il costruttore di query non è disponibile.");
    std::vector<std::string> lines;
    if (!run_(lines)) return false;
    sql = joinLines(lines);
    return true;
}

// The builder writing no design file is the false case; the file's bytes go into query_struct
// unchanged.
bool QueryRoundTrip::takeStructure() {
    if (!std::filesystem::exists(structureFile())) return false;
    catalog_.qquery().setValue("query_struct", Value(readWholeFile(structureFile())));
    return true;
}

void QueryRoundTrip::removeStructureFile() {
    std::error_code ignored;
    // Errors, a missing file among them, are ignored.
    std::filesystem::remove(structureFile(), ignored);
}

void QueryRoundTrip::beginTextEdit() {
    connect();
    beginChange();
}

bool QueryRoundTrip::typedSqlChanged(const std::string& sql) const {
    return comparable(sql) != comparable(catalog_.qquery().text("query"));
}

// Only a Designed row can lose its design, and only when the text differs from its SQL.
bool QueryRoundTrip::typedSqlDropsDesign(const std::string& sql) const {
    const CatalogRowSet& queries = catalog_.qquery();
    return queryOrigin(queries.text("query"), queries.text("query_struct")) ==
               QueryOrigin::Designed &&
           typedSqlChanged(sql);
}

// Nothing happens outside change or when the text matches the stored SQL apart from line ends and
// trailing blanks, so an unchanged design survives; otherwise CRs are dropped and each LF gets a
// CR before it, so "a\r\nb\nc" is stored as "a\r\nb\r\nc", and the design is cleared.
void QueryRoundTrip::setTypedSql(const std::string& sql) {
    CatalogRowSet& queries = catalog_.qquery();
    if (!inChange(queries) || !typedSqlChanged(sql)) return;
    std::string stored;
    for (char c : sql) {
        if (c == '\r') continue;
        if (c == '\n') stored += '\r';
        stored += c;
    }
    queries.setValue("query", Value(stored));
    queries.setValue("query_struct", Value(""));
}

void QueryRoundTrip::storeTypedSql(const std::string& sql) {
    CatalogRowSet& queries = catalog_.qquery();
    if (!inChange(queries)) return;
    setTypedSql(sql);
    // Edit rows are posted without touching their owner.
    if (queries.state() == RowSetState::Insert)
        queries.setValue("id_manager", idValue(catalog_.currentDatabaseId()));
    queries.post();
}

// A starting design is offered only for a hand-typed query, with an offer callback set, SQL that
// names tables and the user accepting; every other case returns the stored design, which may be
// empty.
std::string QueryRoundTrip::designToLoad() {
    const CatalogRowSet& queries = catalog_.qquery();
    const std::string structure = queries.text("query_struct");
    if (queryOrigin(queries.text("query"), structure) != QueryOrigin::HandTyped || !offer_)
        return structure;
    const std::vector<std::string> tables = tablesOfSql(queries.text("query"));
    if (tables.empty() || !offer_(tables)) return structure;
    return startingDesign(tables);
}

void QueryRoundTrip::designRow() {
    CatalogRowSet& queries = catalog_.qquery();
    // A new row with SQL typed in the dialog hands it over like a stored one.
    if (queries.state() == RowSetState::Edit ||
        (queries.state() == RowSetState::Insert && !blank(queries.text("query")))) {
        // A new row with no SQL writes no files, leaving the temp folder as it is.
        writeTextLines(sqlFile(), queries.text("query"));
        writeTextLines(structureFile(), designToLoad());
    }
    std::string sql;
    if (!runBuilder(sql)) {
        // On refusal the row is dropped or its edit undone, and the structure file is not removed.
        if (inChange(queries)) queries.cancel();
        return;
    }
    queries.setValue("id_manager", idValue(catalog_.currentDatabaseId()));
    queries.setValue("query", Value(sql));
    // The row is posted only when the builder wrote a design; otherwise it stays in change with
    // the new SQL.
    if (takeStructure()) queries.post();
    removeStructureFile();
}

void QueryRoundTrip::designCurrentQuery() {
    connect();
    beginChange();
    designRow();
    // Posts a row that designRow left in change because no design came back.
    if (inChange(catalog_.qquery())) catalog_.qquery().post();
}

// Closes the shared query and only sets the connection string, never opening it; the files are
// written from the current row before beginChange, and on acceptance the row is posted whether or
// not a design came back.
void QueryRoundTrip::designWithoutConnecting() {
    data_.closeQuery();
    data_.ADOConnection1().setConnectionString(catalog_.qfiles().text("ado_conn"));
    CatalogRowSet& queries = catalog_.qquery();
    if (!queries.isOpen()) catalog_.openQueriesOfCurrentDatabase();
    writeTextLines(structureFile(), designToLoad());
    writeTextLines(sqlFile(), queries.text("query"));
    beginChange();
    std::string sql;
    if (!runBuilder(sql)) {
        // No state check is needed: beginChange has always put the row in change here.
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
