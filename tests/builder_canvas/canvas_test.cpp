// The canvas on screen: tables dropped from the table list, links drawn by
// dropping fields on fields, their menu and options, panel menus and moving.
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

#include "builder/model/link_geometry.h"
#include "builder/ui/canvas/vqb_link_form.h"
#include "builder/ui/canvas/vqb_link_view.h"
#include "canvas_fixture.h"

using namespace quarnel;

namespace {

// Matches on objectName rather than caption, so lookups do not depend on the displayed text;
// returns nullptr when no action in the menu has that name.
QAction* action(QMenu* menu, const char* name) {
    for (QAction* a : menu->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

// A field used by a link shows in bold in its panel's list, so this reads that mark; index is a
// list row, and row 0 is the "*" row.
bool bold(VqbFieldList* list, int index) {
    return list->item(index)->font().bold();
}

// A canvas point inside a link's hit region: the middle of its band.
QPoint bandMiddle(const TVQBLink& link) {
    // The shape's points are offsets from the link's top-left, so Left and Top are added to land
    // on canvas coordinates; the midpoint of points 1 and 2 lies on the band, where clicks are
    // answered.
    const LinkShape shape = linkShape(link);
    return QPoint(link.Left + (shape.points[1].x + shape.points[2].x) / 2,
                  link.Top + (shape.points[1].y + shape.points[2].y) / 2);
}

}  // namespace

// Each slot builds its own CanvasFixture, so no state carries from one test to the next; QtTest
// runs each _data slot to feed rows to the slot of the same name.
class CanvasTest : public QObject {
    Q_OBJECT
private slots:
    void droppedTableNamesPlacePanelsOnce();
    void droppedFieldsMakeLinks_data();
    void droppedFieldsMakeLinks();
    void duplicateLinkIsRefusedInEitherDirection();
    void linkMenuAnswersOnlyInsideTheBand();
    void removingLinksKeepsMarksWhileAnotherLinkUsesTheField();
    void linkOptionsStoreOnlyOnOk();
    void panelMenuSelectsAndUnselectsFieldsAsGridColumns();
    void checkingAFieldAddsAColumn();
    void closingAPanelRemovesItsLinksMarksAndColumns();
    void movingAPanelStaysInsideTheCanvas();
};

// Dropping a name from the table list is the only way a panel appears on the canvas here; a second
// drop of the same name is refused.
void CanvasTest::droppedTableNamesPlacePanelsOnce() {
    CanvasFixture f;
    QSignalSpy changed(f.area, &VqbAreaView::designChanged);
    QVERIFY(f.dropTable("Clienti", QPoint(30, 40)));
    VqbTablePanel* panel = f.panel("Clienti");
    QVERIFY(panel);
    const TVQBTable& table = panel->table();
    // The drop point becomes the panel's top-left: a drop at (30, 40) gives a panel at (30, 40),
    // sized by the table's own Width and Height.
    QCOMPARE(panel->geometry(), QRect(30, 40, table.Width, table.Height));
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->toolTip(), QString("Clienti"));
    // One "*" row followed by the table's fields.
    QCOMPARE(panel->fieldList()->count(), 4);
    QCOMPARE(panel->fieldList()->item(0)->text(), QString("*"));
    // bottom() is the list's last pixel, so bottom() + 1 is the first pixel below it; the gap left
    // under the list equals listLeft().
    QCOMPARE(panel->fieldList()->geometry().bottom() + 1 + table.listLeft(), table.Height);
    // 12 by 12 at 4 pixels from the top, with its right edge at Width - 4; the unlink button below
    // ends at Width - 16, just touching the close button.
    QCOMPARE(panel->closeButton()->geometry(), QRect(table.Width - 16, 4, 12, 12));
    QCOMPARE(panel->closeButton()->toolTip(), QString("Chiudi"));
    QCOMPARE(panel->unlinkButton()->geometry(), QRect(table.Width - 28, 4, 12, 12));
    QCOMPARE(panel->unlinkButton()->toolTip(), QString("Rimuovi link"));
    // One designChanged for the one accepted drop; this is checked before the refused drops that
    // follow.
    QCOMPARE(changed.count(), 1);

    // Again, anywhere: refused with the message, nothing added.
    f.dropTable("Clienti", QPoint(300, 40));
    // warnings holds every message shown, so an equal one-element vector proves exactly one
    // warning.
    QCOMPARE(f.prompter.warnings, std::vector<std::string>{"Questa tabella è già stata inserita."});
    QCOMPARE(f.design.area().tables().size(), std::size_t(1));

    // Only table-list drags are taken: a field dragged onto the canvas is not.
    QVERIFY(!CanvasFixture::drop(f.area->surface(), QPoint(300, 200), makeFieldMimeData(table, 1)));
    // A name the database does not list opens nothing.
    f.dropTable("Fantasma", QPoint(300, 200));
    // Besides the model, the surface still holds a single panel widget after the refused drops.
    QVERIFY(!f.table("Fantasma"));
    QCOMPARE(f.area->surface()->findChildren<VqbTablePanel*>().size(), 1);

    // The surface grows to show a panel dropped far out.
    QVERIFY(f.dropTable("Ordini", QPoint(900, 700)));
    // Strictly greater: a panel dropped at x = 900 needs the surface wider than 900 plus the
    // panel's Width.
    QVERIFY(f.area->surface()->width() > 900 + f.table("Ordini")->Width);
    QVERIFY(f.area->surface()->height() > 700 + f.table("Ordini")->Height);
}

// Each row names the dragged table and field index, the target table and list row, and whether a
// link should result.
void CanvasTest::droppedFieldsMakeLinks_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("linked");
    QTest::newRow("field on field") << "Clienti" << 1 << "Ordini" << 2 << true;
    // The "*" row takes part in no link, neither as the drop target nor as the dragged field.
    QTest::newRow("field on the * row") << "Clienti" << 1 << "Ordini" << 0 << false;
    QTest::newRow("the * row dragged") << "Clienti" << 0 << "Ordini" << 2 << false;
    // The same field onto itself is refused, while another field of the same table links to it.
    QTest::newRow("field on itself") << "Clienti" << 2 << "Clienti" << 2 << false;
    QTest::newRow("other field of the same table") << "Clienti" << 1 << "Clienti" << 3 << true;
    // Row 40 lies past every row of Ordini; the drop lands on the last row, which is why the slot
    // below clamps the expected index.
    QTest::newRow("below the last row") << "Clienti" << 1 << "Ordini" << 40 << true;
}

void CanvasTest::droppedFieldsMakeLinks() {
    QFETCH(QString, from);
    QFETCH(int, index);
    QFETCH(QString, to);
    QFETCH(int, row);
    QFETCH(bool, linked);
    CanvasFixture f;
    f.dropTable("Clienti", QPoint(20, 20));
    f.dropTable("Ordini", QPoint(300, 60));
    // UTF-8 copies kept for the whole slot, since dropField and table() take plain character
    // pointers.
    const QByteArray fromName = from.toUtf8(), toName = to.toUtf8();
    f.dropField(fromName, index, toName, row);
    const auto& links = f.design.area().links();
    QCOMPARE(links.size(), std::size_t(linked ? 1 : 0));
    if (!linked) {
        // A refused drop leaves no field bold in either panel.
        for (const char* name : {"Clienti", "Ordini"})
            for (int i = 0; i < f.list(name)->count(); ++i) QVERIFY(!bold(f.list(name), i));
        return;
    }
    const TVQBLink& link = *links.front();
    // For row 40 this gives itemCount() - 1, the last row; for the other rows it is the row
    // itself.
    const int target = std::min(row, f.table(toName)->itemCount() - 1);
    // The dragged field's table is Table1 and the target's is Table2, in drop order.
    QCOMPARE(link.Table1, f.table(fromName));
    QCOMPARE(link.Table2, f.table(toName));
    QCOMPARE(link.FieldIndex1, index);
    QCOMPARE(link.FieldIndex2, target);
    QVERIFY(bold(f.list(fromName), index));
    QVERIFY(bold(f.list(toName), target));
    // The "*" row is never marked, even on the dragged panel.
    QVERIFY(!bold(f.list(fromName), 0));
    // A link between two fields of one table is a bracket starting at the panel's right edge, 15
    // pixels wide.
    if (from == to) {
        // A bracket on the panel's right side.
        QCOMPARE(link.Left, f.table(fromName)->Left + f.table(fromName)->Width);
        QCOMPARE(link.Width, 15);
    }
}

// The first drop links Ordini to Clienti; the reverse drop and the repeat are each refused with
// the same warning, hence two warnings and one link.
void CanvasTest::duplicateLinkIsRefusedInEitherDirection() {
    CanvasFixture f;
    f.dropTable("Clienti", QPoint(20, 20));
    f.dropTable("Ordini", QPoint(300, 60));
    f.dropField("Ordini", 2, "Clienti", 1);
    f.dropField("Clienti", 1, "Ordini", 2);
    f.dropField("Ordini", 2, "Clienti", 1);
    QCOMPARE(f.design.area().links().size(), std::size_t(1));
    QCOMPARE(f.prompter.warnings, (std::vector<std::string>{"Queste tabelle sono già linkate.",
                                                            "Queste tabelle sono già linkate."}));
}

void CanvasTest::linkMenuAnswersOnlyInsideTheBand() {
    CanvasFixture f;
    TVQBLink& link = f.linkedPair();
    VqbCanvasSurface* surface = f.area->surface();
    QMenu* menu = surface->linkMenu();

    // Inside the link's bounds but off its band: the click goes by.
    const QPoint corner(link.Left + link.Width - 2, link.Top + 2);
    // A point 2 pixels inside the top-right corner of the link's box is off its band.
    QVERIFY(!VqbLinkView::answersAt(link, corner));
    CanvasFixture::mouse(surface, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!menu->isVisible());

    // Both buttons open the same menu when pressed on the band.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        CanvasFixture::mouse(surface, QEvent::MouseButtonPress, bandMiddle(link), button, button);
        QVERIFY(menu->isVisible());
        // menuLink remembers which link the menu was opened for; its actions act on that link.
        QCOMPARE(surface->menuLink(), &link);
        QCOMPARE(action(menu, "mnuLinkName")->text(), QString("Clienti :: Ordini"));
        // The first item is a disabled caption naming both tables.
        QVERIFY(!action(menu, "mnuLinkName")->isEnabled());
        QCOMPARE(action(menu, "mnuOptions")->text(), QString("Opzioni link"));
        // Hidden so the next press proves it opens the menu again.
        menu->hide();
    }
    // Unlinking removes the link from the model and clears the bold mark on both fields.
    action(menu, "mnuUnlink")->trigger();
    QVERIFY(f.design.area().links().empty());
    QVERIFY(!bold(f.list("Clienti"), 1));
    QVERIFY(!bold(f.list("Ordini"), 2));
    // The menu's link is gone: its items now do nothing.
    action(menu, "mnuUnlink")->trigger();
    // The menu's link is cleared when that link goes, so a second trigger finds nothing to remove.
    QVERIFY(!surface->menuLink());
}

// Two links share Clienti.id; a field stays bold as long as any link still uses it.
void CanvasTest::removingLinksKeepsMarksWhileAnotherLinkUsesTheField() {
    CanvasFixture f;
    f.dropTable("Clienti", QPoint(20, 20));
    f.dropTable("Ordini", QPoint(300, 20));
    f.dropTable("Articoli", QPoint(300, 200));
    f.dropField("Clienti", 1, "Ordini", 2);
    f.dropField("Clienti", 1, "Articoli", 1);
    const auto& links = f.design.area().links();
    QCOMPARE(links.size(), std::size_t(2));

    VqbCanvasSurface* surface = f.area->surface();
    // Opens the menu for a chosen link directly, without a mouse press; the position is irrelevant
    // here.
    surface->showLinkMenu(links.front().get(), QPoint());
    action(surface->linkMenu(), "mnuUnlink")->trigger();
    QVERIFY(bold(f.list("Clienti"), 1));
    QVERIFY(!bold(f.list("Ordini"), 2));
    QVERIFY(bold(f.list("Articoli"), 1));

    // The unlink button of a panel removes the rest.
    QTest::mouseClick(f.panel("Articoli")->unlinkButton(), Qt::LeftButton);
    // links is a reference into the model, so it sees the removal made by the button.
    QVERIFY(links.empty());
    QVERIFY(!bold(f.list("Clienti"), 1));
    QVERIFY(!bold(f.list("Articoli"), 1));
}

// The runner replaces the dialog's modal run; it captures result by reference, so each call
// returns whatever result holds at that moment.
void CanvasTest::linkOptionsStoreOnlyOnOk() {
    CanvasFixture f;
    TVQBLink& link = f.linkedPair();
    VqbCanvasSurface* surface = f.area->surface();

    QStringList shown;
    int result = QDialog::Accepted;
    bool readOnlyBold = false;
    // Records what the form shows when opened, then picks operator 5 and kind 2 every time; only
    // the returned result decides whether the area stores them.
    f.area->setLinkDialogRunner([&](TVQBLinkForm& form) {
        shown = {form.windowTitle(),
                 form.txtTable1()->text(),
                 form.txtCol1()->text(),
                 form.txtTable2()->text(),
                 form.txtCol2()->text(),
                 QString::number(form.joinOperator()),
                 QString::number(form.joinKind())};
        readOnlyBold = form.txtTable1()->isReadOnly() && form.txtTable1()->font().bold();
        form.setJoinOperator(5);
        form.setJoinKind(2);
        return result;
    });
    QSignalSpy changed(f.area, &VqbAreaView::designChanged);

    // Cancelled: the choice made in the dialog is dropped.
    result = QDialog::Rejected;
    // Rejected: the link keeps its operator and kind of 0 and no designChanged is sent.
    f.area->EditLinkOptions(&link);
    QCOMPARE(link.JoinOperator, 0);
    QCOMPARE(link.JoinKind, 0);
    QCOMPARE(changed.count(), 0);

    result = QDialog::Accepted;
    // This time the dialog is reached through the link menu's Options item.
    surface->showLinkMenu(&link, QPoint());
    action(surface->linkMenu(), "mnuOptions")->trigger();
    // Field indexes 1 and 2 appear as the column names id and id_cliente; the link starts with
    // operator and kind 0.
    QCOMPARE(shown,
             (QStringList{"Link Options", "Clienti", "id", "Ordini", "id_cliente", "0", "0"}));
    QCOMPARE(link.JoinOperator, 5);
    QCOMPARE(link.JoinKind, 2);
    QCOMPARE(changed.count(), 1);
    QVERIFY(readOnlyBold);

    // The dialog opens on the stored values.
    f.area->EditLinkOptions(&link);
    // The runner records the form before changing it, so these are the values the form loaded from
    // the link.
    QCOMPARE(shown.mid(5), (QStringList{"5", "2"}));
}

// Panel menu items select or clear every field of a panel as grid columns, leaving the "*" row
// out.
void CanvasTest::panelMenuSelectsAndUnselectsFieldsAsGridColumns() {
    CanvasFixture f;
    f.dropTable("Clienti", QPoint(20, 20));
    f.dropTable("Ordini", QPoint(300, 20));
    VqbTablePanel* clienti = f.panel("Clienti");
    QStringList captions;
    // Separators are recorded as "-" so the layout can be compared as plain text.
    for (QAction* a : clienti->menu()->actions()) captions << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(captions,
             (QStringList{"Seleziona tutto", "Deseleziona tutto", "-", "Rimuovi link", "Chiudi"}));

    // A right click on the panel or on its list opens the menu.
    CanvasFixture::mouse(clienti, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton,
                         Qt::RightButton);
    QVERIFY(clienti->menu()->isVisible());
    clienti->menu()->hide();
    CanvasFixture::mouse(clienti->fieldList()->viewport(), QEvent::MouseButtonPress, QPoint(5, 5),
                         Qt::RightButton, Qt::RightButton);
    QVERIFY(clienti->menu()->isVisible());
    clienti->menu()->hide();

    // Ordini first, then Clienti: Ordini's three fields take columns 0 to 2 and Clienti's are
    // appended at 3 to 5, six in all.
    action(f.panel("Ordini")->menu(), "mnuSelectAll")->trigger();
    action(clienti->menu(), "mnuSelectAll")->trigger();
    QCOMPARE(f.grid->columnCount(), 6);
    // Grid column 3 is Clienti's first field, id, and its first item row shows the table name.
    QCOMPARE(f.grid->horizontalHeaderItem(3)->text(), QString("id"));
    QCOMPARE(f.grid->item(0, 3)->text(), QString("Clienti"));
    QCOMPARE(f.list("Clienti")->item(3)->checkState(), Qt::Checked);
    QCOMPARE(f.list("Clienti")->item(0)->checkState(), Qt::Unchecked);

    // Clearing Clienti removes only its three columns; Ordini's stay.
    action(clienti->menu(), "mnuUnSelectAll")->trigger();
    QCOMPARE(f.grid->columnCount(), 3);
    for (int column = 0; column < 3; ++column)
        QCOMPARE(f.grid->item(0, column)->text(), QString("Ordini"));
    for (int i = 1; i < 4; ++i) QCOMPARE(f.list("Clienti")->item(i)->checkState(), Qt::Unchecked);
}

// Checking a list item adds a grid column in the order of checking.
void CanvasTest::checkingAFieldAddsAColumn() {
    CanvasFixture f;
    f.dropTable("Clienti", QPoint(20, 20));
    f.dropTable("Ordini", QPoint(300, 20));
    f.list("Clienti")->item(1)->setCheckState(Qt::Checked);
    f.list("Ordini")->item(1)->setCheckState(Qt::Checked);
    f.list("Clienti")->item(2)->setCheckState(Qt::Checked);
    // Check order gives id of Clienti, id of Ordini, then nome, so nome is the third column.
    QCOMPARE(f.grid->columnCount(), 3);
    QCOMPARE(f.grid->horizontalHeaderItem(2)->text(), QString("nome"));

    // Unchecking id in Clienti removes every id column; Ordini keeps its check.
    f.list("Clienti")->item(1)->setCheckState(Qt::Unchecked);
    // Only nome is left; Ordini's id column went although its list item stays checked.
    QCOMPARE(f.grid->columnCount(), 1);
    QCOMPARE(f.grid->horizontalHeaderItem(0)->text(), QString("nome"));
    QCOMPARE(f.list("Ordini")->item(1)->checkState(), Qt::Checked);

    // While a design loads, checks add no columns.
    f.table("Ordini")->Loading = true;
    // With the model table's Loading flag set, the check is stored on the model table but no
    // column is added.
    f.list("Ordini")->item(3)->setCheckState(Qt::Checked);
    QCOMPARE(f.grid->columnCount(), 1);
    QVERIFY(f.table("Ordini")->isChecked(3));
}

// Three links are set up: Clienti.id to Ordini, Articoli to Ordini, Clienti.nome to Articoli.nome;
// Ordini's fields and Clienti.nome are columns.
void CanvasTest::closingAPanelRemovesItsLinksMarksAndColumns() {
    CanvasFixture f;
    f.dropTable("Clienti", QPoint(20, 20));
    f.dropTable("Ordini", QPoint(300, 20));
    f.dropTable("Articoli", QPoint(300, 200));
    f.dropField("Clienti", 1, "Ordini", 2);
    f.dropField("Articoli", 1, "Ordini", 3);
    f.dropField("Clienti", 2, "Articoli", 2);
    action(f.panel("Ordini")->menu(), "mnuSelectAll")->trigger();
    f.list("Clienti")->item(2)->setCheckState(Qt::Checked);
    QSignalSpy columns(f.area, &VqbAreaView::columnsChanged);

    // Closing Ordini takes its two links with it, leaving only the Clienti.nome to Articoli link.
    QTest::mouseClick(f.panel("Ordini")->closeButton(), Qt::LeftButton);
    QVERIFY(!f.table("Ordini"));
    QCOMPARE(f.design.area().links().size(), std::size_t(1));
    QVERIFY(!bold(f.list("Clienti"), 1));  // its only link went with Ordini
    QVERIFY(!bold(f.list("Articoli"), 1));
    QVERIFY(bold(f.list("Clienti"), 2));  // still linked to Articoli
    // Only Clienti's nome column is left, and the whole close sends a single columnsChanged.
    QCOMPARE(f.grid->columnCount(), 1);
    QCOMPARE(f.grid->horizontalHeaderItem(0)->text(), QString("nome"));
    QCOMPARE(columns.count(), 1);
    // The closed panel is deleted later, so deferred deletes are flushed before the surface's
    // panels are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(f.area->surface()->findChildren<VqbTablePanel*>().size(), 2);

    // The menu's Close item does the same as the close button: Articoli's last link goes too.
    action(f.panel("Articoli")->menu(), "mnuClose")->trigger();
    QVERIFY(f.design.area().links().empty());
    QVERIFY(!bold(f.list("Clienti"), 2));
}

// While the button is held, only a focus rectangle moves; the table's Left and Top change on
// release.
void CanvasTest::movingAPanelStaysInsideTheCanvas() {
    CanvasFixture f;
    const TVQBLink& link = f.linkedPair();
    VqbTablePanel* panel = f.panel("Clienti");
    TVQBTable& table = *f.table("Clienti");
    const int linkWidth = link.Width;
    VqbCanvasSurface* surface = f.area->surface();
    const QPoint grip(40, 6);

    // Pressing brings the panel to the front of the model's order.
    CanvasFixture::mouse(panel, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // Pressing moves the table to the end of the model's list, the front of the drawing order.
    QCOMPARE(f.design.area().tables().back().get(), &table);
    // The focus rectangle starts on the panel and then follows the pointer by the same offset,
    // here (50, 30).
    QCOMPARE(surface->focusRect(), panel->geometry());
    CanvasFixture::mouse(panel, QEvent::MouseMove, grip + QPoint(50, 30), Qt::NoButton,
                         Qt::LeftButton);
    QCOMPARE(surface->focusRect(), panel->geometry().translated(50, 30));
    QCOMPARE(table.Left, 20);  // only the rectangle moves until release
    CanvasFixture::mouse(panel, QEvent::MouseButtonRelease, grip + QPoint(50, 30), Qt::LeftButton,
                         Qt::NoButton);
    QVERIFY(!surface->focusRect().isValid());
    // Release commits the offset: 20 + 50 = 70 and 20 + 30 = 50.
    QCOMPARE(QPoint(table.Left, table.Top), QPoint(70, 50));
    QCOMPARE(panel->pos(), QPoint(70, 50));
    // Clienti moves right by 50 while Ordini stays put, so the link between them narrows by 50.
    QCOMPARE(link.Width, linkWidth - 50);  // the link follows its panel

    // Far beyond the canvas's top-left corner: the pointer stops at the
    // canvas's edge, and the panel never leaves the canvas's origin.
    const QPoint viewportOrigin = panel->mapFrom(f.area->viewport(), QPoint(0, 0));
    // The pointer is held at the viewport's origin, so the rectangle's top-left is the panel's
    // position plus that clamped point, less the grip.
    CanvasFixture::mouse(panel, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    CanvasFixture::mouse(panel, QEvent::MouseMove, QPoint(-5000, -5000), Qt::NoButton,
                         Qt::LeftButton);
    const QRect rect = surface->focusRect();
    QCOMPARE(rect.topLeft(), panel->pos() + viewportOrigin - grip);
    CanvasFixture::mouse(panel, QEvent::MouseButtonRelease, QPoint(-5000, -5000), Qt::LeftButton,
                         Qt::NoButton);
    // On release the table's position is held at (0, 0), even when the clamped pointer less the
    // grip falls below zero.
    QCOMPARE(QPoint(table.Left, table.Top), QPoint(0, 0));

    // Far beyond the bottom-right: the pointer stops inside the viewport.
    CanvasFixture::mouse(panel, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // A release far off with no move in between still moves the panel: the pointer is held to the
    // viewport's bottom-right, and the panel lands at that point less the grip.
    CanvasFixture::mouse(panel, QEvent::MouseButtonRelease, QPoint(9000, 9000), Qt::LeftButton,
                         Qt::NoButton);
    const QPoint lastPoint = f.area->viewport()->rect().bottomRight();
    QCOMPARE(QPoint(table.Left, table.Top), lastPoint - grip);

    // A click without moving leaves the panel where it is.
    CanvasFixture::mouse(panel, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // Press and release at the grip: zero offset, no move.
    CanvasFixture::mouse(panel, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(QPoint(table.Left, table.Top), lastPoint - grip);
}

// Runs every private slot of CanvasTest; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(CanvasTest)
#include "canvas_test.moc"
