// The RTF header tables of a run: the template's fonts, colours, styles and
// information groups, kept so that values may add entries (picture border
// colours, inserted documents) and written back in the finished document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

struct HeaderTables {
    std::vector<std::string> fonts;
    std::vector<std::string> colors;
    std::vector<std::string> styles;
    std::vector<std::string> info;
    // The {\list ...} and {\listoverride ...} entries of the list tables.
    std::vector<std::string> lists;
    std::vector<std::string> listOverrides;
    bool colorTableSeen = false;
    bool listTableSeen = false;
    bool listOverrideTableSeen = false;

    // The colour number of an entry such as "\red255\green0\blue0;", added when new.
    int RegisterColor(const std::string& entry);

    void WriteFontTable(std::string& out) const;
    void WriteColorTable(std::string& out) const;
    void WriteStylesheet(std::string& out) const;
    void WriteListTable(std::string& out) const;
    void WriteListOverrideTable(std::string& out) const;
    // List tables that values brought in but the template did not have, for
    // after its last font, colour or style table.
    void WriteMissingListTables(std::string& out) const;
};

// Adds the entries of a colour table's text (what follows \colortbl, up to
// its closing brace) to colors. Every ";" ends an entry, empty ones included,
// so the colour numbers stay those the document uses.
void addColorEntries(std::string_view text, std::vector<std::string>& colors);

}  // namespace quarnel
