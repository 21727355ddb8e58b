// A query's design round trip: the stored SQL and design are copied to
// temp/temp.sql and temp/temp.qrn in the program home, the builder runs on
// them, and an accepted design comes back into the query row with its SQL.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/home_folders.h"
#include "data/catalog/catalog.h"
#include "workbench/shared_connection.h"

namespace quarnel {

inline constexpr const char* kNewQueryName = "Nuova query";

// Runs the builder: true when the user accepted the design, with the lines
// of its SQL text in resultSql (left alone otherwise).
using DesignRun = std::function<bool(std::vector<std::string>& resultSql)>;

// Where a query's SQL comes from: its design (the builder writes the SQL) or
// the user's typing (stored without a design).
enum class QueryOrigin { Empty, Designed, HandTyped };
QueryOrigin queryOrigin(const std::string& sql, const std::string& structure);
// What the query window says about it.
std::string queryOriginText(QueryOrigin origin);

// A design holding the tables as panels and nothing else, for the builder to
// start from.
std::string startingDesign(const std::vector<std::string>& tables);

// Asked before the builder opens on a hand-typed query: true starts the
// design from the tables the SQL reads.
using DesignOffer = std::function<bool(const std::vector<std::string>& tables)>;

// The text as lines, each followed by CR LF; an empty text gives an empty file.
// Throws Error with the system's reason when the file cannot be written.
void writeTextLines(const std::filesystem::path& file, const std::string& text);

class QueryRoundTrip {
public:
    QueryRoundTrip(Catalog& catalog, SharedConnection& data, std::filesystem::path home);

    void setDesignRun(DesignRun run) { run_ = std::move(run); }
    void setDesignOffer(DesignOffer offer) { offer_ = std::move(offer); }
    // The query row being designed (qquery).
    CatalogRowSet& queries() { return catalog_.qquery(); }
    // The shared connection, on the current database once a command began.
    Connection& connection() { return data_.ADOConnection1(); }
    std::filesystem::path structureFile() const { return tempFolder(home_) / "temp.qrn"; }
    std::filesystem::path sqlFile() const { return tempFolder(home_) / "temp.sql"; }

    // Adding a query, up to its dialog: the shared connection on the current
    // database, then a new row named "Nuova query" for that database.
    void beginNewQuery();
    // The query dialog closed through its frame: a new row is dropped, an
    // edited one keeps what it had.
    void abandonNewQuery();
    // The dialog's name box writes through to the row.
    void setQueryName(const std::string& name);

    // Editing the current query's SQL by hand (a new row when there is none),
    // on the shared connection pointed at the current database.
    void beginTextEdit();
    // Whether the text differs from the row's SQL (line ends and trailing
    // blanks aside).
    bool typedSqlChanged(const std::string& sql) const;
    // Whether storing this text would drop the row's design (the text is not
    // the SQL the design made).
    bool typedSqlDropsDesign(const std::string& sql) const;
    // Puts typed SQL into the row in append or edit state, without its design
    // unless the text is the design's own SQL.
    void setTypedSql(const std::string& sql);
    // setTypedSql, then stores the row.
    void storeTypedSql(const std::string& sql);

    // The round trip on the query row the caller put into append or edit state.
    void designRow();
    // Designing the current query (a new row when there is none).
    void designCurrentQuery();
    // The same on a connection that is pointed at the database but not opened.
    void designWithoutConnecting();

private:
    void connect();
    void beginChange();
    bool runBuilder(std::string& sql);
    // The structure the builder wrote on OK; false when there is none.
    bool takeStructure();
    void removeStructureFile();
    // The stored design, or the one offered for a hand-typed query.
    std::string designToLoad();

    Catalog& catalog_;
    SharedConnection& data_;
    std::filesystem::path home_;
    DesignRun run_;
    DesignOffer offer_;
};

}  // namespace quarnel
