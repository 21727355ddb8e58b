// Panel sizes and field-list arithmetic of a table panel.
#include "builder/model/vqb_table.h"
#include "core/encoding.h"

#include <algorithm>

namespace quarnel {

namespace {

// Bevels and border of a panel on each side.
constexpr int kFrame = 3;
// Height above the field list that holds the title.
constexpr int kTitleSpace = 22;
// Minimum text width, so short field names still give a panel of usable width.
constexpr int kMinTextWidth = 110;

}  // namespace

int PanelMetrics::measure(std::string_view text) const {
    if (textWidth) return textWidth(text);
    // The fallback guess is 7 pixels for each character that utf8Length counts.
    return static_cast<int>(utf8Length(text)) * 7;
}

std::string TVQBTable::title(bool useAliases) const {
    return useAliases ? TableName + " : " + TableAlias : TableName;
}

int TVQBTable::listTop() const {
    // The list sits at the bottom above the frame: Height 100, frame 3 and ListHeight 60 give 37.
    return Height - kFrame - ListHeight;
}

int TVQBTable::itemAtY(int y) const {
    if (ItemHeight <= 0 || y < 0) return 0;
    // Negative y, or a zero item height, gives item 0; points below the list give the last item,
    // and an empty list gives 0.
    return std::min(y / ItemHeight, std::max(itemCount() - 1, 0));
}

void fillTable(TVQBTable& table, StringList fields, bool useAliases, const PanelMetrics& metrics) {
    table.Items = std::move(fields);
    table.Checked.assign(table.Items.size(), 0);
    table.LinkMarks.assign(table.Items.size(), 0);
    table.ItemHeight = metrics.itemHeight;
    // For example, 5 fields at item height 14 give a ListHeight of 74 and a Height of 96.
    table.ListHeight = table.itemCount() * metrics.itemHeight + 4;
    table.Height = table.ListHeight + kTitleSpace;
    int widest = kMinTextWidth;
    for (const std::string& item : table.Items) widest = std::max(widest, metrics.measure(item));
    table.Width = metrics.checkWidth + widest + 20;
    const int titleWidth = metrics.measure(table.title(useAliases));
    // The title needs 34 pixels beyond its text, presumably for the two title buttons and margins;
    // a wider title widens the panel.
    if (table.Width - 34 < titleWidth) table.Width = titleWidth + 34;
}

}  // namespace quarnel
