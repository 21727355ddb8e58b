// The columns grid on screen: which cells take the selection, the cell menus
// and input boxes of a right click, dropped fields, moving and sizing columns.
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QtTest>

#include "canvas_fixture.h"

using namespace quarnel;

namespace {

// The point of a model cell (column 1..n, row 0..7) in the grid's coordinates.
QPoint cellPoint(VqbGridView* grid, int column, int row) {
    // The field row lies in the horizontal header, not in the table's items; model column n is
    // view column n - 1, and model row r is view row r - 1.
    if (row == RowField) {
        QHeaderView* header = grid->horizontalHeader();
        const int x =
            header->sectionViewportPosition(column - 1) + header->sectionSize(column - 1) / 2;
        // The header section's centre, mapped from the header's viewport into grid coordinates.
        return header->viewport()->mapTo(grid, QPoint(x, header->height() / 2));
    }
    // Every other row is an item cell, one view row above the model row.
    const QRect rect = grid->visualItemRect(grid->item(row - 1, column - 1));
    return grid->viewport()->mapTo(grid, rect.center());
}

// Found by caption, since the grid's cell menus are checked by their visible text.
QAction* item(QMenu* menu, const QString& caption) {
    for (QAction* action : menu->actions())
        if (action->text() == caption) return action;
    return nullptr;
}

// Captions of the checked actions in menu order; the data rows expect at most one.
QStringList checkedItems(QMenu* menu) {
    QStringList checked;
    for (QAction* action : menu->actions())
        if (action->isChecked()) checked << action->text();
    return checked;
}

// The visible menu of the grid, if any.
QMenu* openMenu(VqbGridView* grid) {
    // The grid's five cell menus; the first visible one is returned, or nullptr when the click
    // opened none.
    for (QMenu* menu :
         {grid->mnuTbl(), grid->mnuShow(), grid->mnuSort(), grid->mnuFunc(), grid->mnuGroup()})
        if (menu->isVisible()) return menu;
    return nullptr;
}

// Right-clicks a cell as the user does; returns the menu that opened.
QMenu* rightClick(VqbGridView* grid, int column, int row) {
    const QPoint at = cellPoint(grid, column, row);
    // Header clicks go to the header's viewport and all others to the grid's viewport, with the
    // point mapped from grid coordinates into that target.
    QWidget* target = row == RowField ? grid->horizontalHeader()->viewport() : grid->viewport();
    CanvasFixture::mouse(target, QEvent::MouseButtonPress, target->mapFrom(grid, at),
                         Qt::RightButton, Qt::RightButton);
    QMenu* menu = openMenu(grid);
    // Hidden at once so the next right-click's openMenu sees only the menu it opens; the pointer
    // returned stays usable.
    if (menu) menu->hide();
    return menu;
}

// Three columns in check order: 1 is Clienti.id, 2 is Clienti.nome, 3 is Ordini.importo.
struct GridFixture : CanvasFixture {
    GridFixture() {
        dropTable("Clienti", QPoint(20, 20));
        dropTable("Ordini", QPoint(300, 20));
        list("Clienti")->item(1)->setCheckState(Qt::Checked);  // id
        list("Clienti")->item(2)->setCheckState(Qt::Checked);  // nome
        list("Ordini")->item(3)->setCheckState(Qt::Checked);   // importo
    }
    QString cell(int column, int row) const {
        // Reads the model's cell with 1-based columns, beside the view.
        return QString::fromStdString(design.grid().cell(column, row));
    }
};

}  // namespace

class GridViewTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheModelWithRowTitles();
    void onlyWhereAndLabelCellsTakeTheSelection();
    void cellMenusShowTheCellAndWriteTheChoice_data();
    void cellMenusShowTheCellAndWriteTheChoice();
    void inputBoxesKeepTextAsTypedAndCancelKeepsIt();
    void starColumnAndEmptyGridAnswerOnlyAsAllowed();
    void removingAColumnUnchecksTheFieldUnlessShownElsewhere();
    void droppedFieldsTakeThePlaceUnderThePointer();
    void movingAndSizingColumnsReachTheModel();
};

// The Show row of each checked field starts as "Show", and column widths fit the names in the
// grid's font.
void GridViewTest::showsTheModelWithRowTitles() {
    GridFixture f;
    // The field row is the header, so the view has one row fewer than the model.
    QCOMPARE(f.grid->rowCount(), kGridRows - 1);
    QStringList titles;
    for (int row = 0; row < f.grid->rowCount(); ++row)
        titles << f.grid->verticalHeaderItem(row)->text();
    QCOMPARE(titles, (QStringList{"Table", "Show", "Sort", "Function", "Group", "Where", "Label"}));
    QCOMPARE(f.grid->verticalHeader()->defaultSectionSize(), 17);
    QCOMPARE(f.grid->columnCount(), 3);
    QCOMPARE(f.grid->horizontalHeaderItem(2)->text(), QString("importo"));
    QCOMPARE(f.grid->item(0, 2)->text(), QString("Ordini"));
    QCOMPARE(f.grid->item(1, 2)->text(), QString("Show"));
    // View column 2 is model column 3, and both hold the same width.
    QCOMPARE(f.grid->columnWidth(2), f.design.grid().columnWidth(3));
    // Widths follow the wider of field and table name in the grid's font,
    // also after the window changed it.
    auto fitted = [&](const char* field, const char* table) {
        const QFontMetrics fm = f.grid->fontMetrics();
        // The wider of the two names plus 8 pixels.
        return std::max(fm.horizontalAdvance(field), fm.horizontalAdvance(table)) + 8;
    };
    QCOMPARE(f.design.grid().columnWidth(3), fitted("importo", "Ordini"));
    QFont big = f.window.font();
    big.setPointSize(big.pointSize() * 3);
    // After the window's font triples, a new column is measured with the larger font, so
    // id_cliente ends wider than importo.
    f.window.setFont(big);
    f.list("Ordini")->item(2)->setCheckState(Qt::Checked);
    QCOMPARE(f.grid->columnWidth(3), fitted("id_cliente", "Ordini"));
    QVERIFY(f.grid->columnWidth(3) > f.grid->columnWidth(2));
}

void GridViewTest::onlyWhereAndLabelCellsTakeTheSelection() {
    GridFixture f;
    // Left-clicks each item row of column 2 in turn; only Where and Label end selected, and a
    // click elsewhere leaves nothing selected.
    for (int row = RowTable; row < kGridRows; ++row) {
        f.grid->clearSelection();
        const QPoint at = f.grid->viewport()->mapFrom(f.grid, cellPoint(f.grid, 2, row));
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, at);
        const bool selected = f.grid->item(row - 1, 1)->isSelected();
        QCOMPARE(selected, row == RowWhere || row == RowLabel);
        if (!selected) QVERIFY(f.grid->selectedItems().isEmpty());
    }
}

// before is written to the cell first, checked is the item ticked when the menu opens, choice is
// triggered, and after is the cell's text afterwards.
void GridViewTest::cellMenusShowTheCellAndWriteTheChoice_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("after");
    // Show and Group toggle: choosing the ticked item clears the cell, while choosing it on an
    // empty cell sets it.
    QTest::newRow("show on") << int(RowShow) << "Show"
                             << "Show"
                             << "Show"
                             << "";
    QTest::newRow("show off") << int(RowShow) << ""
                              << ""
                              << "Show"
                              << "Show";
    QTest::newRow("group") << int(RowGroup) << ""
                           << ""
                           << "Group"
                           << "Group";
    QTest::newRow("group off") << int(RowGroup) << "Group"
                               << "Group"
                               << "Group"
                               << "";
    // An empty sort cell ticks "Non ordinare"; the choices write Asc or Desc, and "Non ordinare"
    // clears the cell.
    QTest::newRow("sort asc") << int(RowSort) << ""
                              << "Non ordinare"
                              << "Ascendente"
                              << "Asc";
    QTest::newRow("sort desc") << int(RowSort) << "Asc"
                               << "Ascendente"
                               << "Discendente"
                               << "Desc";
    QTest::newRow("sort none") << int(RowSort) << "Desc"
                               << "Discendente"
                               << "Non ordinare"
                               << "";
    QTest::newRow("func none") << int(RowFunction) << ""
                               << "Nessuna funzione"
                               << "Average"
                               << "Avg";
    QTest::newRow("func count") << int(RowFunction) << "Avg"
                                << "Average"
                                << "Count"
                                << "Count";
    QTest::newRow("func max") << int(RowFunction) << "Count"
                              << "Count"
                              << "Maximum"
                              << "Max";
    QTest::newRow("func min") << int(RowFunction) << "Max"
                              << "Maximum"
                              << "Minimum"
                              << "Min";
    QTest::newRow("func sum") << int(RowFunction) << "Min"
                              << "Minimum"
                              << "Sum"
                              << "Sum";
    QTest::newRow("func cleared") << int(RowFunction) << "Sum"
                                  << "Sum"
                                  << "Nessuna funzione"
                                  << "";
    // Text no item matches ticks Sum; choosing Sum then leaves the cell text as it was, and
    // designChanged is still sent once.
    QTest::newRow("unknown shows as Sum") << int(RowFunction) << "Median"
                                          << "Sum"
                                          << "Sum"
                                          << "Median";
}

void GridViewTest::cellMenusShowTheCellAndWriteTheChoice() {
    QFETCH(int, row);
    QFETCH(QString, before);
    QFETCH(QString, checked);
    QFETCH(QString, choice);
    QFETCH(QString, after);
    GridFixture f;
    // The prepared text is written to the model and the view rebuilt before the click, so the menu
    // opens on it.
    f.design.grid().setCell(2, row, before.toStdString());
    f.grid->rebuild();
    QSignalSpy changed(f.grid, &VqbGridView::designChanged);
    QMenu* menu = rightClick(f.grid, 2, row);
    QVERIFY(menu);
    // A right-click makes the clicked model column current.
    QCOMPARE(f.design.grid().CurrentColumn, 2);
    QCOMPARE(checkedItems(menu), checked.isEmpty() ? QStringList{} : QStringList{checked});
    QAction* action = item(menu, choice);
    QVERIFY(action);
    action->trigger();
    QCOMPARE(f.cell(2, row), after);
    QCOMPARE(f.grid->item(row - 1, 1)->text(), after);
    QCOMPARE(changed.count(), 1);
    // The other columns are untouched.
    QCOMPARE(f.cell(1, RowShow), QString("Show"));
    // Column 1 keeps "Show", and column 3 holds "Show" only in its Show row; its other rows stay
    // empty.
    QCOMPARE(f.cell(3, row), row == RowShow ? QString("Show") : QString());
}

void GridViewTest::inputBoxesKeepTextAsTypedAndCancelKeepsIt() {
    GridFixture f;
    // The queue answers the Where box, then the Label box; double and trailing spaces are stored
    // as typed.
    f.prompter.answers = {"> 10 AND  nome LIKE 'A%'", "Nome Cliente  "};
    // Where and Label open input boxes instead of menus, so no menu is returned.
    QVERIFY(!rightClick(f.grid, 2, RowWhere));
    QVERIFY(!rightClick(f.grid, 2, RowLabel));
    QCOMPARE(f.cell(2, RowWhere), QString("> 10 AND  nome LIKE 'A%'"));
    QCOMPARE(f.cell(2, RowLabel), QString("Nome Cliente  "));
    QCOMPARE(f.grid->item(RowLabel - 1, 1)->text(), QString("Nome Cliente  "));
    QCOMPARE(f.prompter.asked.size(), std::size_t(2));
    QCOMPARE(f.prompter.asked[0].caption, std::string("Imposta condizione o parametro"));
    QCOMPARE(f.prompter.asked[0].prompt, std::string("Condizione where"));
    QCOMPARE(f.prompter.asked[1].caption, std::string("Imposta titolo colonna"));
    QCOMPARE(f.prompter.asked[1].prompt, std::string("Titolo colonna (AS)"));

    // Asked again: the box starts on the cell's text; cancelling keeps it.
    rightClick(f.grid, 2, RowWhere);
    // The box starts on the cell's text; the queue is empty, so the prompter returns that default,
    // which stands for a cancel.
    QCOMPARE(f.prompter.asked[2].defaultText, std::string("> 10 AND  nome LIKE 'A%'"));
    QCOMPARE(f.cell(2, RowWhere), QString("> 10 AND  nome LIKE 'A%'"));
}

void GridViewTest::starColumnAndEmptyGridAnswerOnlyAsAllowed() {
    GridFixture f;
    // Checking the "*" row of Clienti appends a "*" column as model column 4.
    f.list("Clienti")->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(f.grid->horizontalHeaderItem(3)->text(), QString("*"));
    // On the "*" column only the header row answers, with the table menu; no other row opens a
    // menu or an input box.
    QCOMPARE(rightClick(f.grid, 4, RowField), f.grid->mnuTbl());
    for (int row = RowTable; row < kGridRows; ++row) QVERIFY(!rightClick(f.grid, 4, row));
    QVERIFY(f.prompter.asked.empty());
    // A plain column's Sort row still opens its menu.
    QCOMPARE(rightClick(f.grid, 1, RowSort), f.grid->mnuSort());
    QCOMPARE(rightClick(f.grid, 1, RowTable), nullptr);  // the table row has no menu

    // Removing every column leaves one blank column that answers nothing.
    for (const char* table : {"Clienti", "Ordini"})
        f.panel(table)->menu()->actions().at(1)->trigger();  // "Deseleziona tutto"
    // With no columns left the model reports the grid empty, and the view shows one blank column
    // that answers no row, header included.
    QVERIFY(f.design.grid().GridEmpty());
    QCOMPARE(f.grid->columnCount(), 1);
    QCOMPARE(f.grid->horizontalHeaderItem(0)->text(), QString());
    for (int row = RowField; row < kGridRows; ++row) QVERIFY(!rightClick(f.grid, 1, row));
    QVERIFY(f.prompter.asked.empty());
}

void GridViewTest::removingAColumnUnchecksTheFieldUnlessShownElsewhere() {
    GridFixture f;
    // nome dropped on the grid once more: two columns show it.
    const std::unique_ptr<QMimeData> nome(makeFieldMimeData(*f.table("Clienti"), 2));
    QVERIFY(f.grid->dropField(nome.get(), -1));
    QCOMPARE(f.grid->columnCount(), 4);
    QSignalSpy checks(f.grid, &VqbGridView::fieldChecksChanged);

    // Removing the extra nome column keeps Clienti's nome checked, since column 2 still shows it.
    QCOMPARE(rightClick(f.grid, 4, RowField), f.grid->mnuTbl());
    item(f.grid->mnuTbl(), "Rimuovi")->trigger();
    QCOMPARE(f.grid->columnCount(), 3);
    QCOMPARE(f.list("Clienti")->item(2)->checkState(), Qt::Checked);

    // Removing the last nome column unchecks it; fieldChecksChanged is sent for both removals, two
    // in all.
    QCOMPARE(rightClick(f.grid, 2, RowField), f.grid->mnuTbl());
    item(f.grid->mnuTbl(), "Rimuovi")->trigger();
    QCOMPARE(f.grid->columnCount(), 2);
    QCOMPARE(f.list("Clienti")->item(2)->checkState(), Qt::Unchecked);
    QCOMPARE(checks.count(), 2);
}

void GridViewTest::droppedFieldsTakeThePlaceUnderThePointer() {
    GridFixture f;
    // Over column 2 (nome): citta takes its place, nome moves right.
    const QPoint overNome = f.grid->viewport()->mapFrom(f.grid, cellPoint(f.grid, 2, RowSort));
    QVERIFY(CanvasFixture::drop(f.grid->viewport(), overNome,
                                makeFieldMimeData(*f.table("Clienti"), 3)));
    // citta, field 3 of Clienti, is inserted at column 2, nome shifts to 3, and citta's list item
    // becomes checked.
    QCOMPARE(f.cell(2, RowField), QString("citta"));
    QCOMPARE(f.cell(3, RowField), QString("nome"));
    QCOMPARE(f.list("Clienti")->item(3)->checkState(), Qt::Checked);

    // Over the header cell of column 1.
    QHeaderView* header = f.grid->horizontalHeader();
    // A point near the header's top-left lies over column 1, so Ordini.id is inserted there.
    QVERIFY(CanvasFixture::drop(header->viewport(), QPoint(5, 5),
                                makeFieldMimeData(*f.table("Ordini"), 1)));
    QCOMPARE(f.cell(1, RowField), QString("id"));
    QCOMPARE(f.cell(1, RowTable), QString("Ordini"));

    // Past the last column: appended.
    const int columns = f.grid->columnCount();
    // Near the viewport's right edge, past every column; columnAt returning -1 proves no column
    // lies there.
    const QPoint pastEnd(f.grid->viewport()->width() - 2, 5);
    QVERIFY(f.grid->columnAt(f.grid->viewport()->mapTo(f.grid, pastEnd)) == -1);
    QVERIFY(
        CanvasFixture::drop(f.grid->viewport(), pastEnd, makeFieldMimeData(*f.table("Ordini"), 2)));
    QCOMPARE(f.grid->columnCount(), columns + 1);
    QCOMPARE(f.cell(columns + 1, RowField), QString("id_cliente"));

    // On the row titles: checked in its list, no column.
    QVERIFY(CanvasFixture::drop(f.grid->verticalHeader()->viewport(), QPoint(5, 5),
                                makeFieldMimeData(*f.table("Ordini"), 0)));
    // A drop on the row titles is accepted and checks the field in its list, yet adds no column.
    QCOMPARE(f.grid->columnCount(), columns + 1);
    QCOMPARE(f.list("Ordini")->item(0)->checkState(), Qt::Checked);

    // A table name is not a field: the grid refuses it.
    QVERIFY(!CanvasFixture::drop(f.grid->viewport(), overNome, makeTableNameMimeData("Articoli")));
    QCOMPARE(f.grid->columnCount(), columns + 1);
}

void GridViewTest::movingAndSizingColumnsReachTheModel() {
    GridFixture f;
    QSignalSpy changed(f.grid, &VqbGridView::designChanged);
    // Moving header section 2 to the front reorders the model's columns, and the view is rebuilt
    // in that order, so logical column 0 is visual column 0 again; one designChanged.
    f.grid->horizontalHeader()->moveSection(2, 0);  // importo to the front
    QCOMPARE(f.cell(1, RowField), QString("importo"));
    QCOMPARE(f.cell(2, RowField), QString("id"));
    QCOMPARE(f.cell(3, RowField), QString("nome"));
    QCOMPARE(f.grid->horizontalHeaderItem(0)->text(), QString("importo"));
    QCOMPARE(f.grid->horizontalHeader()->visualIndex(0), 0);
    QCOMPARE(changed.count(), 1);

    // Resizing view section 1 stores the width on model column 2.
    f.grid->horizontalHeader()->resizeSection(1, 120);
    QCOMPARE(f.design.grid().columnWidth(2), 120);
}

// Runs every private slot of GridViewTest; the moc include serves the Q_OBJECT class declared in
// this file.
QTEST_MAIN(GridViewTest)
#include "grid_view_test.moc"
