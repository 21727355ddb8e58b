// TVQBLink: a join between two table fields, drawn on the canvas as a line
// whose bounds and shape the model computes (see link_geometry.h).
#pragma once

#include <string>

namespace quarnel {

struct TVQBTable;

// JoinOperator values: "=", "<", ">", "<=", ">=", "<>" as the options dialog shows them.
constexpr int kJoinOperatorCount = 6;
// JoinKind values: Inner, Left Outer, Right Outer, Full Outer.
constexpr int kJoinKindCount = 4;

struct TVQBLink {
    TVQBTable* Table1 = nullptr;  // panel of the dragged field
    TVQBTable* Table2 = nullptr;  // panel it was dropped on (may be Table1)
    int FieldIndex1 = 0;
    int FieldIndex2 = 0;
    std::string FieldName1;
    std::string FieldName2;
    int JoinOperator = 0;
    int JoinKind = 0;
    int HorzLayout = 1;  // 1..4, how the panels lie side by side
    int VertLayout = 1;  // 1 when the Table2 row is lower than the Table1 row
    int Left = 0;
    int Top = 0;
    int Width = 105;
    int Height = 105;
    std::string MenuCaption;  // the link menu's first, disabled item

    bool selfLink() const { return Table1 == Table2; }
};

}  // namespace quarnel
