// The builder window's operations on the canvas, the field lists and the grid.
#include "builder/model/query_design.h"

#include <exception>

#include "builder/model/vqb_schema.h"
#include "core/dataset.h"

namespace quarnel {

QueryDesign::QueryDesign(TVQBEngine& engine, VqbPrompter& prompter)
    : engine_(engine), prompter_(prompter) {}

// Lines are cut at each CRLF only, so a lone LF stays inside its line. "a\r\nb" gives a and b,
// while "a\r\n" gives just a, because the loop stops once start reaches the end. Empty text gives
// an empty list.
StringList QueryDesign::sqlTextLines() const {
    StringList lines;
    std::size_t start = 0;
    while (start < sqlText_.size()) {
        std::size_t end = sqlText_.find("\r\n", start);
        if (end == std::string::npos) end = sqlText_.size();
        lines.push_back(sqlText_.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool QueryDesign::LoadTableList() {
    try {
        // Table names are read before aliases, since BuildAliases works from them. Any
        // std::exception from either call skips the copy into tableList_, the message and the new
        // caption.
        engine_.LoadTableNames();
        engine_.BuildAliases();
        tableList_ = engine_.TableNames;
        prompter_.inform("Tabelle caricate");
        caption_ = "Quarnel - Selezioni avanzate [" + engine_.DatabaseName() + "]";
        return true;
    } catch (const std::exception&) {
        // No connection or a provider error: the list stays as it is.
        return false;
    }
}

bool QueryDesign::PickDatabase() {
    // When ChooseDatabase declines, the design and the table list are left untouched.
    if (!engine_.ChooseDatabase()) return false;
    ClearDesign();
    // The old list is cleared first, so a failed reload leaves it empty instead of showing the
    // previous database's tables. The return value stays true even then.
    tableList_.clear();
    LoadTableList();
    return true;
}

TVQBTable* QueryDesign::PlaceTable(const std::string& name, int x, int y) {
    if (area_.TableByName(name)) {
        prompter_.warn("Questa tabella è già stata inserita.");
        return nullptr;
    }
    // The panel is added before it is opened, so OpenTable fills it in place; every failure path
    // below removes it again.
    TVQBTable& table = area_.addTable();
    bool opened = false;
    try {
        opened = OpenTable(table, name, x, y);
    } catch (const std::exception&) {
        opened = false;
    }
    // A panel without fields would stay invisible yet block the name and
    // enter the FROM list, so it goes.
    if (!opened) {
        area_.removeTable(&table);
        return nullptr;
    }
    return &table;
}

bool QueryDesign::OpenTable(TVQBTable& table, const std::string& name, int x, int y) {
    // Position and name are set before any check, so a refused panel still carries them until
    // PlaceTable removes it.
    table.Top = y;
    table.Left = x;
    table.TableName = name;
    const int index = indexOfText(engine_.TableNames, name);
    // The alias is taken at the same index in Aliases as the name has in TableNames, so both lists
    // must have that index.
    if (index < 0 || index >= static_cast<int>(engine_.Aliases.size()))
        throw Error("La tabella " + name + " non è nel database.");
    table.TableAlias = engine_.Aliases[static_cast<std::size_t>(index)];
    try {
        engine_.LoadFieldNames(name);
    } catch (const VqbDatabaseError& error) {
        prompter_.warn(error.what());
        return false;
    }
    fillTable(table, engine_.FieldNames, engine_.UseTableAliases, metrics);
    // Visible is set only after the fields are in place.
    table.Visible = true;
    return true;
}

void QueryDesign::closeTable(TVQBTable* table) {
    // The links and grid columns are removed first, while the panel and its TableName can still be
    // read; the panel itself goes last.
    area_.RemoveTableLinks(table);
    grid_.DropTableColumns(table->TableName);
    area_.removeTable(table);
}

void QueryDesign::setFieldChecked(TVQBTable* table, int index, bool checked) {
    // An invalid index or an unchanged state does nothing at all. While Loading, only the check
    // flag is stored and the grid is left alone.
    if (!table->validItem(index) || table->isChecked(index) == checked) return;
    table->Checked[index] = checked;
    if (table->Loading) return;
    const std::string& field = table->Items[index];
    if (checked) {
        grid_.PlaceColumn(-1, field, table->TableName);
    } else {
        // Columns of other tables with the same field name go as well.
        for (int column = grid_.FindFieldColumn(field); column >= 0;
             column = grid_.FindFieldColumn(field))
            grid_.DropColumn(column);
    }
}

void QueryDesign::selectAll(TVQBTable* table) {
    // Item 0 is skipped here and in unselectAll. Every other field is checked and given a grid
    // column.
    for (int index = 1; index < table->itemCount(); ++index) {
        table->Checked[index] = 1;
        grid_.PlaceColumn(-1, table->Items[index], table->TableName);
    }
}

void QueryDesign::unselectAll(TVQBTable* table) {
    // A panel with item 0 alone has nothing to uncheck, and its grid columns are left as they are.
    if (table->itemCount() <= 1) return;
    for (int index = 1; index < table->itemCount(); ++index) table->Checked[index] = 0;
    grid_.DropTableColumns(table->TableName);
}

TVQBLink* QueryDesign::dropFieldOnField(TVQBTable* source, int sourceIndex, TVQBTable* target,
                                        int dropY) {
    const int targetIndex = target->itemAtY(dropY);
    // Dropping on item 0, or dragging item 0 or an invalid source, makes no link. Dropping a field
    // on itself is refused by the next check.
    if (targetIndex == 0 || sourceIndex <= 0 || !source->validItem(sourceIndex)) return nullptr;
    if (source == target && sourceIndex == targetIndex) return nullptr;
    // The target's index goes in third place and the source's in fourth, following
    // linkFields(table1, table2, index2, index1).
    return linkFields(source, target, targetIndex, sourceIndex);
}

TVQBLink* QueryDesign::linkFields(TVQBTable* table1, TVQBTable* table2, int index2, int index1) {
    TVQBLink* link = area_.ConnectFields(table1, table2, index2, index1);
    // A null result from ConnectFields is always reported as a duplicate link.
    if (!link) prompter_.warn("Queste tabelle sono già linkate.");
    return link;
}

void QueryDesign::setLinkOptions(TVQBLink& link, int joinOperator, int joinKind) {
    // Each value is checked on its own, so an out-of-range operator still lets a valid join kind
    // through.
    if (joinOperator >= 0 && joinOperator < kJoinOperatorCount) link.JoinOperator = joinOperator;
    if (joinKind >= 0 && joinKind < kJoinKindCount) link.JoinKind = joinKind;
}

void QueryDesign::dropFieldOnGrid(TVQBTable* source, int sourceIndex, int column) {
    if (!source->validItem(sourceIndex)) return;
    // The check alone adds no column: the drop places it.
    source->Checked[sourceIndex] = 1;
    // Column 0 (the titles) leaves the field checked but places no column. Column -1 reaches
    // PlaceColumn as it is.
    if (column == 0) return;
    grid_.PlaceColumn(column, source->Items[sourceIndex], source->TableName);
}

void QueryDesign::removeCurrentColumn() {
    const int column = grid_.CurrentColumn;
    if (!grid_.isDataColumn(column) || grid_.GridEmpty()) return;
    // The panel's check is cleared only when FieldShownElsewhere is false and the panel and field
    // can still be found; the column is dropped in every case.
    if (!grid_.FieldShownElsewhere(column)) {
        if (TVQBTable* table = area_.TableByName(grid_.cell(column, RowTable))) {
            const int index = indexOfText(table->Items, grid_.cell(column, RowField));
            if (index >= 0) table->Checked[index] = 0;
        }
    }
    grid_.DropColumn(column);
}

void QueryDesign::ClearDesign() {
    // Grid columns are dropped by each panel's TableName before area_.clear(), while the names can
    // still be read.
    for (auto it = area_.tables().rbegin(); it != area_.tables().rend(); ++it)
        grid_.DropTableColumns((*it)->TableName);
    area_.clear();
    sqlText_.clear();
    // The result is closed only when a dataset exists and is open; its SQL is cleared in any case.
    if (Dataset* result = engine_.ResultDataSet(); result && result->isOpen())
        engine_.CloseResult();
    engine_.ClearResultSql();
}

}  // namespace quarnel
