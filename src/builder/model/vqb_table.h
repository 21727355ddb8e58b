// TVQBTable: a table panel on the canvas as the model keeps it: name, alias,
// position and size, and its field list with check marks and link marks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "builder/model/text_case.h"

namespace quarnel {

// Sizes the window measures for the model: panel sizes follow its fonts.
struct PanelMetrics {
    int itemHeight = 14;  // the field list's fixed item height
    int checkWidth = 13;  // the width of a check box
    // Text width in the panel's bold size-8 font; the default guesses 7 pixels
    // a character, enough where nothing is drawn (command line, tests).
    std::function<int(std::string_view)> textWidth;
    int measure(std::string_view text) const;
};

struct TVQBTable {
    std::string TableName;
    std::string TableAlias;
    // Canvas coordinates with the scroll position included, as the
    // structure file keeps them.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = false;  // created hidden; shown once opened

    StringList Items;            // field list; item 0 is "*"
    std::vector<char> Checked;   // one check mark per item
    std::vector<int> LinkMarks;  // 1 for a field that takes part in a link
    bool Loading = false;        // checks made while set add no grid columns
    int ItemHeight = 14;
    int ListHeight = 0;

    int itemCount() const { return static_cast<int>(Items.size()); }
    bool validItem(int index) const { return index >= 0 && index < itemCount(); }
    bool isChecked(int index) const { return validItem(index) && Checked[index] != 0; }
    bool isMarked(int index) const { return validItem(index) && LinkMarks[index] != 0; }
    // TableName, or TableName + " : " + TableAlias when aliases are on.
    std::string title(bool useAliases) const;
    // Top of the field list inside the panel (the list sits at the bottom).
    int listTop() const;
    int listLeft() const { return 3; }
    // The item a point at y in field-list coordinates falls on, limited to the last.
    int itemAtY(int y) const;
    // The title buttons, 12 by 12 pixels at top 4: close at the right, unlink beside it.
    static constexpr int kButtonSize = 12;
    static constexpr int kButtonTop = 4;
    int closeButtonLeft() const { return Width - 16; }
    int unlinkButtonLeft() const { return Width - kButtonSize - 16; }
};

// Fills the field list (marks and checks all clear) and sizes the panel.
void fillTable(TVQBTable& table, StringList fields, bool useAliases, const PanelMetrics& metrics);

}  // namespace quarnel
