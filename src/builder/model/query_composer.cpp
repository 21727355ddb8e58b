// Reading a design into SELECT, FROM, WHERE, GROUP BY and ORDER BY items.
#include "builder/model/query_composer.h"

#include "builder/model/query_design.h"
#include "builder/model/sql_names.h"

namespace quarnel {

namespace {

// The prefix of a grid column: its table's alias, or the table name itself
// when aliases are off or the table is not listed.
std::string columnPrefix(const TVQBEngine& engine, const std::string& table) {
    // With aliases off, the raw table name comes back unquoted; callers pass the result through
    // their own quoting or lower-casing.
    if (!engine.UseTableAliases) return table;
    const std::string alias = engine.aliasOf(table);
    // An empty alias from aliasOf, meaning the table is not listed, falls back to the table name,
    // so the prefix is never empty for a named table.
    return alias.empty() ? table : alias;
}

// One reading of a design: the engine and how its database quotes names.
struct Composer {
    const TVQBArea& area;
    const TVQBGrid& grid;
    TVQBEngine& engine;
    // This works only because engine is declared above quoting: members initialise in declaration
    // order, so moving quoting above engine would read an unbound reference.
    SqlNameQuoting quoting = engine.nameQuoting();

    std::string name(const std::string& text) const { return sqlName(text, quoting); }

    std::string qualifiedName(int column) const {
        // The prefix and the field are quoted separately. For example, prefix o and field Qty with
        // doubleQuotes give o.qty, since a capital is allowed bare and is lower-cased. With
        // postgreSql the same column gives o."Qty".
        return name(columnPrefix(engine, grid.cell(column, RowTable))) + "." +
               name(grid.cell(column, RowField));
    }

    // The panel's alias, or its table name when aliases are off.
    std::string panelName(const TVQBTable& table) const {
        return name(engine.UseTableAliases ? table.TableAlias : table.TableName);
    }

    // "table alias" with aliases on, the table alone otherwise.
    std::string tableItem(const TVQBTable& table) const {
        // With aliases on, the table name and the alias are both quoted, giving for example orders
        // o; with aliases off, only the table name is written.
        return engine.UseTableAliases ? name(table.TableName) + " " + panelName(table)
                                      : panelName(table);
    }

    std::string linkCondition(const TVQBLink& link) const {
        // The operator is written without spaces, so a link from o.cust_id to c.id with
        // JoinOperator 0 reads o.cust_id=c.id.
        return panelName(*link.Table1) + "." + name(link.FieldName1) +
               joinOperatorText(link.JoinOperator) + panelName(*link.Table2) + "." +
               name(link.FieldName2);
    }

    // Only columns whose Show cell is exactly "Show" are taken. The four engine lists grow in
    // step, so index i of each describes the same shown column. Functions are upper-cased and
    // labels are kept as typed.
    bool fillSelect() {
        StringList fields;
        for (int c = 1; c <= grid.lastColumn(); ++c) {
            if (grid.cell(c, RowShow) != "Show") continue;
            fields.push_back(qualifiedName(c));
            engine.SelectFunctions.push_back(sqlUpper(grid.cell(c, RowFunction)));
            engine.SelectTables.push_back(name(columnPrefix(engine, grid.cell(c, RowTable))));
            engine.SelectLabels.push_back(grid.cell(c, RowLabel));
        }
        // Nothing was appended to the other three lists either, so after the clearing in
        // fillClauseLists every select list is left empty.
        if (fields.empty()) return false;
        engine.SelectFields = std::move(fields);
        return true;
    }

    // Each outer-join link becomes one FROM item, and its two panels are recorded in joined.
    // Afterwards, only panels in no outer link are listed alone, so a panel already written inside
    // a join is not repeated. Inner links reach the query through fillWhere instead.
    void fillFrom() {
        StringList joined;
        for (const auto& link : area.links()) {
            // JoinKind 0 is the inner join, whose condition fillWhere writes, so it is skipped
            // here.
            if (link->JoinKind <= 0) continue;
            for (const TVQBTable* table : {link->Table1, link->Table2})
                if (const std::string n = panelName(*table); indexOfText(joined, n) < 0)
                    joined.push_back(n);
            // Gives, for example, orders o LEFT OUTER JOIN customers c ON o.cust_id=c.id.
            engine.FromItems.push_back(tableItem(*link->Table1) + joinKindText(link->JoinKind) +
                                       tableItem(*link->Table2) + " ON " + linkCondition(*link));
        }
        for (const auto& table : area.tables())
            if (indexOfText(joined, panelName(*table)) < 0)
                engine.FromItems.push_back(tableItem(*table));
    }

    void fillWhere() {
        // Inner links become plain conditions, which join their tables through WHERE.
        for (const auto& link : area.links())
            if (link->JoinKind == 0) engine.WhereItems.push_back(linkCondition(*link));
        // The criterion carries its own operator (=5, like 'a%') and keeps its case.
        for (int c = 1; c <= grid.lastColumn(); ++c)
            if (!grid.cell(c, RowWhere).empty())
                engine.WhereItems.push_back(qualifiedName(c) + grid.cell(c, RowWhere));
    }

    // GROUP BY takes every column with any text in its Group cell; what the text says is not
    // checked.
    void fillGroupAndOrder() {
        for (int c = 1; c <= grid.lastColumn(); ++c)
            if (!grid.cell(c, RowGroup).empty()) engine.GroupItems.push_back(qualifiedName(c));
        for (int c = 1; c <= grid.lastColumn(); ++c) {
            const std::string& sort = grid.cell(c, RowSort);
            if (sort.empty()) continue;
            // An aggregated column is ordered by its grid number.
            std::string item =
                grid.cell(c, RowFunction).empty() ? qualifiedName(c) : std::to_string(c);
            if (sort == "Desc") item += " DESC";
            engine.OrderItems.push_back(std::move(item));
        }
    }
};

}  // namespace

const char* joinOperatorText(int joinOperator) {
    // The index follows JoinOperator 0 to 5; any value outside that range is written as "=".
    static const char* const texts[kJoinOperatorCount] = {"=", "<", ">", "=<", "=>", "<>"};
    return joinOperator >= 0 && joinOperator < kJoinOperatorCount ? texts[joinOperator] : "=";
}

const char* joinKindText(int joinKind) {
    static const char* const texts[kJoinKindCount] = {"", " LEFT OUTER JOIN ", " RIGHT OUTER JOIN ",
                                                      " FULL OUTER JOIN "};
    // Index 0, the inner join, gives the empty text; out-of-range values also give the empty text.
    return joinKind >= 0 && joinKind < kJoinKindCount ? texts[joinKind] : "";
}

bool fillClauseLists(const TVQBArea& area, const TVQBGrid& grid, TVQBEngine& engine) {
    // An empty grid returns before any clearing, so the lists of the previous composition stay as
    // they were.
    if (grid.GridEmpty()) return false;
    // Every fill step appends, so the lists must be emptied first or items from an earlier call
    // would repeat.
    engine.clearClauseLists();
    Composer composer{area, grid, engine};
    // With no shown column, the lists stay cleared and FROM, WHERE, GROUP BY and ORDER BY are not
    // read.
    if (!composer.fillSelect()) return false;
    composer.fillFrom();
    composer.fillWhere();
    composer.fillGroupAndOrder();
    return true;
}

bool QueryDesign::ComposeQuery(bool warnWhenEmpty) {
    if (!fillClauseLists(area_, grid_, engine_)) {
        if (warnWhenEmpty) prompter_.warn("Nessuna colonna selezionata.");
        return false;
    }
    // sqlText_ is replaced only on success; a failed call, warned or not, keeps the previous text.
    sqlText_ = engine_.ComposeSql();
    return true;
}

}  // namespace quarnel
