// "Stampa dati" without a window: a saved query found by its group, database
// and query names is run and printed with its first print model (or the one
// named). Used by `quarnel print`.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/format_settings.h"
#include "data/catalog/catalog.h"
#include "data/parameter.h"
#include "workbench/printing.h"

namespace quarnel {

struct PrintTarget {
    std::string connection;  // the database's ado_conn
    std::string sql;         // the query's SQL
    std::string modelName;
    std::string templateFile;
};

// Throws Error (Italian) when the group, database, query or model is missing.
PrintTarget findPrintTarget(Catalog& catalog, const std::string& group, const std::string& database,
                            const std::string& query, const std::string& model);

// Runs the query and prints it into home/temp; with show the document is
// opened through the shell. Returns the document's path. Parameters the SQL
// declares must all be given.
std::string printTarget(const PrintTarget& target, const std::vector<Parameter>& parameters,
                        const std::filesystem::path& home, const FormatSettings& settings,
                        bool show, const PrintProgress& progress = {});

}  // namespace quarnel
