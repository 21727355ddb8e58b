// QueryDesign: everything the builder window does that is not drawing. The
// window shows the canvas, the grid and the SQL text held here and forwards
// the user's input to these operations.
#pragma once

#include <string>

#include "builder/model/text_case.h"
#include "builder/model/vqb_area.h"
#include "builder/model/vqb_engine.h"
#include "builder/model/vqb_grid.h"
#include "builder/model/vqb_prompter.h"
#include "builder/model/vqb_table.h"

namespace quarnel {

// Window state that the structure file keeps.
struct WindowLayout {
    bool maximized = true;
    int top = 0;
    int left = 0;
    int height = 578;
    int width = 695;
    bool tablesShown = true;
    int tablesWidth = 121;
    bool pagesShown = true;
    int pagesHeight = 189;
};

class QueryDesign {
public:
    QueryDesign(TVQBEngine& engine, VqbPrompter& prompter);

    TVQBEngine& engine() { return engine_; }
    const TVQBEngine& engine() const { return engine_; }
    VqbPrompter& prompter() { return prompter_; }
    TVQBArea& area() { return area_; }
    const TVQBArea& area() const { return area_; }
    TVQBGrid& grid() { return grid_; }
    const TVQBGrid& grid() const { return grid_; }
    const StringList& tableList() const { return tableList_; }
    const std::string& caption() const { return caption_; }
    // The SQL text box (MemoSQL): the last composed text.
    const std::string& sqlText() const { return sqlText_; }
    // The lines of that text, as the dialog hands them back in ResultSql.
    StringList sqlTextLines() const;

    WindowLayout layout;
    PanelMetrics metrics;

    // Table list: reads table names and aliases; every error is swallowed.
    bool LoadTableList();
    // ChooseDatabase; when it agrees, a cleared design and a fresh table list.
    bool PickDatabase();

    // Adds a table from the table list at (x, y); null when refused or unreadable.
    TVQBTable* PlaceTable(const std::string& name, int x, int y);
    // Fills a panel; false after showing a database error. Throws Error for
    // a table the engine does not list.
    bool OpenTable(TVQBTable& table, const std::string& name, int x, int y);
    void closeTable(TVQBTable* table);
    void bringToFront(TVQBTable* table) { area_.BringToFront(table); }
    void moveTable(TVQBTable* table, int left, int top) { area_.moveTable(table, left, top); }

    // The user checks or unchecks a field (grid columns follow unless Loading).
    void setFieldChecked(TVQBTable* table, int index, bool checked);
    void selectAll(TVQBTable* table);    // "Seleziona tutto"
    void unselectAll(TVQBTable* table);  // "Deseleziona tutto"

    // A field dropped on a field list at y (list coordinates); the new link or null.
    TVQBLink* dropFieldOnField(TVQBTable* source, int sourceIndex, TVQBTable* target, int dropY);
    // ConnectFields with the refusal message.
    TVQBLink* linkFields(TVQBTable* table1, TVQBTable* table2, int index2, int index1);
    void removeLink(TVQBLink* link) { area_.RemoveLink(link); }
    void removeTableLinks(TVQBTable* table) { area_.RemoveTableLinks(table); }
    // The options dialog's result for a link.
    static void setLinkOptions(TVQBLink& link, int joinOperator, int joinKind);

    // A field dropped on the grid over column (0 titles, -1 outside every cell).
    void dropFieldOnGrid(TVQBTable* source, int sourceIndex, int column);
    // "Rimuovi" on the grid's current column.
    void removeCurrentColumn();

    void ClearDesign();
    // Fills the engine's clause lists and the SQL text; false after the message.
    // Without warnWhenEmpty, a design without shown columns keeps the SQL
    // quietly (the SQL page following the design as it is drawn).
    bool ComposeQuery(bool warnWhenEmpty = true);

    // The structure file (temp/temp.qrn in the program home).
    void SaveStructure(const std::string& path) const;
    // Reads and deletes the file and rebuilds the design; false when it is missing.
    bool LoadStructure(const std::string& path);
    // Rebuilds the design from a file's text without touching the file.
    void loadStructureText(const std::string& text, const std::string& path);

private:
    TVQBEngine& engine_;
    VqbPrompter& prompter_;
    TVQBArea area_;
    TVQBGrid grid_;
    StringList tableList_;
    std::string caption_ = "Orvane - Query Builder";
    std::string sqlText_;
};

}  // namespace quarnel
