// The demo catalogue: group "Demo" with the sales database and its saved
// queries, written through the catalogue row sets as the program does.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quarnel::demo {

inline constexpr const char* kDemoGroup = "Demo";
inline constexpr const char* kDemoDatabase = "Vendite (demo)";

struct DemoQuery {
    const char* name;
    std::vector<const char*> lines;
};

const std::vector<DemoQuery>& demoQueries();

// Adds the group's database (on salesDb) and its queries to HOME/data.db.
void addDemoCatalogue(const std::filesystem::path& home, const std::filesystem::path& salesDb);

}  // namespace quarnel::demo
