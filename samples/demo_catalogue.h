// The demo catalogue: group "Demo" with the sales database and the file
// databases, their designed queries and print models, written through the
// catalogue row sets as the program does.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quarnel::demo {

inline constexpr const char* kDemoGroup = "Demo";
inline constexpr const char* kDemoDatabase = "Vendite (demo)";

struct DemoPrintModel {
    std::string name;
    std::string file;
};

struct DemoQuery {
    std::string name;
    std::string sql;
    std::string structure;
    std::vector<DemoPrintModel> models;
};

struct DemoDatabase {
    std::string name;
    std::string connection;
    std::vector<DemoQuery> queries;
};

// Adds the databases with their queries and print models to HOME/data.db.
void addDemoCatalogue(const std::filesystem::path& home,
                      const std::vector<DemoDatabase>& databases);

}  // namespace quarnel::demo
