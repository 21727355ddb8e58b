// TVQBGrid: the columns grid as the model keeps it. Column 0 holds the row
// titles; data columns 1..n hold one table field each with what the query
// does with it, as eight texts.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

enum GridRow {
    RowField = 0,
    RowTable = 1,
    RowShow = 2,
    RowSort = 3,
    RowFunction = 4,
    RowGroup = 5,
    RowWhere = 6,
    RowLabel = 7,
};
constexpr int kGridRows = 8;

// What a right click on a cell opens.
enum class CellMenuKind { None, Table, Show, Sort, Function, Group, WhereInput, LabelInput };

struct CellMenu {
    CellMenuKind kind = CellMenuKind::None;
    // Show and Group: whether the item is checked. Sort and Function: the
    // Tag (1-based) of the checked item.
    int checked = 0;
    // The two input boxes.
    std::string caption;
    std::string prompt;
    std::string defaultText;
};

class TVQBGrid {
public:
    using Column = std::array<std::string, kGridRows>;

    TVQBGrid();

    static const std::array<const char*, kGridRows>& rowTitles();
    static const std::array<const char*, 3>& sortValues();      // by Tag - 1
    static const std::array<const char*, 6>& functionValues();  // by Tag - 1

    int ColCount() const { return static_cast<int>(columns_.size()) + 1; }
    int lastColumn() const { return static_cast<int>(columns_.size()); }
    bool GridEmpty() const { return gridEmpty_; }
    bool isDataColumn(int column) const { return column >= 1 && column <= lastColumn(); }
    const std::string& cell(int column, int row) const;
    void setCell(int column, int row, std::string text);

    // Inserts a column at index (-1 or out of range: at the end); returns where it went.
    int PlaceColumn(int index, const std::string& field, const std::string& table);
    void ResetColumnFlags(int column);
    void DropColumn(int column);
    void DropTableColumns(const std::string& table);
    int FindFieldColumn(const std::string& field) const;
    bool FieldShownElsewhere(int column) const;
    // The user dragged a column to another place.
    void moveColumn(int from, int to);
    void clear();

    // Widths follow the texts of rows 0 and 1 in the grid's font.
    void setTextWidth(std::function<int(std::string_view)> measure) {
        measure_ = std::move(measure);
    }
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    int CurrentColumn = 0;
    // What ShowCellMenu opens for a right click on (column, row); sets CurrentColumn.
    CellMenu cellMenu(int column, int row);
    // The menu actions on CurrentColumn.
    void toggleShow();
    void toggleGroup();
    void chooseSort(int tag);
    void chooseFunction(int tag);
    void setCurrentText(int row, std::string text);  // the two input boxes (rows 6 and 7)

private:
    Column& data(int column) { return columns_[static_cast<std::size_t>(column - 1)]; }
    const Column& data(int column) const { return columns_[static_cast<std::size_t>(column - 1)]; }
    void fitWidth(int column);
    // The Show and Group menus: the cell holds the value or nothing.
    void toggleCurrent(int row, const char* value);
    int sortTag(int column) const;
    int functionTag(int column) const;

    std::vector<Column> columns_;
    std::vector<int> widths_;  // [0] is the titles column
    bool gridEmpty_ = true;
    std::function<int(std::string_view)> measure_;
};

}  // namespace quarnel
