// The RTF header tables of a run.
#include "report/header_tables.h"

namespace quarnel {

int HeaderTables::RegisterColor(const std::string& entry) {
    for (std::size_t i = 0; i < colors.size(); ++i)
        if (colors[i] == entry) return static_cast<int>(i);
    if (colors.empty()) colors.emplace_back(";");
    colors.push_back(entry);
    return static_cast<int>(colors.size()) - 1;
}

void HeaderTables::WriteFontTable(std::string& out) const {
    out += "{\\fonttbl";
    for (const auto& f : fonts) out += f;
    out += "}";
    // Colours registered by values need a table even when the template had none.
    if (!colorTableSeen && !colors.empty()) WriteColorTable(out);
}

void HeaderTables::WriteColorTable(std::string& out) const {
    out += "{\\colortbl";
    for (const auto& c : colors) out += c;
    out += "}";
}

void HeaderTables::WriteStylesheet(std::string& out) const {
    out += "{\\stylesheet";
    for (const auto& s : styles) out += s;
    out += "}";
}

void HeaderTables::WriteListTable(std::string& out) const {
    out += "{\\*\\listtable";
    for (const auto& l : lists) out += l;
    out += "}";
    if (!listOverrideTableSeen && !listOverrides.empty()) WriteListOverrideTable(out);
}

void HeaderTables::WriteListOverrideTable(std::string& out) const {
    out += "{\\*\\listoverridetable";
    for (const auto& o : listOverrides) out += o;
    out += "}";
}

void HeaderTables::WriteMissingListTables(std::string& out) const {
    // The overrides follow the lists (overrides without lists point nowhere).
    if (!listTableSeen && !lists.empty()) WriteListTable(out);
}

}  // namespace quarnel
