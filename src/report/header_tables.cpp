// The RTF header tables of a run.
#include "report/header_tables.h"

#include "core/error.h"
#include "report/text_util.h"

namespace quarnel {

namespace {

// The value after a colour word of an entry; 0 when the word is absent.
int componentOf(std::string_view entry, std::string_view word) {
    auto at = entry.find(word);
    if (at == std::string_view::npos) return 0;
    std::size_t begin = at + word.size(), end = begin;
    while (end < entry.size() && isAsciiDigit(entry[end])) ++end;
    if (end == begin || end - begin > 9) throw ConvertError("'' is not a valid integer value");
    return std::stoi(std::string(entry.substr(begin, end - begin))) % 256;
}

}  // namespace

void addColorEntries(std::string_view text, std::vector<std::string>& colors) {
    bool first = true;
    for (std::size_t at = text.find(';'), from = 0; at != std::string_view::npos;
         from = at + 1, at = text.find(';', from)) {
        std::string_view entry = text.substr(from, at - from);
        bool colour = entry.find("red") != std::string_view::npos ||
                      entry.find("green") != std::string_view::npos ||
                      entry.find("blue") != std::string_view::npos;
        if (colour) {
            colors.push_back("\\red" + std::to_string(componentOf(entry, "red")) + "\\green" +
                             std::to_string(componentOf(entry, "green")) + "\\blue" +
                             std::to_string(componentOf(entry, "blue")) + ";");
        } else {
            // The automatic colour keeps what the template wrote before it.
            colors.push_back(first ? std::string(entry) + ";" : std::string(";"));
        }
        first = false;
    }
}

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
