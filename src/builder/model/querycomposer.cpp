// Reading a design into SELECT, FROM, WHERE, GROUP BY and ORDER BY items.
#include "builder/model/querycomposer.h"

#include "builder/model/querydesign.h"

namespace quarnel {

namespace {

// The prefix of a grid column: its table's alias, or the table name itself
// when aliases are off or the table is not listed.
std::string columnPrefix(const TVQBEngine& engine, const std::string& table) {
    // With aliases off, the table name is returned as stored; qualifiedName and fillSelect
    // lower-case it afterwards.
    if (!engine.UseTableAliases) return table;
    const std::string alias = engine.aliasOf(table);
    return alias.empty() ? table : alias;
}

std::string qualifiedName(const TVQBEngine& engine, const TVQBGrid& grid, int column) {
    // The whole name is lower-cased and never quoted. For example, prefix O and field CustId give
    // o.custid.
    return sqlLower(columnPrefix(engine, grid.cell(column, RowTable)) + "." +
                    grid.cell(column, RowField));
}

std::string panelName(const TVQBEngine& engine, const TVQBTable& table) {
    // The alias or the name is lower-cased, with no quoting; fillFrom uses it both for join
    // bookkeeping and in the text.
    return sqlLower(engine.UseTableAliases ? table.TableAlias : table.TableName);
}

// Only columns whose Show cell is "Show" are taken. The four lists grow in step, one entry per
// shown column, and only the label keeps its case.
bool fillSelect(const TVQBGrid& grid, TVQBEngine& engine) {
    StringList fields;
    for (int c = 1; c <= grid.lastColumn(); ++c) {
        if (grid.cell(c, RowShow) != "Show") continue;
        fields.push_back(qualifiedName(engine, grid, c));
        engine.SelectFunctions.push_back(sqlUpper(grid.cell(c, RowFunction)));
        engine.SelectTables.push_back(sqlLower(columnPrefix(engine, grid.cell(c, RowTable))));
        engine.SelectLabels.push_back(grid.cell(c, RowLabel));
    }
    // With no shown column, every select list stays empty after the clearing in fillClauseLists.
    if (fields.empty()) return false;
    engine.SelectFields = std::move(fields);
    return true;
}

void fillFrom(const TVQBArea& area, TVQBEngine& engine) {
    StringList joined;
    for (const auto& link : area.links()) {
        // Only outer-join links become FROM items here; JoinKind 0 links are written by fillWhere.
        if (link->JoinKind <= 0) continue;
        const std::string a1 = panelName(engine, *link->Table1);
        const std::string a2 = panelName(engine, *link->Table2);
        if (indexOfText(joined, a1) < 0) joined.push_back(a1);
        if (indexOfText(joined, a2) < 0) joined.push_back(a2);
        std::string clause;
        // With aliases on, the item reads, for example, orders o LEFT OUTER JOIN customers c; with
        // aliases off, just orders LEFT OUTER JOIN customers.
        if (engine.UseTableAliases)
            clause = sqlLower(link->Table1->TableName) + " " + a1 + joinKindText(link->JoinKind) +
                     sqlLower(link->Table2->TableName) + " " + a2;
        else
            clause = a1 + joinKindText(link->JoinKind) + a2;
        clause += " ON " + a1 + "." + sqlLower(link->FieldName1) +
                  joinOperatorText(link->JoinOperator) + a2 + "." + sqlLower(link->FieldName2);
        engine.FromItems.push_back(std::move(clause));
    }
    for (const auto& table : area.tables()) {
        const std::string name = panelName(engine, *table);
        // A panel already written inside a join is not listed again.
        if (indexOfText(joined, name) >= 0) continue;
        engine.FromItems.push_back(engine.UseTableAliases ? sqlLower(table->TableName) + " " + name
                                                          : name);
    }
}

void fillWhere(const TVQBArea& area, const TVQBGrid& grid, TVQBEngine& engine) {
    for (const auto& link : area.links()) {
        if (link->JoinKind != 0) continue;
        const TVQBTable& t1 = *link->Table1;
        const TVQBTable& t2 = *link->Table2;
        // These pick the same text that panelName would, then the whole condition is lower-cased
        // at once. For example, O.Id and C.OrderId with operator 0 give o.id=c.orderid.
        const std::string& p1 = engine.UseTableAliases ? t1.TableAlias : t1.TableName;
        const std::string& p2 = engine.UseTableAliases ? t2.TableAlias : t2.TableName;
        engine.WhereItems.push_back(sqlLower(p1 + "." + link->FieldName1 +
                                             joinOperatorText(link->JoinOperator) + p2 + "." +
                                             link->FieldName2));
    }
    // The criterion carries its own operator (=5, like 'a%') and keeps its case.
    for (int c = 1; c <= grid.lastColumn(); ++c)
        if (!grid.cell(c, RowWhere).empty())
            engine.WhereItems.push_back(qualifiedName(engine, grid, c) + grid.cell(c, RowWhere));
}

void fillGroupAndOrder(const TVQBGrid& grid, TVQBEngine& engine) {
    for (int c = 1; c <= grid.lastColumn(); ++c)
        if (!grid.cell(c, RowGroup).empty())
            engine.GroupItems.push_back(qualifiedName(engine, grid, c));
    for (int c = 1; c <= grid.lastColumn(); ++c) {
        const std::string& sort = grid.cell(c, RowSort);
        if (sort.empty()) continue;
        // An aggregated column is ordered by its grid number.
        std::string item =
            grid.cell(c, RowFunction).empty() ? qualifiedName(engine, grid, c) : std::to_string(c);
        if (sort == "Desc") item += " DESC";
        engine.OrderItems.push_back(std::move(item));
    }
}

}  // namespace

const char* joinOperatorText(int joinOperator) {
    static const char* const texts[kJoinOperatorCount] = {"=", "<", ">", "=<", "=>", "<>"};
    // Values outside 0 to 5 are written as "=".
    return joinOperator >= 0 && joinOperator < kJoinOperatorCount ? texts[joinOperator] : "=";
}

const char* joinKindText(int joinKind) {
    static const char* const texts[kJoinKindCount] = {"", " LEFT OUTER JOIN ", " RIGHT OUTER JOIN ",
                                                      " FULL OUTER JOIN "};
    // Inner (0) and out-of-range values give the empty text.
    return joinKind >= 0 && joinKind < kJoinKindCount ? texts[joinKind] : "";
}

bool fillClauseLists(const TVQBArea& area, const TVQBGrid& grid, TVQBEngine& engine) {
    // An empty grid returns before clearing, so the previous lists stay.
    if (grid.GridEmpty()) return false;
    // The fill steps only append, so the clearing must come first.
    engine.clearClauseLists();
    if (!fillSelect(grid, engine)) return false;
    fillFrom(area, engine);
    fillWhere(area, grid, engine);
    fillGroupAndOrder(grid, engine);
    return true;
}

bool QueryDesign::ComposeQuery() {
    if (!fillClauseLists(area_, grid_, engine_)) {
        // This version always warns when nothing is composed, and sqlText_ keeps its previous
        // text.
        prompter_.warn("Nessuna colonna selezionata.");
        return false;
    }
    sqlText_ = engine_.ComposeSql();
    return true;
}

}  // namespace quarnel
