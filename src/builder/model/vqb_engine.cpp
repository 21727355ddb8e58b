// TVQBEngine: aliases and the line-filling composition of the SQL text.
#include "builder/model/vqb_engine.h"

#include "core/dataset.h"
#include "core/encoding.h"

namespace quarnel {

namespace {

// The limit is counted in UTF-8 characters, not in bytes.
constexpr std::size_t kLineLimit = 70;

// Writes one clause: the keyword, then items with separators; a line is cut
// after the item that made it longer than the limit.
void writeClause(StringList& lines, const char* keyword, const StringList& items,
                 const char* separator, std::string (*itemText)(const TVQBEngine&, std::size_t),
                 const TVQBEngine& engine) {
    // With no items, nothing is pushed, so the whole clause is left out. Continuation lines start
    // with two spaces.
    std::string line = keyword;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool last = i + 1 == items.size();
        line += itemText(engine, i);
        if (!last) line += separator;
        // A line is cut only after the item that took it past 70, so a line can exceed the limit
        // by one item. The separator stays at the end of the cut line.
        if (utf8Length(line) > kLineLimit || last) {
            lines.push_back(std::move(line));
            line = "  ";
        }
    }
}

// A parallel list shorter than SelectFields gives an empty function or label, not an out-of-range
// read.
const std::string& itemAt(const StringList& list, std::size_t i) {
    static const std::string empty;
    return i < list.size() ? list[i] : empty;
}

std::string selectItem(const TVQBEngine& engine, std::size_t i) {
    const std::string& field = engine.SelectFields[i];
    const std::string& function = itemAt(engine.SelectFunctions, i);
    const std::string& label = itemAt(engine.SelectLabels, i);
    // For example, field x with function SUM and label Total gives SUM(x) AS Total, with the label
    // passed through sqlLabel.
    std::string text = function.empty() ? field : function + "(" + field + ")";
    if (!label.empty()) text += " AS " + sqlLabel(label, engine.nameQuoting());
    return text;
}

std::string fromItem(const TVQBEngine& engine, std::size_t i) {
    return engine.FromItems[i];
}
std::string whereItem(const TVQBEngine& engine, std::size_t i) {
    return engine.WhereItems[i];
}
std::string groupItem(const TVQBEngine& engine, std::size_t i) {
    return engine.GroupItems[i];
}
std::string orderItem(const TVQBEngine& engine, std::size_t i) {
    return engine.OrderItems[i];
}

}  // namespace

void TVQBEngine::SetDatabaseName(const std::string& name) {
    TableNames.clear();
    databaseName_ = name;
    // A result that is open is closed, because it belongs to the previous database.
    if (Dataset* result = ResultDataSet(); result && result->isOpen()) CloseResult();
}

void TVQBEngine::BuildAliases() {
    Aliases.clear();
    for (const std::string& table : TableNames) {
        // The first character, whole even when it is not ASCII.
        std::size_t length = table.empty() ? 0 : 1;
        while (length < table.size() && (static_cast<unsigned char>(table[length]) & 0xC0) == 0x80)
            ++length;
        const std::string first = table.substr(0, length);
        std::string candidate = first;
        // Clashes are tested without regard to case. For example, Orders, Owners and oak give O,
        // O2 and o3: o clashes with O, and o2 clashes with O2.
        for (int number = 2; indexOfText(Aliases, candidate) >= 0; ++number)
            candidate = first + std::to_string(number);
        Aliases.push_back(candidate);
    }
}

std::string TVQBEngine::aliasOf(const std::string& tableName) const {
    const int index = indexOfText(TableNames, tableName);
    // A name that is listed but whose alias has not been built yet also gives an empty alias.
    if (index < 0 || index >= static_cast<int>(Aliases.size())) return {};
    return Aliases[static_cast<std::size_t>(index)];
}

void TVQBEngine::clearClauseLists() {
    SelectFields.clear();
    SelectTables.clear();
    SelectFunctions.clear();
    SelectLabels.clear();
    FromItems.clear();
    WhereItems.clear();
    GroupItems.clear();
    OrderItems.clear();
}

std::string TVQBEngine::ComposeSql() {
    SqlLines.clear();
    writeClause(SqlLines, "SELECT  ", SelectFields, ", ", selectItem, *this);
    writeClause(SqlLines, "FROM  ", FromItems, ", ", fromItem, *this);
    writeClause(SqlLines, "WHERE  ", WhereItems, " AND ", whereItem, *this);
    writeClause(SqlLines, "GROUP BY  ", GroupItems, ", ", groupItem, *this);
    writeClause(SqlLines, "ORDER BY  ", OrderItems, ", ", orderItem, *this);
    std::string text;
    // Every line, the last included, ends with CR LF; with no clauses the text is empty.
    for (const std::string& line : SqlLines) text += line + "\r\n";
    return text;
}

}  // namespace quarnel
