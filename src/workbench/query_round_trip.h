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

// The text as lines, each followed by CR LF; an empty text gives an empty file.
// Throws Error with the system's reason when the file cannot be written.
void writeTextLines(const std::filesystem::path& file, const std::string& text);

class QueryRoundTrip {
public:
    QueryRoundTrip(Catalog& catalog, SharedConnection& data, std::filesystem::path home);

    void setDesignRun(DesignRun run) { run_ = std::move(run); }
    // The query row being designed (qquery).
    CatalogRowSet& queries() { return catalog_.qquery(); }
    std::filesystem::path structureFile() const { return tempFolder(home_) / "temp.qrn"; }
    std::filesystem::path sqlFile() const { return tempFolder(home_) / "temp.sql"; }

    // Adding a query, up to its dialog: the shared connection on the current
    // database, then a new row named "Nuova query" for that database.
    void beginNewQuery();
    // The query dialog closed through its frame: a new row is dropped.
    void abandonNewQuery();
    // The dialog's name box writes through to the row.
    void setQueryName(const std::string& name);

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

    Catalog& catalog_;
    SharedConnection& data_;
    std::filesystem::path home_;
    DesignRun run_;
};

}  // namespace quarnel
