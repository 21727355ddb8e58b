// The design model: panels, links and their marks, the columns grid and the
// effects of the window's commands on them, and the canvas arithmetic.
#include <gtest/gtest.h>

#include "builder/model/link_geometry.h"
#include "builder/model/vqb_buttons.h"
#include "builder_fixture.h"

namespace quarnel {
namespace {

// Each test starts from a canvas holding two panels, Clienti placed at (10, 20) and Ordini at
// (300, 40).
class Design : public ::testing::Test, public BuilderFixture {
protected:
    Design() {
        clienti = design.PlaceTable("Clienti", 10, 20);
        ordini = design.PlaceTable("Ordini", 300, 40);
    }
    // Reads one grid row from column 1 through lastColumn. An empty grid yields an empty list
    // rather than the cell of the one blank column it keeps.
    StringList gridRow(int row) const {
        StringList cells;
        if (!design.grid().GridEmpty())
            for (int c = 1; c <= design.grid().lastColumn(); ++c)
                cells.push_back(design.grid().cell(c, row));
        return cells;
    }
    TVQBTable* clienti;  // *, id, nome, citta
    TVQBTable* ordini;   // *, id, id_cliente, importo
};

// Checks the panel's alias and its item list, with * as item 0. A second placement of a name fails
// in two different ways: a repeat warns, and a name the engine does not list does not.
TEST_F(Design, PlacingTables) {
    ASSERT_TRUE(clienti && ordini);
    EXPECT_EQ(prompter.infos, (StringList{"Tabelle caricate"}));
    EXPECT_EQ(design.caption(), "Quarnel - Selezioni avanzate []");
    // tableList holds the engine's names, including Articoli, which has no panel yet.
    EXPECT_EQ(design.tableList(), (StringList{"Clienti", "Ordini", "Articoli"}));
    EXPECT_EQ(clienti->TableAlias, "C");
    EXPECT_EQ(clienti->Items, (StringList{"*", "id", "nome", "citta"}));
    EXPECT_TRUE(clienti->Visible);

    // A name already on the canvas returns null and gives exactly one warning.
    EXPECT_EQ(design.PlaceTable("Clienti", 0, 0), nullptr);
    EXPECT_EQ(prompter.warnings, (StringList{"Questa tabella è già stata inserita."}));
    // Not listed by the engine: dropped silently, nothing left on the canvas.
    EXPECT_EQ(design.PlaceTable("Fantasma", 0, 0), nullptr);
    EXPECT_EQ(prompter.warnings.size(), 1u);
    EXPECT_EQ(design.area().tables().size(), 2u);
}

// Unlike Fantasma, Rotta is in the engine's name list, so placing goes on to read its fields. That
// read fails, and the database's message becomes the warning.
TEST_F(Design, UnreadableFieldsShowTheDatabaseErrorAndLeaveNoPanel) {
    engine.TableNames.push_back("Rotta");
    engine.BuildAliases();
    EXPECT_EQ(design.PlaceTable("Rotta", 0, 0), nullptr);
    EXPECT_EQ(prompter.warnings, (StringList{"Tabella sconosciuta: Rotta"}));
    EXPECT_EQ(design.area().TableByName("Rotta"), nullptr);
}

TEST_F(Design, DroppingFieldsMakesLinksAndRefusesTheRest) {
    // Drop positions are y offsets into the target's list, counted in ItemHeight rows: h / 2 is
    // row 0, the * row, and 2 * h + 3 is row 2.
    const int h = clienti->ItemHeight;
    // On the * row, from the * row, onto itself: nothing.
    EXPECT_EQ(design.dropFieldOnField(clienti, 1, ordini, h / 2), nullptr);
    // Source index 0 is the source's * row, refused even onto a real target row at h + 1. The next
    // drop stays within Clienti and is refused too.
    EXPECT_EQ(design.dropFieldOnField(clienti, 0, ordini, h + 1), nullptr);
    EXPECT_EQ(design.dropFieldOnField(clienti, 2, clienti, 2 * h), nullptr);
    EXPECT_TRUE(design.area().links().empty());

    // Row 2 of Ordini's items (*, id, id_cliente, importo) is id_cliente, so the link joins
    // Clienti.id to it.
    TVQBLink* link = design.dropFieldOnField(clienti, 1, ordini, 2 * h + 3);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Table1, clienti);
    EXPECT_EQ(link->FieldIndex1, 1);
    EXPECT_EQ(link->FieldName2, "id_cliente");
    EXPECT_EQ(link->MenuCaption, "Clienti :: Ordini");
    // A drop below the last item takes the last.
    TVQBLink* last = design.dropFieldOnField(clienti, 2, ordini, 1000);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->FieldName2, "importo");

    // The same fields in either direction are refused.
    EXPECT_EQ(design.linkFields(ordini, clienti, 1, 2), nullptr);
    EXPECT_EQ(design.linkFields(clienti, ordini, 2, 1), nullptr);
    EXPECT_EQ(prompter.warnings,
              (StringList{"Queste tabelle sono già linkate.", "Queste tabelle sono già linkate."}));
    // Only the two links made by dropping remain.
    EXPECT_EQ(design.area().links().size(), 2u);
}

TEST_F(Design, MarksFollowTheLinks) {
    // Given that argument order, first joins Clienti.id to Ordini.id_cliente and second joins
    // Clienti.id to Ordini.id, so Clienti field 1 serves both links.
    TVQBLink* first = design.linkFields(clienti, ordini, 2, 1);
    TVQBLink* second = design.linkFields(clienti, ordini, 1, 1);
    // Clienti field 1 shows 1 although two links use it. Ordini marks fields 1 and 2, one for each
    // link.
    EXPECT_EQ(clienti->LinkMarks, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(ordini->LinkMarks, (std::vector<int>{0, 1, 1, 0}));
    // Removing first clears Ordini field 2, whose only user it was, but not Clienti field 1.
    design.removeLink(first);
    EXPECT_TRUE(clienti->isMarked(1));  // still used by the second link
    EXPECT_FALSE(ordini->isMarked(2));
    design.removeLink(second);
    EXPECT_EQ(clienti->LinkMarks, (std::vector<int>{0, 0, 0, 0}));

    // Closing a panel removes its links and columns, unmarks the far ends.
    TVQBTable* articoli = design.PlaceTable("Articoli", 600, 0);
    // Clienti.id joins Ordini.id_cliente and Articoli.id joins Ordini.importo. One column comes
    // from Ordini and one from Clienti, so closing Ordini has to clean up on every side.
    design.linkFields(clienti, ordini, 2, 1);
    design.linkFields(articoli, ordini, 3, 1);
    design.setFieldChecked(ordini, 3, true);
    design.setFieldChecked(clienti, 2, true);
    design.closeTable(ordini);
    EXPECT_TRUE(design.area().links().empty());
    EXPECT_FALSE(clienti->isMarked(1));
    EXPECT_FALSE(articoli->isMarked(1));
    // Only the nome column from Clienti survives.
    EXPECT_EQ(gridRow(RowTable), (StringList{"Clienti"}));
    EXPECT_EQ(design.area().TableByName("Ordini"), nullptr);
}

// removeTableLinks drops the links touching Clienti, its self-link included, and leaves the Ordini
// to Articoli link alone with its marks.
TEST_F(Design, UnlinkingAPanelWalksItsLinksOnly) {
    TVQBTable* articoli = design.PlaceTable("Articoli", 600, 0);
    design.linkFields(clienti, ordini, 2, 1);
    // Joins Ordini field 1 with Articoli field 1; this is the link that must survive.
    TVQBLink* kept = design.linkFields(ordini, articoli, 1, 1);
    design.linkFields(clienti, clienti, 3, 1);  // self-link
    design.removeTableLinks(clienti);
    ASSERT_EQ(design.area().links().size(), 1u);
    EXPECT_EQ(design.area().links()[0].get(), kept);
    // Ordini.id stays marked by the kept link. Ordini.id_cliente loses the mark it had from the
    // removed Clienti link.
    EXPECT_TRUE(ordini->isMarked(1));
    EXPECT_FALSE(ordini->isMarked(2));
}

TEST_F(Design, CheckingAndUncheckingFields) {
    TVQBTable* articoli = design.PlaceTable("Articoli", 600, 0);
    design.setFieldChecked(clienti, 1, true);  // Clienti.id
    design.setFieldChecked(ordini, 1, true);   // Ordini.id
    design.setFieldChecked(clienti, 2, true);
    // Each check appends a column named by the field alone, so the two id fields give two id
    // columns, each shown by default.
    EXPECT_EQ(gridRow(RowField), (StringList{"id", "id", "nome"}));
    EXPECT_EQ(gridRow(RowShow), (StringList{"Show", "Show", "Show"}));
    // Unchecking id in Clienti takes both id columns; Ordini.id stays checked.
    design.setFieldChecked(clienti, 1, false);
    EXPECT_EQ(gridRow(RowField), (StringList{"nome"}));
    EXPECT_TRUE(ordini->isChecked(1));

    // Checks made while Loading add nothing.
    articoli->Loading = true;
    design.setFieldChecked(articoli, 1, true);
    articoli->Loading = false;
    // Only the nome column remains, so lastColumn is 1.
    EXPECT_EQ(design.grid().lastColumn(), 1);

    // selectAll appends one column for each Ordini field except *, three here, after nome.
    design.selectAll(ordini);
    EXPECT_EQ(gridRow(RowField), (StringList{"nome", "id", "id_cliente", "importo"}));
    design.selectAll(ordini);  // again: one column per field again
    EXPECT_EQ(design.grid().lastColumn(), 7);
    // The * item is checked before unselectAll so the test can see that it is spared.
    design.setFieldChecked(ordini, 0, true);
    // unselectAll removes every Ordini column, including the repeats from the second selectAll,
    // and unchecks each field but *.
    design.unselectAll(ordini);
    EXPECT_EQ(gridRow(RowField), (StringList{"nome"}));
    EXPECT_EQ(ordini->Checked, (std::vector<char>{1, 0, 0, 0}));  // * keeps its mark
}

TEST_F(Design, GridColumnsPlacedDroppedAndRemoved) {
    // An empty grid still reports two columns: column 0 for the row titles and one blank column.
    TVQBGrid& grid = design.grid();
    EXPECT_TRUE(grid.GridEmpty());
    EXPECT_EQ(grid.ColCount(), 2);
    design.setFieldChecked(clienti, 2, true);
    // Dropping a checked field on the grid gives a second column at the drop place.
    design.dropFieldOnGrid(clienti, 2, 1);
    design.dropFieldOnGrid(ordini, 3, -1);
    design.dropFieldOnGrid(ordini, 1, 2);
    EXPECT_EQ(gridRow(RowField), (StringList{"nome", "id", "nome", "importo"}));
    // Onto the titles column: checked, no column.
    design.dropFieldOnGrid(clienti, 3, 0);
    EXPECT_TRUE(clienti->isChecked(3));
    EXPECT_EQ(grid.lastColumn(), 4);

    // "Rimuovi" keeps the check while another column shows the field.
    grid.cellMenu(1, RowField);
    design.removeCurrentColumn();
    EXPECT_TRUE(clienti->isChecked(2));
    // After the first removal the remaining nome is column 2. Taking it leaves no column for
    // Clienti.nome, so its check goes.
    grid.cellMenu(2, RowField);
    design.removeCurrentColumn();
    EXPECT_FALSE(clienti->isChecked(2));
    EXPECT_EQ(gridRow(RowField), (StringList{"id", "importo"}));

    // Removing every column leaves one blank column and GridEmpty.
    grid.DropColumn(2);
    grid.DropColumn(1);
    EXPECT_TRUE(grid.GridEmpty());
    EXPECT_EQ(grid.ColCount(), 2);
    // Every row of the blank column is empty.
    for (int row = 0; row < kGridRows; ++row) EXPECT_EQ(grid.cell(1, row), "");
    EXPECT_EQ(grid.cellMenu(1, RowField).kind, CellMenuKind::None);
    // An empty name matches no column, not even the blank one.
    EXPECT_EQ(grid.FindFieldColumn(""), -1);
}

TEST_F(Design, PlaceColumnMovesLaterColumnsRight) {
    TVQBGrid& grid = design.grid();
    // PlaceColumn returns the index the column landed on. Into an empty grid that is 1, whatever
    // position is asked.
    EXPECT_EQ(grid.PlaceColumn(5, "a", "T"), 1);  // into an empty grid: always 1
    grid.setCell(1, RowWhere, "=1");
    // -1 appends b at 2. Then c at 1 pushes a and b right, and the where text =1 moves with a.
    // Finally 99 is past the end, so d lands at 4.
    grid.PlaceColumn(-1, "b", "T");
    grid.PlaceColumn(1, "c", "T");
    EXPECT_EQ(grid.PlaceColumn(99, "d", "T"), 4);
    EXPECT_EQ(gridRow(RowField), (StringList{"c", "a", "b", "d"}));
    EXPECT_EQ(gridRow(RowWhere), (StringList{"", "=1", "", ""}));
    // moveColumn takes column 1, c, to position 4, and the others shift left.
    grid.moveColumn(1, 4);
    EXPECT_EQ(gridRow(RowField), (StringList{"a", "b", "d", "c"}));
    // With a measure of 10 per character, abcdef measures 60, and the new column 5 comes out at
    // 68.
    grid.setTextWidth([](std::string_view text) { return static_cast<int>(text.size()) * 10; });
    grid.PlaceColumn(-1, "abcdef", "T");
    EXPECT_EQ(grid.columnWidth(5), 68);
    // Removes every column from table T, all five here.
    grid.DropTableColumns("T");
    EXPECT_TRUE(grid.GridEmpty());
}

TEST_F(Design, CellMenusAndTheirActions) {
    TVQBGrid& grid = design.grid();
    // Column 1 is the * column: only its field cell offers a menu, of the Table kind.
    design.setFieldChecked(clienti, 0, true);  // a * column
    design.setFieldChecked(clienti, 2, true);
    for (int row = 1; row < kGridRows; ++row)
        EXPECT_EQ(grid.cellMenu(1, row).kind, CellMenuKind::None) << row;
    EXPECT_EQ(grid.cellMenu(1, RowField).kind, CellMenuKind::Table);
    // A table cell gets no menu even on a named column, and past the last column no cell does.
    EXPECT_EQ(grid.cellMenu(2, RowTable).kind, CellMenuKind::None);
    EXPECT_EQ(grid.cellMenu(3, RowSort).kind, CellMenuKind::None);  // beyond the last column

    // Each case writes a cell of column 2 and reads which item its menu shows checked. Show checks
    // 1 while show checks 0, so case counts. An unrecognised sort text checks 3, and an
    // unrecognised function text checks 6.
    struct Case {
        int row;
        const char* cell;
        CellMenuKind kind;
        int checked;
    } cases[] = {
        {RowShow, "Show", CellMenuKind::Show, 1},
        {RowShow, "show", CellMenuKind::Show, 0},
        {RowSort, "", CellMenuKind::Sort, 1},
        {RowSort, "Asc", CellMenuKind::Sort, 2},
        {RowSort, "giù", CellMenuKind::Sort, 3},
        {RowFunction, "", CellMenuKind::Function, 1},
        {RowFunction, "Max", CellMenuKind::Function, 4},
        {RowFunction, "Avg", CellMenuKind::Function, 2},
        {RowFunction, "boh", CellMenuKind::Function, 6},
        {RowGroup, "Group", CellMenuKind::Group, 1},
    };
    for (const Case& c : cases) {
        grid.setCell(2, c.row, c.cell);
        const CellMenu menu = grid.cellMenu(2, c.row);
        EXPECT_EQ(menu.kind, c.kind) << c.cell;
        EXPECT_EQ(menu.checked, c.checked) << c.cell;
    }
    const CellMenu where = grid.cellMenu(2, RowWhere);
    EXPECT_EQ(where.caption, "Imposta condizione o parametro");
    EXPECT_EQ(where.prompt, "Condizione where");
    // The last cellMenu chose column 2, so setCurrentText writes there. The text keeps its leading
    // spaces and comes back as the where menu's defaultText.
    grid.setCurrentText(RowWhere, "  = 'A b'");
    EXPECT_EQ(grid.cellMenu(2, RowLabel).prompt, "Titolo colonna (AS)");
    EXPECT_EQ(grid.cellMenu(2, RowWhere).defaultText, "  = 'A b'");

    grid.setCell(2, RowShow, "Show");
    // toggleShow empties a Show cell. The cases left Group in the group cell, so the first
    // toggleGroup empties it and the second writes Group back.
    grid.toggleShow();
    EXPECT_EQ(grid.cell(2, RowShow), "");
    grid.toggleGroup();
    EXPECT_EQ(grid.cell(2, RowGroup), "");
    grid.toggleGroup();
    EXPECT_EQ(grid.cell(2, RowGroup), "Group");
    grid.setCell(2, RowSort, "giù");
    // The unrecognised sort text checks item 3, so choosing 3 counts as no change and the text
    // stays; choosing 2 writes Asc.
    grid.chooseSort(3);  // already the checked item: nothing
    EXPECT_EQ(grid.cell(2, RowSort), "giù");
    grid.chooseSort(2);
    EXPECT_EQ(grid.cell(2, RowSort), "Asc");
    // Function item 4 writes Max and item 1 clears the cell, matching how those texts were read in
    // the cases above.
    grid.chooseFunction(4);
    EXPECT_EQ(grid.cell(2, RowFunction), "Max");
    grid.chooseFunction(1);
    EXPECT_EQ(grid.cell(2, RowFunction), "");
}

TEST_F(Design, ClearDesignEmptiesCanvasGridAndText) {
    // A link and a column let ComposeQuery produce SQL, and resultSql is set on the engine, so the
    // clear has something to empty in each place.
    design.linkFields(clienti, ordini, 2, 1);
    design.setFieldChecked(clienti, 2, true);
    ASSERT_TRUE(design.ComposeQuery());
    engine.resultSql = "select 1";
    design.ClearDesign();
    EXPECT_TRUE(design.area().tables().empty());
    EXPECT_TRUE(design.area().links().empty());
    EXPECT_TRUE(design.grid().GridEmpty());
    EXPECT_EQ(design.sqlText(), "");
    EXPECT_EQ(engine.resultSql, "");
}

// Panel width is the check width, plus the widest item text but never less than 110, plus 20,
// unless the title needs more. With a single * item the fields alone would give 143, and the title
// case comes out at 6 * 29 + 34 = 208.
TEST(PanelSize, FromTextWidthsAndTitle) {
    PanelMetrics metrics;
    metrics.itemHeight = 13;
    metrics.checkWidth = 13;
    metrics.textWidth = [](std::string_view text) { return static_cast<int>(text.size()) * 6; };
    struct Case {
        const char* name;
        StringList fields;
        int width;
    } cases[] = {
        {"T", {"*", "id"}, 13 + 110 + 20},                  // short names
        {"T", {"*", std::string(30, 'x')}, 13 + 180 + 20},  // a long field
        {"Anagrafica_clienti_esteri", {"*"}, 6 * 29 + 34},  // a long title
    };
    for (const Case& c : cases) {
        TVQBTable table;
        table.TableName = c.name;
        table.TableAlias = "A";
        fillTable(table, c.fields, true, metrics);
        EXPECT_EQ(table.Width, c.width) << c.name;
        // ListHeight is 13 per item plus 4, and the panel is 22 taller than its list.
        EXPECT_EQ(table.ListHeight, static_cast<int>(c.fields.size()) * 13 + 4);
        EXPECT_EQ(table.Height, table.ListHeight + 22);
        EXPECT_EQ(table.listTop(), 19);
        // The close button sits 16 from the right edge and the unlink button 28.
        EXPECT_EQ(table.closeButtonLeft(), table.Width - 16);
        EXPECT_EQ(table.unlinkButtonLeft(), table.Width - 28);
    }
}

TEST(LinkGeometry, PlacementLayoutsAndPaintedPoints) {
    // Builds a four-item panel with default metrics, then forces its width so each case controls
    // the horizontal overlap.
    auto panel = [](int left, int top, int width) {
        TVQBTable t;
        t.TableName = "T";
        t.Left = left;
        t.Top = top;
        fillTable(t, {"*", "a", "b", "c"}, false, PanelMetrics{});
        t.Width = width;
        return t;
    };
    // left and width give the link's horizontal bounds, and horz and vert its layouts. p0 is the
    // first point and p2 gives the x of the third, both inside the bounds. vert is 1 when the
    // second field's row is lower and 2 when it is higher.
    struct Case {
        int l1, t1, w1, l2, t2, w2;
        int index1, index2;
        int left, width, horz, vert;
        CanvasPoint p0, p2;
    } cases[] = {
        // Apart, second to the right and lower.
        {0, 0, 100, 200, 50, 100, 1, 1, 100, 100, 1, 1, {0, 7}, {85, 0}},
        // Overlapping horizontally, second wider to the right.
        {0, 0, 100, 50, 0, 100, 1, 2, 100, 65, 2, 1, {0, 7}, {60, 0}},
        // Second inside the first: layout 3.
        {0, 0, 200, 50, 0, 100, 2, 1, 150, 65, 3, 2, {0, 7}, {60, 0}},
        // Second to the left and apart.
        {300, 0, 100, 0, 0, 100, 1, 3, 100, 200, 4, 1, {200, 7}, {15, 0}},
    };
    // Apart panels bound the gap between them, 100 to 200 in the first case. Overlapping ones
    // reach 15 past the farther right edge: 150 + 15 - 100 = 65 in the second case and 200 + 15 -
    // 150 = 65 in the third.
    for (const Case& c : cases) {
        TVQBTable t1 = panel(c.l1, c.t1, c.w1), t2 = panel(c.l2, c.t2, c.w2);
        TVQBLink link;
        link.Table1 = &t1;
        link.Table2 = &t2;
        link.FieldIndex1 = c.index1;
        link.FieldIndex2 = c.index2;
        PlaceLink(link);
        const int y1 = FieldRowY(t1, c.index1), y2 = FieldRowY(t2, c.index2);
        EXPECT_EQ(link.Left, c.left);
        EXPECT_EQ(link.Width, c.width);
        EXPECT_EQ(link.HorzLayout, c.horz);
        EXPECT_EQ(link.VertLayout, c.vert);
        // The bounds keep 7 above the higher row and 7 below the lower one.
        EXPECT_EQ(link.Top, std::min(y1, y2) - 7);
        EXPECT_EQ(link.Height, std::abs(y2 - y1) + 14);
        const LinkShape shape = linkShape(link);
        EXPECT_EQ(shape.points[0], c.p0) << c.horz;
        EXPECT_EQ(shape.points[2].x, c.p2.x) << c.horz;
        // The band around P1-P2 answers; the far corners of the bounds do not.
        const CanvasPoint mid{(shape.points[1].x + shape.points[2].x) / 2,
                              (shape.points[1].y + shape.points[2].y) / 2};
        EXPECT_TRUE(linkHit(link, mid)) << c.horz;
        EXPECT_FALSE(linkHit(link, {link.Width - 1, 0}) && linkHit(link, {0, link.Height - 1}));
    }
}

// A link from a panel to itself starts at the panel's right edge in a band 15 wide. Its upright
// segment runs 10 in, from 7 below the top to 7 above the bottom of the bounds, so x = 1 in the
// band is off the line.
TEST(LinkGeometry, SelfLinkIsABracketOnTheRight) {
    TVQBTable t;
    t.Left = 40;
    t.Top = 10;
    fillTable(t, {"*", "a", "b"}, false, PanelMetrics{});
    TVQBLink link;
    link.Table1 = link.Table2 = &t;
    link.FieldIndex1 = 1;
    link.FieldIndex2 = 2;
    PlaceLink(link);
    EXPECT_EQ(link.Left, t.Left + t.Width);
    EXPECT_EQ(link.Width, 15);
    const LinkShape shape = linkShape(link);
    EXPECT_EQ(shape.points[1], (CanvasPoint{10, 7}));
    EXPECT_EQ(shape.points[2], (CanvasPoint{10, link.Height - 7}));
    EXPECT_TRUE(linkHit(link, {10, link.Height / 2}));
    EXPECT_FALSE(linkHit(link, {1, link.Height / 2}));
    // FieldRowY is in canvas terms: it starts from the panel's Top of 10 and its list top of 19.
    EXPECT_EQ(FieldRowY(t, 1), 10 + 19 + 14 + 7 + 1);
}

// application() is constexpr and holds open, save and run, but not database selection or results
// saving. all() holds results saving too, and a default-built set holds none.
TEST(ShowButtons, TheApplicationsSetAndTheDefault) {
    constexpr TVQBbuttons app = TVQBbuttons::application();
    EXPECT_TRUE(app.has(TVQBbutton::bOpenDialog) && app.has(TVQBbutton::bSaveDialog) &&
                app.has(TVQBbutton::bRunQuery));
    EXPECT_FALSE(app.has(TVQBbutton::bSelectDBDialog) || app.has(TVQBbutton::bSaveResultsDialog));
    EXPECT_TRUE(TVQBbuttons::all().has(TVQBbutton::bSaveResultsDialog));
    EXPECT_FALSE(TVQBbuttons{}.has(TVQBbutton::bOpenDialog));
}

}  // namespace
}  // namespace quarnel
