// The design round trip from the main window on the offscreen platform, with
// the real builder window over a real catalogue and a real SQLite database:
// adding a query, designing it again, cancelling, and the builder's test run
// in the result console.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDropEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/message_box.h"
#include "app/query_designer.h"
#include "app/sql_editor.h"
#include "builder/ui/canvas/field_drag.h"
#include "builder/ui/canvas/vqb_area_view.h"
#include "builder/ui/canvas/vqb_canvas_surface.h"
#include "builder/ui/canvas/vqb_field_list.h"
#include "builder/ui/canvas/vqb_grid_view.h"
#include "builder/ui/canvas/vqb_table_panel.h"
#include "builder/ui/parameter_prompt.h"
#include "builder/ui/table_list.h"
#include "builder/ui/vqb_form.h"
#include "workbench_fixture.h"
#include "workbench_windows.h"

namespace quarnel {

namespace fs = std::filesystem;

namespace {

// The workbench with the query builder wired as the program wires it.
struct DesignBench : Workbench {
    // The Workbench base is built before this member, so the console, query dialog and main window
    // it hands to the designer already exist when the designer is constructed.
    explicit DesignBench(const fs::path& home)
        : Workbench(home), designer(catalog, formMain, *console, *query, home, main.get()) {
        // The main window's design commands (Query1Click, Query2Click, MenuItem4Click and the menu
        // actions) reach the real builder only through these commands.
        main->setQueryDesignCommands(designer.commands());
    }
    // Shares the bench's catalogue and windows, so a design stored here is what the main window's
    // row sets show.
    QueryDesigner designer;
};

// Acts on the first modal window of the given type once it is open.
template <typename Window>
void whenOpen(std::function<void(Window&)> action) {
    // A zero-delay timer runs on the next pass of whatever event loop is spinning, which is the
    // modal window's own loop once exec() has started. The action is scheduled before the call
    // that opens the window, and it polls again on each pass until the window shows.
    QTimer::singleShot(0, [action] {
        // qobject_cast yields null when no modal window is active or the active one is another
        // type, as when a prompt is still open over the wanted window.
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) {
            whenOpen<Window>(action);
            return;
        }
        // The action runs inside the modal loop, so the command that opened the window returns
        // only after the action (or a later step) closes it.
        action(*window);
    });
}

// The builder: once its design is loaded, the action, then the window closes
// (Cancel unless the action closed it).
void inBuilder(std::function<void(TVQBForm&)> action) {
    // Timer1Timer is called at once so the action works on the design the form loads, rather than
    // waiting for the form's timer to fire.
    whenOpen<TVQBForm>([action](TVQBForm& form) {
        form.Timer1Timer();
        action(form);
        // If the action clicked OK the form is already hidden. Otherwise Cancel ends its modal
        // loop, so the opening command always returns.
        if (form.isVisible()) form.btnCancel->click();
    });
}

// Customers' names: the table placed and its field checked as the user would.
void designCustomerNames(TVQBForm& form) {
    // The point (24, 16) is stored in the design as "clienti,16,24", as the first round trip
    // checks.
    QVERIFY(form.Area->PlaceTable("clienti", QPoint(24, 16)));
    TVQBTable* table = form.design().area().TableByName("clienti");
    QVERIFY(table);
    // Field 2 of clienti is nome. The design model is changed directly, so the panel and the grid
    // are refreshed by hand before btnSQL composes the SQL into MemoSQL.
    form.design().setFieldChecked(table, 2, true);
    form.Area->refreshFields();
    form.Grid->rebuild();
    form.btnSQL->click();
}

// The composed SQL as stored: two blanks after each keyword, and every line ended by CR LF, the
// last one included. MemoSQL shows the same text with plain line breaks and no final one.
constexpr const char* kNamesSql = "SELECT  c.nome\r\nFROM  clienti c\r\n";

// A drop as the platform delivers it: enter, then drop.
void drop(QWidget* target, QPoint at, QMimeData* data) {
    // The events only borrow the mime data, so it is owned here and deleted once both have been
    // delivered.
    std::unique_ptr<QMimeData> owned(data);
    // The enter is sent first because Qt only lets a widget take the drop after it has accepted
    // the enter; each step must be accepted, or the drag is left unfinished.
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &dropped);
    QVERIFY(dropped.isAccepted());
}

// A table name dragged from the window's table list onto the canvas.
void dragTable(TVQBForm& form, const QString& name, QPoint at) {
    // The item's own mime data is used, exactly as the list would start a real drag. So the name
    // must match one item exactly.
    const QList<QListWidgetItem*> items = form.QBTables->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    drop(form.Area->surface(), at,
         form.QBTables->model()->mimeData({form.QBTables->indexFromItem(items.first())}));
}

// A field of one panel dropped on a field of another: a link.
void dragField(TVQBForm& form, TVQBTable* from, int index, TVQBTable* to, int targetIndex) {
    // The drop goes to the target panel's list, at the centre of the target row; the payload names
    // the source table and field.
    VqbFieldList* list = form.Area->panelFor(to)->fieldList();
    // visualItemRect is in viewport coordinates, which is why the event is sent to the viewport
    // and not to the list.
    const QRect row = list->visualItemRect(list->item(targetIndex));
    drop(list->viewport(), row.center(), makeFieldMimeData(*from, index));
}

// Only the item's check state is set. The panel is expected to pass it on to the design and the
// grid: three checks give three grid columns in the full design test.
void checkField(TVQBForm& form, TVQBTable* table, int index) {
    form.Area->panelFor(table)->fieldList()->item(index)->setCheckState(Qt::Checked);
}

// Right-clicks a grid cell (model column 1..n, row 1..7) as the user does.
void rightClickCell(TVQBForm& form, int column, int row) {
    VqbGridView* grid = form.Grid;
    // Callers pass 1-based columns and rows, and the items are 0-based, so row 3, column 2 is
    // item(2, 1).
    const QRect rect = grid->visualItemRect(grid->item(row - 1, column - 1));
    // Only a press is sent. Its global position is given because the grid opens the menu or input
    // box from the press.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(rect.center()),
                      QPointF(grid->viewport()->mapToGlobal(rect.center())), Qt::RightButton,
                      Qt::RightButton, {});
    QCoreApplication::sendEvent(grid->viewport(), &press);
}

// A cell menu's item chosen.
void chooseFromCellMenu(TVQBForm& form, int column, int row, const QString& caption) {
    // The grid has five cell menus. After the press, the last of them found visible is the one the
    // cell opened.
    rightClickCell(form, column, row);
    QMenu* menu = nullptr;
    for (QMenu* candidate : {form.Grid->mnuTbl(), form.Grid->mnuShow(), form.Grid->mnuSort(),
                             form.Grid->mnuFunc(), form.Grid->mnuGroup()})
        if (candidate->isVisible()) menu = candidate;
    QVERIFY2(menu, "no cell menu opened");
    QAction* chosen = nullptr;
    // Captions are compared as exact text. When several actions match, the last one is chosen.
    for (QAction* action : menu->actions())
        if (action->text() == caption) chosen = action;
    QVERIFY2(chosen, qPrintable(caption));
    // The menu is still showing when the press returns, so it is hidden before the action fires,
    // as a real click would leave it.
    menu->hide();
    chosen->trigger();
}

// A cell's input box answered.
void typeIntoCell(TVQBForm& form, int column, int row, const QString& text) {
    // caption is captured by reference without risk: the input box's modal loop runs nested inside
    // the right-click, so the action has finished before this function returns. A caption that is
    // still empty means no box opened.
    QString caption;
    whenOpen<QInputDialog>([&](QInputDialog& box) {
        caption = box.windowTitle();
        box.setTextValue(text);
        box.accept();
    });
    rightClickCell(form, column, row);
    QVERIFY2(!caption.isEmpty(), "no input box opened");
}

// Returns the first action whose text matches exactly, mnemonic ampersand included, or null.
QAction* menuAction(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

}  // namespace

class QueryDesignWindowsTest : public QObject {
    Q_OBJECT

private:
    // Recreated for each case in init, so every case starts from a fresh catalogue and database.
    std::unique_ptr<test::TempHome> home;
    std::unique_ptr<DesignBench> bench;
    // Every information message, and every question asked through the message box recorder, in the
    // order shown.
    QStringList messages;
    // Catalogue ids of the Vendite database and of its one seeded query, "Clienti", which has no
    // stored design.
    std::int64_t database = 0;
    std::int64_t existing = 0;

    // The query row set whose current row the main window's commands act on.
    CatalogRowSet& queries() { return bench->catalog.qquery(); }
    // temp.qrn and temp.sql in the home's temp folder are the files passed to and from the
    // builder. After every round trip the design file is expected to be gone.
    fs::path structureFile() const { return home->temp() / "temp.qrn"; }
    fs::path sqlFile() const { return home->temp() / "temp.sql"; }
    // A query's stored fields as text.
    QString stored(std::int64_t id, const std::string& field) {
        // Reads the store directly rather than the row set, so only what was written counts. A
        // missing row gives "<no row>", and any value that is not a string gives "".
        const CatalogResult result =
            bench->catalog.store().select("select " + field + " from query where id = :id",
                                          {{":id", Value(static_cast<long long>(id))}});
        if (result.rows.empty()) return "<no row>";
        const Value& value = result.rows[0][0];
        return value.kind() == ValueKind::String ? QString::fromStdString(value.text()) : "";
    }
    int queryCount() {
        // count(*) comes back as a number value, so it is cast to int.
        return static_cast<int>(
            bench->catalog.store().select("select count(*) from query", {}).rows[0][0].number());
    }
    // locate moves the current row, so the next design command works on this query.
    void selectQuery(std::int64_t id) {
        QVERIFY(queries().locate("id", Value(static_cast<long long>(id))));
    }
    // A query added through the dialog and the builder, accepted.
    std::int64_t addNamesQuery() {
        // The scheduling is nested: the dialog's action schedules the builder handling, then
        // SpeedButton2 opens the builder and blocks until inBuilder's OK closes it. After that,
        // the dialog itself is expected to close.
        whenOpen<TForm_query>([](TForm_query& dialog) {
            dialog.DBEdit1->setText("Nomi dei clienti");
            inBuilder([](TVQBForm& form) {
                designCustomerNames(form);
                form.btnOK->click();
            });
            dialog.SpeedButton2->click();
        });
        // Returns once the dialog's modal loop ends.
        bench->main->Query1Click();
        // After it is stored, the new query is the current row. 0 means no current row.
        return queries().id().value_or(0);
    }

private slots:
    void init() {
        home = std::make_unique<test::TempHome>();
        const std::string sales = test::makeSalesDatabase(home->path() / "vendite.db");
        {
            // The seed catalogue lives in its own scope, so it is destroyed before the bench opens
            // the same home.
            Catalog seed;
            seed.openHome(home->path());
            database = test::addDatabase(seed, "Demo", "Vendite", sales);
            existing = test::addQuery(seed, database, "Clienti", "select nome from clienti");
        }
        messages.clear();
        // The first callback records information messages. The second records questions and
        // answers yes.
        setMessageRecorder({[this](const QString& text) { messages << text; },
                            [this](const QString& text) {
                                messages << text;
                                return true;
                            }});
        // The recorder is set before the bench exists, so messages raised while the windows are
        // built are recorded too.
        bench = std::make_unique<DesignBench>(home->path());
        bench->main->show();
        // Choosing the Demo group fills the database row set, and the locate makes Vendite
        // current, so new queries belong to it.
        bench->main->ListaGruppiChange("Demo");
        QVERIFY(bench->catalog.qfiles().locate("id", Value(static_cast<long long>(database))));
    }

    void cleanup() {
        // The bench is destroyed first, while the recorder and the home folder it may still use
        // are there; the home is removed last.
        bench.reset();
        setMessageRecorder({});
        home.reset();
    }

    void aNewQueryIsStoredWithItsDesignAndTheNextDesignRestoresIt() {
        const int before = queryCount();
        const std::int64_t id = addNamesQuery();
        // The query dialog closed along with the builder.
        QVERIFY(!bench->query->isVisible());
        QCOMPARE(queryCount(), before + 1);
        QCOMPARE(stored(id, "query_name"), QString("Nomi dei clienti"));
        QCOMPARE(stored(id, "query"), QString(kNamesSql));
        const QString design = stored(id, "query_struct");
        QVERIFY(design.startsWith("# Quarnel\r\n"));
        // The placed table's line: the name, then 16 and 24 from the placing point, then the
        // panel's other stored values.
        QVERIFY(design.contains("\r\nclienti,16,24,0,0,1,0,0,0;\r\n"));
        QVERIFY(!fs::exists(structureFile()));
        QVERIFY(bench->main->JvDBGrid1->isEnabled());
        // A new query is asked nothing; the one message is the builder's table load.
        QCOMPARE(messages, QStringList({"Tabelle caricate"}));

        // Designed again: the builder opens on the stored design and OK keeps it.
        selectQuery(id);
        // Reopened on the stored design: the memo holds the stored SQL with plain line breaks and
        // no final one, and the one table is back.
        inBuilder([](TVQBForm& form) {
            QCOMPARE(form.MemoSQL->toPlainText(), QString("SELECT  c.nome\nFROM  clienti c"));
            QCOMPARE(form.design().area().tables().size(), std::size_t(1));
            form.btnOK->click();
        });
        bench->main->Query2Click();
        QCOMPARE(stored(id, "query_struct"), design);
        QCOMPARE(stored(id, "query"), QString(kNamesSql));
        // temp.sql keeps the SQL handed to the builder, CR LF ended.
        QCOMPARE(QString::fromStdString(test::readFile(sqlFile())), QString(kNamesSql));
        QVERIFY(!fs::exists(structureFile()));
        // Browse means the row has been posted and no edit is left open.
        QCOMPARE(queries().state(), RowSetState::Browse);
    }

    // Here inBuilder clicks Cancel, since the action leaves the builder open. The dialog then
    // closes without storing a row.
    void cancellingTheBuilderOrClosingTheDialogAddsNothing() {
        const int before = queryCount();
        whenOpen<TForm_query>([](TForm_query& dialog) {
            QCOMPARE(dialog.windowTitle(), QString("Query"));
            // A new query's dialog opens with the default name.
            QCOMPARE(dialog.DBEdit1->text(), QString("Nuova query"));
            inBuilder([](TVQBForm& form) { designCustomerNames(form); });
            dialog.SpeedButton2->click();
        });
        bench->main->Query1Click();
        QVERIFY(!bench->query->isVisible());
        QCOMPARE(queryCount(), before);

        messages.clear();
        whenOpen<TForm_query>([&](TForm_query& dialog) {
            dialog.DBEdit1->setText("Mai salvata");
            // close() ends the dialog's modal loop without the builder being opened.
            dialog.close();
        });
        bench->main->Query1Click();
        QCOMPARE(queryCount(), before);
        QCOMPARE(queries().state(), RowSetState::Browse);
        // "Tabelle caricate" comes from the builder, so an empty list shows it never opened.
        QVERIFY2(messages.isEmpty(), "the builder did not open");
        QVERIFY(!fs::exists(structureFile()));
    }

    void aRedesignCancelledLeavesTheQueryAsItWas() {
        const std::int64_t id = addNamesQuery();
        const QString design = stored(id, "query_struct");
        selectQuery(id);
        inBuilder([](TVQBForm& form) {
            // The design is cleared and recomposed, then cancelled: the stored SQL and design, and
            // temp.sql, stay as the first accept left them.
            form.design().ClearDesign();
            form.btnSQL->click();
        });
        bench->main->Query2Click();
        QCOMPARE(stored(id, "query"), QString(kNamesSql));
        QCOMPARE(stored(id, "query_struct"), design);
        QCOMPARE(QString::fromStdString(test::readFile(sqlFile())), QString(kNamesSql));
        QVERIFY(!fs::exists(structureFile()));
        QCOMPARE(queries().state(), RowSetState::Browse);
    }

    void designingWithoutConnectingStoresTheDesignOfAQueryWithout() {
        // The query has no stored design: asked whether to start from its
        // tables, the user says no, and the builder is handed an empty file,
        // which is an empty design and no complaint.
        QStringList questions;
        // Information messages still go to messages. Questions go to their own list and are
        // answered no.
        setMessageRecorder({[this](const QString& text) { messages << text; },
                            [&questions](const QString& text) {
                                questions << text;
                                return false;
                            }});
        selectQuery(existing);
        inBuilder([](TVQBForm& form) {
            designCustomerNames(form);
            form.btnOK->click();
        });
        // The command designs the current query without opening the data connection.
        bench->main->MenuItem4Click();
        QCOMPARE(stored(existing, "query"), QString(kNamesSql));
        QVERIFY(stored(existing, "query_struct").startsWith("# Quarnel\r\n"));
        // temp.sql carries the query's old hand-typed text, while the stored SQL becomes the
        // composed one.
        QCOMPARE(QString::fromStdString(test::readFile(sqlFile())),
                 QString("select nome from clienti\r\n"));
        QVERIFY(!fs::exists(structureFile()));
        for (const QString& message : messages)
            QVERIFY2(!message.contains("non è un modello di Quarnel"), qPrintable(message));
        // The single question names the query's table in brackets.
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.front().contains("(clienti)"));
    }

    // The whole design of a query as a user goes through it, from the main
    // window's command to the design found again at the next design.
    void aUserDesignsTestsAndStoresAQueryAndFindsItAgain() {
        // What the grid choices below compose: nome sorted and grouped, totale summed under a
        // label, and citta hidden but filtered on a parameter. The link adds c.id=o.id_cliente
        // ahead of the filter.
        const QString expectedSql =
            "SELECT  c.nome, SUM(o.totale) AS \"Totale ordini\"\n"
            "FROM  clienti c, ordini o\n"
            "WHERE  c.id=o.id_cliente AND c.citta=:citta\n"
            "GROUP BY  c.nome\n"
            "ORDER BY  c.nome";
        QStringList prompts;
        QStringList consoleRows;
        // Panel positions are read before OK, since the window is gone afterwards, and compared
        // when the design is reopened.
        QPoint clientiAt, ordiniAt;
        whenOpen<TForm_query>([&](TForm_query& dialog) {
            dialog.DBEdit1->setText("Totale per cliente");
            inBuilder([&](TVQBForm& form) {
                // A new design opens with the timer panel hidden and the columns page showing.
                QVERIFY(form.windowTitle().startsWith("Quarnel - Selezioni avanzate ["));
                QVERIFY(form.Panel_timer->isHidden());
                QCOMPARE(form.Pages->currentWidget(), form.TabColumns);

                dragTable(form, "clienti", QPoint(24, 16));
                dragTable(form, "ordini", QPoint(300, 40));
                TVQBTable* clienti = form.design().area().TableByName("clienti");
                TVQBTable* ordini = form.design().area().TableByName("ordini");
                QVERIFY(clienti && ordini);
                // Dropping field 1 of clienti on field 2 of ordini makes one link and marks both
                // ends.
                dragField(form, clienti, 1, ordini, 2);  // id onto id_cliente
                QCOMPARE(form.design().area().links().size(), std::size_t(1));
                QVERIFY(clienti->isMarked(1) && ordini->isMarked(2));

                checkField(form, clienti, 2);  // nome
                checkField(form, ordini, 3);   // totale
                checkField(form, clienti, 3);  // citta
                // Grid columns follow check order: 1 nome, 2 totale, 3 citta.
                QCOMPARE(form.Grid->columnCount(), 3);
                chooseFromCellMenu(form, 1, RowSort, "Ascendente");
                chooseFromCellMenu(form, 1, RowGroup, "Group");
                chooseFromCellMenu(form, 2, RowFunction, "Sum");
                typeIntoCell(form, 2, RowLabel, "Totale ordini");
                chooseFromCellMenu(form, 3, RowShow, "Show");  // hidden
                typeIntoCell(form, 3, RowWhere, "=:citta");
                // Column 3 is item column 2.
                QCOMPARE(form.Grid->item(RowWhere - 1, 2)->text(), QString("=:citta"));

                // Composes the SQL; it is read on the SQL page, where the memo cannot be edited.
                form.btnSQL->click();
                form.Pages->setCurrentWidget(form.TabSQL);
                QCOMPARE(form.Pages->currentWidget(), form.TabSQL);
                QCOMPARE(form.MemoSQL->toPlainText(), expectedSql);
                QVERIFY(form.MemoSQL->isReadOnly());

                // Both handlers are scheduled before the run starts, and each polls only for its
                // own type. The parameter prompt for :citta is answered first; then the console's
                // rows are read as "first second" and it is closed.
                whenOpen<ParameterPrompt>([&](ParameterPrompt& prompt) {
                    prompts << prompt.windowTitle() + " / " + prompt.heading->text();
                    prompt.valueEdit->setText("Milano");
                    prompt.btnConferma->click();
                });
                whenOpen<TForm_sqlconsole>([&](TForm_sqlconsole& console) {
                    for (int row = 0; row < console.model->rowCount(); ++row)
                        consoleRows << console.model->index(row, 0).data().toString() + " " +
                                           console.model->index(row, 1).data().toString();
                    console.RxSpeedButton1->click();
                });
                form.btnResults->click();

                clientiAt = form.Area->panelFor(clienti)->pos();
                ordiniAt = form.Area->panelFor(ordini)->pos();
                form.btnOK->click();
            });
            dialog.SpeedButton2->click();
        });
        // The command is reached through its menu caption, ampersand included, so the menu's
        // wiring is exercised too.
        menuAction(bench->main->queriesMenu, "&Aggiungi query per il database corrente")->trigger();

        QCOMPARE(prompts, QStringList{"Impostazione parametro / Valore per: citta"});
        QCOMPARE(consoleRows, QStringList{"Rossi 30"});
        const std::int64_t id = queries().id().value_or(0);
        QCOMPARE(stored(id, "query_name"), QString("Totale per cliente"));
        // The memo's plain line breaks become CR LF in the store, with one more CR LF at the end.
        QCOMPARE(stored(id, "query"), QString(expectedSql).replace("\n", "\r\n") + "\r\n");
        const QString design = stored(id, "query_struct");
        // The link's line: source table and field, target table and field, then two stored values.
        QVERIFY(design.contains("\r\n[Links]\r\nclienti,1,ordini,2,0,0;\r\n"));
        QVERIFY(!fs::exists(structureFile()));

        // Designed again from the main window: the same layout comes back.
        selectQuery(id);
        inBuilder([&](TVQBForm& form) {
            QCOMPARE(form.MemoSQL->toPlainText(), expectedSql);
            TVQBTable* clienti = form.design().area().TableByName("clienti");
            TVQBTable* ordini = form.design().area().TableByName("ordini");
            QVERIFY(clienti && ordini);
            // An unchanged layout must come back at the same panel positions.
            QCOMPARE(form.Area->panelFor(clienti)->pos(), clientiAt);
            QCOMPARE(form.Area->panelFor(ordini)->pos(), ordiniAt);
            QCOMPARE(form.design().area().links().size(), std::size_t(1));
            // Field 3 of ordini, totale, is checked again.
            QCOMPARE(form.Area->panelFor(ordini)->fieldList()->item(3)->checkState(), Qt::Checked);
            QStringList cells;
            // The seven grid rows are read row by row across the three columns. The expected list
            // therefore goes in triples: table, show (citta hidden), sort, function, group, where
            // and label.
            for (int row = RowTable; row < kGridRows; ++row)
                for (int column = 0; column < form.Grid->columnCount(); ++column)
                    cells << form.Grid->item(row - 1, column)->text();
            QCOMPARE(cells, QStringList({"clienti", "ordini",
                                         "clienti",  // table
                                         "Show",    "Show",
                                         "",  // show
                                         "Asc",     "",
                                         "",  // sort
                                         "",        "Sum",
                                         "",  // function
                                         "Group",   "",
                                         "",  // group
                                         "",        "",
                                         "=:citta",  // where
                                         "",        "Totale ordini",
                                         ""}));  // label
        });
        // OK on the unchanged design stores it again unchanged.
        menuAction(bench->main->queriesMenu, "&Modifica query per il database corrente")->trigger();
        QCOMPARE(stored(id, "query_struct"), design);
    }

    // The SQL typed as a user does: completion, colours, Ctrl+Enter into the
    // console over the window, the history back into the editor, and the
    // text stored by hand without a design; the builder then offers to start
    // from the query's tables.
    void theSqlEditorTypesCompletesRunsAndStoresByHand() {
        selectQuery(existing);
        QString origin, completed, summary, picked;
        QStringList history, closeAsked;
        QString undone;
        QColor keywordColour, commentColour;
        whenOpen<TForm_query>([&](TForm_query& dialog) {
            SqlEditor* editor = dialog.DBMemo2;
            // The seeded query has no design, so the dialog marks it as hand-typed.
            QCOMPARE(editor->toPlainText(), QString("select nome from clienti"));
            origin = dialog.originLabel->text();
            editor->clear();
            editor->setFocus();
            // After "ci" the popup offers a column, and Return inserts it, giving "select citta".
            QTest::keyClicks(editor, "select ci");
            QVERIFY(editor->completer()->popup()->isVisible());
            QTest::keyClick(editor->completer()->popup(), Qt::Key_Return);
            completed = editor->toPlainText();
            // After the alias "c." the column part "no" is completed to nome, as the history line
            // below shows.
            QTest::keyClicks(editor, " from clienti c where c.no");
            // After an alias the column part is completed.
            QVERIFY(editor->completer()->popup()->isVisible());
            QTest::keyClick(editor->completer()->popup(), Qt::Key_Return);
            QTest::keyClicks(editor, " = 'Rossi' -- primo");
            // The first line's formats are scanned. The range starting at 0 is the keyword select,
            // and the range starting at "--" is the comment.
            for (const QTextLayout::FormatRange& range :
                 editor->document()->firstBlock().layout()->formats()) {
                if (range.start == 0) keywordColour = range.format.foreground().color();
                if (editor->toPlainText().mid(range.start, 2) == "--")
                    commentColour = range.format.foreground().color();
            }
            // The console action returns before the inner timer runs. So the editor and window
            // pointers are copied into it; closeAsked, a local of the test itself, may stay a
            // reference.
            TForm_query* window = &dialog;
            whenOpen<TForm_sqlconsole>([&, editor, window](TForm_sqlconsole& console) {
                summary = console.rowCountLabel->text();
                for (int i = 0; i < console.historyBox->count(); ++i)
                    history << console.historyBox->itemText(i);
                editor->setPlainText("select 1");
                // Activating history entry 0 replaces the editor's text; undo brings back the
                // replaced "select 1", and redo puts the history line back.
                emit console.historyBox->activated(0);
                picked = editor->toPlainText();
                // The text it replaced comes back with Ctrl+Z.
                editor->undo();
                undone = editor->toPlainText();
                editor->redo();
                // Closing the console ends its loop. The timer's step then runs back in the
                // dialog's loop.
                console.RxSpeedButton1->click();
                QTimer::singleShot(0, [this, editor, window, &closeAsked] {
                    editor->selectAll();
                    QTest::keyClicks(editor, "select * from ordini");
                    // Escape with unsaved SQL asks first; "No" keeps the window.
                    setMessageRecorder({[](const QString&) {},
                                        [&closeAsked](const QString& text) {
                                            closeAsked << text;
                                            return false;
                                        }});
                    // The editor holds unsaved SQL, so Escape asks once. The recorder answers no
                    // and the window stays; the usual recorder is restored before saving.
                    QTest::keyClick(editor, Qt::Key_Escape);
                    setMessageRecorder({[this](const QString& text) { messages << text; },
                                        [this](const QString& text) {
                                            messages << text;
                                            return true;
                                        }});
                    QVERIFY(window->isVisible());
                    window->saveButton->click();
                });
            });
            // The selected line runs.
            editor->moveCursor(QTextCursor::Start);
            editor->moveCursor(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
            QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        });
        bench->main->editQueryTextClick();
        QCOMPARE(origin, QString("Query scritta a mano: nessun disegno."));
        QCOMPARE(completed, QString("select citta"));
        QCOMPARE(keywordColour, QColor(0, 0, 160));
        QCOMPARE(commentColour, QColor(0, 128, 0));
        // The summary ends with the elapsed time, which varies, so only its start is compared.
        QVERIFY2(summary.startsWith("Righe lette: 1 (totale 1) · eseguita in "),
                 qPrintable(summary));
        QCOMPARE(history,
                 QStringList({"select citta from clienti c where c.nome = 'Rossi' -- primo"}));
        QCOMPARE(picked, history.front());
        QCOMPARE(closeAsked.size(), 1);
        QCOMPARE(undone, QString("select 1"));
        QVERIFY(!bench->query->isVisible());
        QCOMPARE(stored(existing, "query"), QString("select * from ordini"));
        // Text stored by hand clears the design.
        QCOMPARE(stored(existing, "query_struct"), QString(""));

        // Designing it: asked, then the builder holds its table.
        messages.clear();
        std::size_t panels = 0;
        // The question about the query's tables is answered yes by the recorder, so the builder
        // opens with the ordini panel; Cancel then leaves the text unchanged.
        inBuilder([&](TVQBForm& form) { panels = form.design().area().tables().size(); });
        bench->main->Query2Click();
        QCOMPARE(panels, std::size_t(1));
        QVERIFY2(!messages.isEmpty() && messages.front().contains("(ordini)"),
                 qPrintable(messages.join("|")));
        QCOMPARE(stored(existing, "query"), QString("select * from ordini"));

        // From the main window's console a statement of the history starts a
        // new query in the editor.
        bench->main->Queryinesecuzione1Click();
        bench->finishRun();
        QVERIFY(bench->console->isVisible());
        QString started;
        whenOpen<TForm_query>([&](TForm_query& dialog) {
            started = dialog.DBMemo2->toPlainText();
            dialog.close();
        });
        // The main window's console holds both statements run. Entry 0 opens a new query dialog
        // holding that statement.
        emit bench->console->historyBox->activated(0);
        QCOMPARE(started, QString("select * from ordini"));
        QCOMPARE(bench->console->history().statements().size(), 2);
    }

    // The builder's test run of the names query shows 3 rows in a modal console, while the main
    // window's console stays hidden.
    void theTestRunShowsTheResultInTheConsoleModally() {
        addNamesQuery();
        int rows = -1;
        bool modal = false;
        inBuilder([&](TVQBForm& form) {
            whenOpen<TForm_sqlconsole>([&](TForm_sqlconsole& console) {
                rows = console.model->rowCount();
                modal = console.isModal();
                console.RxSpeedButton1->click();
            });
            form.btnResults->click();
        });
        bench->main->Query2Click();
        QCOMPARE(rows, 3);
        QVERIFY(modal);
        QVERIFY(!bench->console->isVisible());
    }
};

}  // namespace quarnel

// QTEST_MAIN creates the application object; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(quarnel::QueryDesignWindowsTest)
#include "query_design_windows_test.moc"
