// The columns grid: placing, dropping and finding columns, and the effects
// of its cell menus.
#include "builder/model/vqb_grid.h"

#include <algorithm>

#include "builder/model/text_case.h"
#include "core/encoding.h"

namespace quarnel {

namespace {

// Width given to each new data column, and to both width entries that clear() leaves; fitWidth
// later replaces it with a measured width.
constexpr int kDefaultWidth = 64;

}  // namespace

TVQBGrid::TVQBGrid() {
    // Going through clear() gives a new grid the one blank placeholder column and its two widths.
    clear();
}

const std::array<const char*, kGridRows>& TVQBGrid::rowTitles() {
    static const std::array<const char*, kGridRows> titles = {
        "Field", "Table", "Show", "Sort", "Function", "Group", "Where", "Label"};
    return titles;
}

const std::array<const char*, 3>& TVQBGrid::sortValues() {
    static const std::array<const char*, 3> values = {"", "Asc", "Desc"};
    return values;
}

const std::array<const char*, 6>& TVQBGrid::functionValues() {
    static const std::array<const char*, 6> values = {"", "Avg", "Count", "Max", "Min", "Sum"};
    return values;
}

// The grid is never without a data column: one blank Column stays in columns_ while gridEmpty_
// marks it as a placeholder, and widths_ keeps one more entry than columns_ because entry 0 is the
// titles column.
void TVQBGrid::clear() {
    columns_.assign(1, Column{});
    widths_.assign(2, kDefaultWidth);
    gridEmpty_ = true;
    CurrentColumn = 0;
}

// Out-of-range rows and columns return a reference to a static empty string. Column 0 returns the
// row titles, copied once into strings so a reference can be handed out.
const std::string& TVQBGrid::cell(int column, int row) const {
    static const std::string empty;
    if (row < 0 || row >= kGridRows) return empty;
    if (column == 0) {
        static const std::array<std::string, kGridRows> titles = [] {
            std::array<std::string, kGridRows> t;
            for (int r = 0; r < kGridRows; ++r) t[r] = rowTitles()[r];
            return t;
        }();
        return titles[row];
    }
    if (!isDataColumn(column)) return empty;
    return data(column)[row];
}

// Column 0 and out-of-range cells are ignored, so the titles cannot be overwritten.
void TVQBGrid::setCell(int column, int row, std::string text) {
    if (!isDataColumn(column) || row < 0 || row >= kGridRows) return;
    data(column)[row] = std::move(text);
}

// The first placement reuses the blank placeholder at index 1 whatever index was asked. Later
// placements append a column and clamp the index to it. For example, with A,B,C, PlaceColumn(2)
// gives A,new,B,C, and widths [t,a,b,c,64] become [t,a,64,b,c].
int TVQBGrid::PlaceColumn(int index, const std::string& field, const std::string& table) {
    if (gridEmpty_) {
        gridEmpty_ = false;
        index = 1;
    } else {
        columns_.emplace_back();
        widths_.push_back(kDefaultWidth);
        const int last = lastColumn();
        if (index < 1 || index > last) index = last;
        // Move the new empty column leftwards to the index.
        std::rotate(columns_.begin() + (index - 1), columns_.end() - 1, columns_.end());
        // widths_ is rotated from index, not index - 1, because its entry 0 belongs to the titles
        // column.
        std::rotate(widths_.begin() + index, widths_.end() - 1, widths_.end());
    }
    Column& column = data(index);
    column = Column{};
    column[RowField] = field;
    column[RowTable] = table;
    ResetColumnFlags(index);
    // These fitWidth calls recompute the widths of the neighbours, the last column and the new
    // column from their own texts, replacing any width set through setColumnWidth.
    if (index > 1) fitWidth(index - 1);
    if (index < lastColumn()) fitWidth(index + 1);
    fitWidth(lastColumn());
    fitWidth(index);
    return index;
}

// Field, Table, Where and Label are kept; only Show is switched on and Sort, Function and Group
// are cleared.
void TVQBGrid::ResetColumnFlags(int column) {
    if (!isDataColumn(column)) return;
    Column& c = data(column);
    c[RowShow] = "Show";
    c[RowSort].clear();
    c[RowFunction].clear();
    c[RowGroup].clear();
}

void TVQBGrid::DropColumn(int column) {
    if (!isDataColumn(column)) return;
    // When it is the only column, it is blanked and kept as the placeholder, with its width
    // unchanged.
    if (lastColumn() >= 2) {
        columns_.erase(columns_.begin() + (column - 1));
        widths_.erase(widths_.begin() + column);
    } else {
        columns_[0] = Column{};
        gridEmpty_ = true;
    }
}

// Walking from the last column down keeps the unvisited columns in place as columns are erased.
// The gridEmpty_ test keeps the blank placeholder from counting as a column of the table.
void TVQBGrid::DropTableColumns(const std::string& table) {
    for (int column = lastColumn(); column >= 1; --column)
        if (!gridEmpty_ && data(column)[RowTable] == table) DropColumn(column);
}

// Matches on the field text alone, ignoring the table, and returns the first match as a 1-based
// column; -1 when there is none or the grid is empty.
int TVQBGrid::FindFieldColumn(const std::string& field) const {
    if (gridEmpty_) return -1;
    for (int column = 1; column <= lastColumn(); ++column)
        if (data(column)[RowField] == field) return column;
    return -1;
}

// True when any other column holds the same field text; the Table row is not compared.
bool TVQBGrid::FieldShownElsewhere(int column) const {
    if (gridEmpty_ || !isDataColumn(column)) return false;
    for (int other = 1; other <= lastColumn(); ++other)
        if (other != column && data(other)[RowField] == data(column)[RowField]) return true;
    return false;
}

// The moved column ends at position to in the final order; for example, with A,B,C,D,
// moveColumn(1, 3) gives B,C,A,D. Its width travels with it.
void TVQBGrid::moveColumn(int from, int to) {
    if (!isDataColumn(from) || !isDataColumn(to) || from == to) return;
    Column moved = std::move(data(from));
    const int width = widths_[from];
    columns_.erase(columns_.begin() + (from - 1));
    widths_.erase(widths_.begin() + from);
    columns_.insert(columns_.begin() + (to - 1), std::move(moved));
    widths_.insert(widths_.begin() + to, width);
}

// Column 0, the titles column, is accepted; out-of-range columns give 0.
int TVQBGrid::columnWidth(int column) const {
    if (column < 0 || column > lastColumn()) return 0;
    return widths_[static_cast<std::size_t>(column)];
}

void TVQBGrid::setColumnWidth(int column, int width) {
    if (column >= 0 && column <= lastColumn()) widths_[static_cast<std::size_t>(column)] = width;
}

// Without a measure function, text counts 6 pixels per character as utf8Length counts them. For
// example, field "CustomerID" (60) and table "Orders" (36) give max(60, 36) + 8 = 68.
void TVQBGrid::fitWidth(int column) {
    if (!isDataColumn(column)) return;
    auto measure = [&](const std::string& text) {
        return measure_ ? measure_(text) : static_cast<int>(utf8Length(text)) * 6;
    };
    widths_[column] =
        std::max(measure(data(column)[RowField]), measure(data(column)[RowTable])) + 8;
}

// Tags follow sortValues: an empty cell gives 1, "Asc" gives 2, and any other text gives 3.
int TVQBGrid::sortTag(int column) const {
    const std::string& value = cell(column, RowSort);
    if (value.empty()) return 1;
    return value == "Asc" ? 2 : 3;
}

// Tags 2 to 5 are matched against functionValues; a cell holding any text not listed there counts
// as tag 6.
int TVQBGrid::functionTag(int column) const {
    const std::string& value = cell(column, RowFunction);
    if (value.empty()) return 1;
    const auto& values = functionValues();
    for (int tag = 2; tag <= 5; ++tag)
        if (value == values[tag - 1]) return tag;
    return 6;  // anything else shows as "Sum"
}

CellMenu TVQBGrid::cellMenu(int column, int row) {
    // CurrentColumn is set even when no menu opens, so the later menu actions act on the clicked
    // column.
    CurrentColumn = column;
    CellMenu menu;
    if (!isDataColumn(column) || gridEmpty_) return menu;
    // A "*" column offers only the Field row's menu; its Table row, like any other's, falls to
    // default and opens nothing.
    if (cell(column, RowField) == "*" && row != RowField) return menu;
    switch (row) {
        case RowField:
            menu.kind = CellMenuKind::Table;
            break;
        case RowShow:
            menu.kind = CellMenuKind::Show;
            menu.checked = cell(column, RowShow) == "Show";
            break;
        case RowSort:
            menu.kind = CellMenuKind::Sort;
            menu.checked = sortTag(column);
            break;
        case RowFunction:
            menu.kind = CellMenuKind::Function;
            menu.checked = functionTag(column);
            break;
        case RowGroup:
            menu.kind = CellMenuKind::Group;
            menu.checked = cell(column, RowGroup) == "Group";
            break;
        case RowWhere:
            // Fields in declaration order: kind, checked, caption, prompt, and the current Where
            // text as the box's default.
            menu = {CellMenuKind::WhereInput, 0, "Imposta condizione o parametro",
                    "Condizione where", cell(column, RowWhere)};
            break;
        case RowLabel:
            menu = {CellMenuKind::LabelInput, 0, "Imposta titolo colonna", "Titolo colonna (AS)",
                    cell(column, RowLabel)};
            break;
        default:
            break;
    }
    return menu;
}

void TVQBGrid::toggleCurrent(int row, const char* value) {
    if (!isDataColumn(CurrentColumn)) return;
    std::string& cell = data(CurrentColumn)[row];
    // The cell holds either value or nothing; any other text there is replaced by value. The row
    // is not range-checked here.
    cell = cell == value ? "" : value;
}

void TVQBGrid::toggleShow() {
    toggleCurrent(RowShow, "Show");
}

void TVQBGrid::toggleGroup() {
    toggleCurrent(RowGroup, "Group");
}

void TVQBGrid::chooseSort(int tag) {
    // Picking the tag already checked does nothing; otherwise tag 3, for example, stores "Desc".
    if (!isDataColumn(CurrentColumn) || tag < 1 || tag > 3 || tag == sortTag(CurrentColumn)) return;
    data(CurrentColumn)[RowSort] = sortValues()[tag - 1];
}

void TVQBGrid::chooseFunction(int tag) {
    // Because an unlisted text already counts as tag 6, choosing tag 6 leaves that text as it is.
    if (!isDataColumn(CurrentColumn) || tag < 1 || tag > 6 || tag == functionTag(CurrentColumn))
        return;
    data(CurrentColumn)[RowFunction] = functionValues()[tag - 1];
}

void TVQBGrid::setCurrentText(int row, std::string text) {
    // Only the Where and Label rows are written; setCell checks CurrentColumn.
    if (row == RowWhere || row == RowLabel) setCell(CurrentColumn, row, std::move(text));
}

}  // namespace quarnel
