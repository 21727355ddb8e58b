// Complex columns of Access 2007 and later (multi-value, attachment, version
// history): the row holds only a number; the values are rows of a hidden
// table that MSysComplexColumns names. Shown as those values, joined, as
// Access lists them ("value1, value4", or the attached files' names).
#pragma once

#include <glib.h>
#include <mdbtools.h>

#include <map>
#include <optional>
#include <string>

namespace quarnel {

class ComplexColumns {
public:
    // Reads MSysComplexColumns; a file without complex columns has none.
    explicit ComplexColumns(MdbHandle* mdb);

    // The values of one table's complex column by the number its rows hold;
    // nothing when the column's hidden table cannot be found. Reads other
    // tables: call it before fetching the table's rows.
    std::optional<std::map<long long, std::string>> values(const MdbCatalogEntry& table,
                                                           const std::string& column) const;

private:
    struct Place {
        std::string column;
        unsigned long table = 0;  // the page of the owning table
        unsigned long flat = 0;   // the page of the hidden table
    };
    MdbHandle* mdb_;
    std::multimap<std::string, Place> places_;  // by column name
};

}  // namespace quarnel
