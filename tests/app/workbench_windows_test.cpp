// The workbench windows on the offscreen platform, over a real catalogue and
// a real SQLite database: the main window's group box and lists, the database
// editor with its wizard, the result console and printing.
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/column_chooser.h"
#include "app/connection_dialog.h"
#include "app/form_conndb.h"
#include "app/form_main.h"
#include "app/form_model.h"
#include "app/form_query.h"
#include "app/form_sqlconsole.h"
#include "app/form_stubs.h"
#include "app/main_manager.h"
#include "app/message_box.h"
#include "app/parameter_dialog.h"
#include "app/query_progress.h"
#include "core/format_settings.h"
#include "workbench_fixture.h"
#include "workbench_windows.h"

namespace quarnel {

// Acts on the modal window that the next call opens.
template <typename Action>
void whenModal(Action action) {
    // The action is queued with a zero delay, so it runs only once the event loop spins again,
    // which happens inside the modal window's own loop. Callers must therefore call whenModal
    // before the call that opens the window. A failed QVERIFY returns from this lambda, and the
    // test records the failure.
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal != nullptr);
        action(modal);
    });
}

// Each private slot is one test. QtTest calls init before every slot and cleanup after it, so
// every test starts from a fresh home directory, a freshly seeded catalogue and a new Workbench
// with its main window shown.
class WorkbenchWindowsTest : public QObject {
    Q_OBJECT

private:
    // The temporary home that holds the catalogue, the sales database, templates and helper files.
    // cleanup resets it last, after the workbench that works inside it.
    std::unique_ptr<test::TempHome> home;
    // The windows under test, built in init over the home's path and destroyed first in cleanup.
    std::unique_ptr<Workbench> bench;
    // Every text passed to either message recorder, including confirmation questions. Tests check
    // it is empty to prove no message appeared, or compare it to the exact texts expected in
    // order.
    QStringList messages;
    // The answer the confirmation recorder gives. init sets it to true; tests set it to false to
    // refuse a deletion.
    bool confirm = true;
    // The connection string that makeSalesDatabase returns for vendite.db. Several databases in
    // the catalogue share it.
    std::string sales;

    // The base colour of the group box's editor. Tests compare it with the manager's known and
    // unknown colours to tell whether the typed text matched a stored group.
    QColor groupColor() const {
        return bench->main->ListaGruppi->lineEdit()->palette().color(QPalette::Base);
    }
    // Reads the display text of one cell, for example a query name in column 0 or a database's
    // flag shown as "True".
    QString cell(QAbstractItemModel* model, int row, int column) const {
        return model->data(model->index(row, column)).toString();
    }
    // Types the name into the group box (the test keyboard knows ASCII only).
    void typeGroup(const QString& text) {
        // The box is cleared first, so each call applies only the new name and does not append to
        // the old text.
        QLineEdit* box = bench->main->ListaGruppi->lineEdit();
        box->clear();
        for (const QChar letter : text) {
            // ASCII letters arrive as real key clicks, so the group is applied letter by letter.
            // Other characters are inserted directly: for "Contabilità", only the final letter
            // goes through insert.
            if (letter.unicode() < 128)
                QTest::keyClicks(box, QString(letter));
            else
                box->insert(QString(letter));
        }
        // Typing a group must not raise any message or confirmation.
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join("\n")));
    }

    // Runs the SQL on the sales database into the console, through a group
    // of its own.
    void runInConsole(const std::string& sql) {
        // The counter makes each group unique ("Prova 1", then "Prova 2"), so a second run in the
        // same test lands in a group holding only this one database and query.
        const QString group = QString("Prova %1").arg(++ownGroups);
        const auto db = test::addDatabase(bench->catalog, group.toStdString(), "Vendite", sales);
        test::addQuery(bench->catalog, db, "Prova", sql);
        typeGroup(group);
        // With the new group applied, its only database and query are current, so the run executes
        // exactly this SQL. finishRun completes the run before the console is inspected.
        bench->main->Queryinesecuzione1Click();
        bench->finishRun();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join("\n")));
    }
    int ownGroups = 0;

    // Runs SQL on the sales database directly; the first value it returns.
    QString onSales(const char* sql) {
        // The database file is opened apart from the workbench, so the check sees what actually
        // reached the disk rather than what the grid shows.
        sqlite3* db = nullptr;
        sqlite3_open((home->path() / "vendite.db").c_str(), &db);
        QString first;
        // The callback stores column zero of every row it receives, and a NULL value leaves the
        // text as it was. The queries used here return one row, and DDL statements return none,
        // which leaves the result empty.
        sqlite3_exec(
            db, sql,
            [](void* out, int, char** values, char**) {
                if (values[0] != nullptr)
                    *static_cast<QString*>(out) = QString::fromUtf8(values[0]);
                return 0;
            },
            &first, nullptr);
        sqlite3_close(db);
        return first;
    }

private slots:
    // The seed catalogue is built in its own block and goes out of scope before the Workbench
    // opens the same home. Group "Demo" gets three databases: two share the sales string and one
    // points to mag.db. All three queries belong to the first, and "Clienti" also gets the print
    // model "elenco".
    void init() {
        home = std::make_unique<test::TempHome>();
        sales = test::makeSalesDatabase(home->path() / "vendite.db");
        {
            Catalog seed;
            seed.openHome(home->path());
            const auto db = test::addDatabase(seed, "Demo", "Vendite", sales);
            test::addDatabase(seed, "Demo", "Magazzino",
                              "Provider=SQLite;Data Source=" + (home->path() / "mag.db").string());
            test::addDatabase(seed, "Demo", "Archivio", sales);
            const auto q = test::addQuery(seed, db, "Clienti",
                                          "select id, nome, fido from clienti order by id");
            // Its ":citta" placeholder makes the run ask for a parameter, which
            // parametersAreAskedBeforeTheRun uses.
            test::addQuery(seed, db, "Per citta", "select nome from clienti where citta = :citta");
            test::addQuery(
                seed, db, "Ordini",
                "select c.nome, o.totale from clienti c join ordini o on o.id_cliente = c.id");
            test::addModel(seed, q, "elenco",
                           test::writeCustomerTemplate(home->path() / "clienti.rtf"));
        }
        messages.clear();
        confirm = true;
        // The first callback takes plain messages; the second takes confirmations and answers with
        // confirm at the moment the question is asked.
        setMessageRecorder({[this](const QString& text) { messages << text; },
                            [this](const QString& text) {
                                messages << text;
                                return confirm;
                            }});
        bench = std::make_unique<Workbench>(home->path());
        // Showing the window is what fills the group box on first show.
        bench->main->show();
    }

    // The workbench goes first, while the home it uses still exists. Then the parameter and
    // message hooks are cleared so no lambda capturing this test outlives it. The document opener
    // variable is removed so it does not carry into the next test.
    void cleanup() {
        bench.reset();
        setParameterAsker(nullptr);
        setMessageRecorder({});
        unsetenv("QUARNEL_OPEN");
        home.reset();
    }

    // At start the group box offers only the seeded group, and the lists stay empty until a group
    // is chosen.
    void startShowsTheVersionAndFillsTheGroupBoxOnFirstShow() {
        QCOMPARE(bench->main->windowTitle(), QString("Quarnel - 1.0.0.0"));
        QCOMPARE(bench->main->ListaGruppi->count(), 1);
        QCOMPARE(bench->main->ListaGruppi->itemText(0), QString("Demo"));
        // The prompt text stays, in the unknown colour, with empty lists.
        QCOMPARE(bench->main->ListaGruppi->currentText(),
                 QString("Seleziona o scrivi nuovo gruppo"));
        QCOMPARE(groupColor(), TFormMainManager::kUnknownGroupColor);
        QCOMPARE(bench->main->databasesModel->rowCount(), 0);
        QCOMPARE(bench->main->ListaGruppi->lineEdit()->placeholderText(),
                 QString("Seleziona gruppo query"));
        // The run button and the editor's narrow width are fixed sizes the layout must keep.
        QCOMPARE(bench->main->btnEsegui->size(), QSize(89, 58));
        QCOMPARE(bench->conndb->width(), TForm_conndb::kNarrowWidth);
    }

    // "Dem" matches no group, so the colour stays unknown and the list stays empty. The extra "o"
    // completes "Demo", which turns the colour to known and shows its three databases, with the
    // first database's queries listed by name.
    void typingAGroupAppliesItLetterByLetter() {
        typeGroup("Dem");
        QCOMPARE(groupColor(), TFormMainManager::kUnknownGroupColor);
        QCOMPARE(bench->main->databasesModel->rowCount(), 0);
        QTest::keyClicks(bench->main->ListaGruppi->lineEdit(), "o");
        QCOMPARE(groupColor(), TFormMainManager::kKnownGroupColor);
        QCOMPARE(bench->main->databasesModel->rowCount(), 3);
        QCOMPARE(cell(bench->main->databasesModel, 0, 1), QString("Vendite"));
        QCOMPARE(cell(bench->main->databasesModel, 0, 2), QString("True"));
        // The first database's queries, by name.
        QCOMPARE(cell(bench->main->queriesModel, 0, 0), QString("Clienti"));
        QCOMPARE(cell(bench->main->queriesModel, 1, 0), QString("Ordini"));

        // Choosing a new group puts its prompt in the box and empties both lists.
        bench->main->Nuovogruppo1Click();
        QCOMPARE(bench->main->ListaGruppi->currentText(), QString("Nuovo gruppo query"));
        QCOMPARE(groupColor(), TFormMainManager::kUnknownGroupColor);
        QCOMPARE(bench->main->databasesModel->rowCount(), 0);
        QCOMPARE(bench->main->queriesModel->rowCount(), 0);
    }

    // The first click on the name column sorts descending, so "Vendite" is at row 0 and "Archivio"
    // at row 2. The second click sorts ascending and makes "Archivio" current; it owns no queries,
    // so the query list empties.
    void titleClicksSortDescendingThenAscending() {
        typeGroup("Demo");
        QHeaderView* titles = bench->main->listadb->horizontalHeader();
        emit titles->sectionClicked(1);
        QCOMPARE(cell(bench->main->databasesModel, 0, 1), QString("Vendite"));
        QCOMPARE(cell(bench->main->databasesModel, 2, 1), QString("Archivio"));
        emit titles->sectionClicked(1);
        QCOMPARE(cell(bench->main->databasesModel, 0, 1), QString("Archivio"));
        // The queries of the new first database.
        QCOMPARE(bench->main->queriesModel->rowCount(), 0);
    }

    // The current database drives the query list: row 1 owns none, and row 0 owns all three seeded
    // queries.
    void selectingADatabaseShowsItsQueries() {
        typeGroup("Demo");
        bench->main->listadb->setCurrentIndex(bench->main->databasesModel->index(1, 0));
        QCOMPARE(bench->main->queriesModel->rowCount(), 0);
        bench->main->listadb->setCurrentIndex(bench->main->databasesModel->index(0, 0));
        QCOMPARE(bench->main->queriesModel->rowCount(), 3);
    }

    // The group typed does not exist yet. Saving a database under it creates the group, so the box
    // then holds two entries and the colour becomes known.
    void aDatabaseStoredUnderANewGroupCreatesTheGroup() {
        typeGroup("Contabilità");
        // The editor opens as a new connection with the default name and the box ticked. JvImgBtn1
        // is the button that saves.
        whenModal([](QWidget* modal) {
            auto* editor = qobject_cast<TForm_conndb*>(modal);
            QVERIFY(editor != nullptr);
            QCOMPARE(editor->DBEdit2->text(), QString("Nuova connessione"));
            QVERIFY(editor->DBCheckBox1->isChecked());
            editor->DBEdit2->setText("Bilanci");
            editor->DBMemo1->setPlainText("Provider=SQLite;Data Source=/tmp/bilanci.db");
            QTest::mouseClick(editor->JvImgBtn1, Qt::LeftButton);
        });
        // The call returns only after the modal editor closes, so every check below sees the saved
        // state.
        bench->main->Connessione1Click();
        QVERIFY(messages.isEmpty());
        QCOMPARE(bench->main->ListaGruppi->count(), 2);
        QCOMPARE(groupColor(), TFormMainManager::kKnownGroupColor);
        QCOMPARE(bench->main->databasesModel->rowCount(), 1);
        QCOMPARE(cell(bench->main->databasesModel, 0, 0), QString("Contabilità"));
        QCOMPARE(cell(bench->main->databasesModel, 0, 1), QString("Bilanci"));
        QVERIFY(bench->main->listadb->isEnabled());
    }

    // The editor is left once by JvBitBtn1 and once by closing its frame. Neither way may store a
    // row, and both must enable the list and the toolbar again.
    void closingTheEditorLeavesNoNewRow() {
        typeGroup("Demo");
        for (bool throughFrame : {false, true}) {
            whenModal([throughFrame](QWidget* modal) {
                auto* editor = qobject_cast<TForm_conndb*>(modal);
                editor->DBEdit2->setText("Da non salvare");
                if (throughFrame)
                    editor->close();
                else
                    QTest::mouseClick(editor->JvBitBtn1, Qt::LeftButton);
            });
            bench->main->Connessione1Click();
            // The manager table has one row per database, and init seeded three.
            QCOMPARE(bench->catalog.store().select("select * from manager", {}).rows.size(),
                     size_t(3));
            QVERIFY(bench->main->listadb->isEnabled());
            QVERIFY(bench->main->toolbarPanel->isEnabled());
        }
    }

    // The editor opens with focus in the name field, so typed keys land there.
    void theEditorStartsInTheNameAndRefusesAnEmptyConnection() {
        typeGroup("Demo");
        bool stayedOpen = false;
        whenModal([&stayedOpen](QWidget* modal) {
            auto* editor = qobject_cast<TForm_conndb*>(modal);
            QCOMPARE(editor->focusWidget(), static_cast<QWidget*>(editor->DBEdit2));
            QTest::keyClicks(editor->focusWidget(), " Nuovo");
            QCOMPARE(editor->DBEdit2->text(), QString(" Nuovo"));
            // A connection string of only blanks counts as empty: saving is refused with one
            // message and the editor stays open. It is then closed with JvBitBtn1, so the
            // catalogue still has three databases.
            editor->DBMemo1->setPlainText("  ");
            QTest::mouseClick(editor->JvImgBtn1, Qt::LeftButton);
            stayedOpen = editor->isVisible();
            QTest::mouseClick(editor->JvBitBtn1, Qt::LeftButton);
        });
        bench->main->Connessione1Click();
        QVERIFY(stayedOpen);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains("stringa di connessione"));
        QCOMPARE(bench->catalog.store().select("select * from manager", {}).rows.size(), size_t(3));
    }

    // A double click opens the editor on the current database, "Vendite". The list stays disabled
    // while the editor is open.
    void editingADatabaseDisablesTheListUntilTheEditorCloses() {
        typeGroup("Demo");
        whenModal([this](QWidget* modal) {
            auto* editor = qobject_cast<TForm_conndb*>(modal);
            QVERIFY(!bench->main->listadb->isEnabled());
            QCOMPARE(editor->DBEdit2->text(), QString("Vendite"));
            // Unticking the box and saving shows "False" in column 2 once the editor has closed.
            editor->DBCheckBox1->setChecked(false);
            QTest::mouseClick(editor->JvImgBtn1, Qt::LeftButton);
        });
        bench->main->listadbDblClick();
        QVERIFY(bench->main->listadb->isEnabled());
        QCOMPARE(cell(bench->main->databasesModel, 0, 2), QString("False"));
    }

    // The arrow button switches between the narrow and the wide width, and its text shows which
    // way the next click goes.
    void theEditorsWidthToggleAndWizard() {
        TForm_conndb& editor = *bench->conndb;
        QCOMPARE(editor.SpeedButton2->text(), QString(">>"));
        editor.show();
        editor.SpeedButton2Click();
        QCOMPARE(editor.width(), editor.wideWidth());
        // The wide width may be larger than the constant so the wizard items fit.
        QVERIFY(editor.wideWidth() >= TForm_conndb::kWideWidth);
        // The last wizard item shows whole, and ">>" covers no part of the
        // connection string.
        QRadioButton* last = editor.seltipoItems.back();
        QVERIFY(last->width() >= last->sizeHint().width());
        QVERIFY(!editor.DBMemo1->geometry().intersects(editor.SpeedButton2->geometry()));
        editor.hide();
        // Hiding the editor keeps the wide state, so the button still offers "<<" and the next
        // click restores the narrow width.
        QCOMPARE(editor.SpeedButton2->text(), QString("<<"));
        editor.SpeedButton2Click();
        QCOMPARE(editor.width(), TForm_conndb::kNarrowWidth);
        QCOMPARE(editor.SpeedButton2->text(), QString(">>"));

        QString askedFilter;
        // chooseFile replaces the file dialog. The lambda records the filter the wizard preselects
        // and returns a fixed path.
        editor.chooseFile = [&](const QString&, const QString& selected) {
            askedFilter = selected;
            return QString("C:\\dati\\vendite.xls");
        };
        // The second wizard item asks for a file, then builds the connection string around the
        // chosen path.
        editor.seltipoItems[1]->setChecked(true);
        editor.SpeedButton1Click();
        QCOMPARE(askedFilter, QString("Excel (*.xls)"));
        QCOMPARE(editor.DBMemo1->toPlainText(),
                 QString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\dati\\vendite.xls;"
                         "Extended Properties=\"Excel 8.0;HDR=NO;\""));

        // A cancelled chooser changes nothing.
        editor.chooseFolder = [](const QString& title) {
            return title == "Connessione Dbase o Text" ? QString() : QString("sbagliato");
        };
        editor.seltipoItems[0]->setChecked(true);
        editor.SpeedButton1Click();
        QVERIFY(editor.DBMemo1->toPlainText().contains("vendite.xls"));
    }

    // Item 5 opens the connection dialog through the prompt given to DMaster1. The first time it
    // shows the new-connection page, and the accepted path becomes an SQLite string.
    void theConnectionDialogItemUsesTheRememberedString() {
        TForm_conndb& editor = *bench->conndb;
        ConnectionDialogPrompt prompt(&editor);
        bench->formMain.DMaster1.setPrompt(&prompt);
        editor.seltipoItems[5]->setChecked(true);
        whenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<ConnectionDialog*>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->pages()->currentIndex(), 0);  // new-connection form
            dialog->fieldEdit(0, 0)->setText("/dati/a.db");
            dialog->accept();
        });
        editor.SpeedButton1Click();
        QCOMPARE(editor.DBMemo1->toPlainText(), QString("Provider=SQLite;Data Source=/dati/a.db"));

        // The second time, the dialog opens on the string remembered from the first accept, not on
        // the memo's text. A reject leaves the memo as it was.
        editor.DBMemo1->setPlainText("invariato");
        whenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<ConnectionDialog*>(modal);
            QCOMPARE(dialog->fieldEdit(0, 0)->text(), QString("/dati/a.db"));  // edit form
            dialog->reject();
        });
        editor.SpeedButton1Click();
        QCOMPARE(editor.DBMemo1->toPlainText(), QString("invariato"));
    }

    // On the provider's page, field 4 is the password, which is typed hidden. The last page lists
    // every property and shows the password as "***", while connectionString still returns the
    // real text.
    void theConnectionDialogMasksPasswordsAndTestsTheConnection() {
        ConnectionDialog dialog;
        dialog.load("Provider=PostgreSQL;Data Source=h;User ID=u;Password=segreta");
        QCOMPARE(dialog.pages()->tabText(dialog.pages()->currentIndex()), QString("PostgreSQL"));
        QLineEdit* password = dialog.fieldEdit(dialog.pages()->currentIndex(), 4);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        dialog.pages()->setCurrentIndex(dialog.pages()->count() - 1);
        QTableWidget* all = dialog.propertiesTable();
        bool masked = false;
        for (int row = 0; row < all->rowCount(); ++row)
            if (all->item(row, 0) && all->item(row, 0)->text() == "Password")
                masked = all->item(row, 1)->text() == "***";
        QVERIFY(masked);
        QCOMPARE(dialog.connectionString(),
                 std::string("Provider=PostgreSQL;Data Source=h;User ID=u;Password=segreta"));

        // testConnection reports through the message recorder. The sales file opens; a file in a
        // missing directory fails and gives a "non riuscita" message.
        dialog.load(sales);
        QVERIFY(dialog.testConnection());
        QCOMPARE(messages.last(), QString("Connessione riuscita."));
        dialog.load("Provider=SQLite;Data Source=" + (home->path() / "no" / "x.db").string());
        QVERIFY(!dialog.testConnection());
        QVERIFY(messages.last().startsWith("Connessione non riuscita"));
    }

    // The test runs only when QUARNEL_TEST_PG holds a PostgreSQL connection string; otherwise it
    // is skipped.
    void theTestButtonReachesPostgreSQL() {
        const char* pg = std::getenv("QUARNEL_TEST_PG");
        if (pg == nullptr || *pg == '\0')
            QSKIP("QUARNEL_TEST_PG is empty: no PostgreSQL server to test against");
        ConnectionDialog dialog;
        dialog.load(pg);
        QVERIFY(dialog.testConnection());
        // A database that does not exist; the password never shows in the message.
        ConnectionString wrong = ConnectionString::parse(pg);
        wrong.set("Initial Catalog", "nessun_database");
        wrong.set("Password", "segretissima");
        dialog.load(wrong.toString());
        QVERIFY(!dialog.testConnection());
        QVERIFY(messages.last().startsWith("Connessione non riuscita"));
        QVERIFY(!messages.last().contains("segretissima"));
    }

    // The run shows a progress window with a cancel button while it is pending. Once it is
    // finished, the console shows the three rows of the first query, with "nome" as the title of
    // column 1.
    void runningAQueryFillsTheConsole() {
        typeGroup("Demo");
        bench->main->Queryinesecuzione1Click();
        QVERIFY(bench->main->progress() != nullptr);
        QCOMPARE(bench->main->progress()->cancelButton()->text(), QString("Annulla"));
        bench->finishRun();
        QVERIFY(messages.isEmpty());
        TForm_sqlconsole& console = *bench->console;
        QVERIFY(console.isVisible());
        QCOMPARE(console.windowTitle(), QString("Quarnel - Risultato sele"));
        QCOMPARE(console.model->rowCount(), 3);
        QCOMPARE(console.model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString("nome"));
        QVERIFY(console.readOnlyLabel->text().isEmpty());

        // A second run replaces the result in the same window.
        bench->main->JvDBGrid1->setCurrentIndex(bench->main->queriesModel->index(1, 0));
        bench->main->Queryinesecuzione1Click();
        bench->finishRun();
        QCOMPARE(console.model->columnCount(), 2);
        QVERIFY(!console.readOnlyLabel->text().isEmpty());  // a join says why it is read-only
    }

    // A first run fills the console. A second run is cancelled from its progress window, so the
    // stored result, the three rows shown and the empty message list all stay as they were.
    void aCancelledRunChangesNothing() {
        typeGroup("Demo");
        bench->main->Queryinesecuzione1Click();
        bench->finishRun();
        ResultDataset* before = bench->formMain.data().query();
        bench->main->JvDBGrid1->setCurrentIndex(bench->main->queriesModel->index(1, 0));
        bench->main->Queryinesecuzione1Click();
        QTest::mouseClick(bench->main->progress()->cancelButton(), Qt::LeftButton);
        bench->finishRun();
        QCOMPARE(bench->formMain.data().query(), before);
        QCOMPARE(bench->console->model->rowCount(), 3);
        QVERIFY(messages.isEmpty());
    }

    // Each row pairs a connection with a statement that does not end by itself. "sales" stands for
    // the sales string, which exists only after init. The PostgreSQL row is added only when the
    // server variable is set.
    void annullaStopsTheStatementInTheDatabase_data() {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("sql");
        // The sales database is made by init(), after this table.
        QTest::newRow("SQLite")
            << QString("sales")
            << "with recursive n(x) as (select 1 union all select x + 1 from n) "
               "select count(*) from n";
        const char* pg = std::getenv("QUARNEL_TEST_PG");
        if (pg != nullptr && *pg != '\0')
            QTest::newRow("PostgreSQL") << QString(pg) << "select pg_sleep(3600)";
    }

    // The statement never ends by itself: only a stop in the database lets
    // the run's worker finish.
    void annullaStopsTheStatementInTheDatabase() {
        QFETCH(QString, connection);
        QFETCH(QString, sql);
        // Both the database and the group are named "Lento", so typing that group makes this query
        // current.
        const auto db = test::addDatabase(bench->catalog, "Lento", "Lento",
                                          connection == "sales" ? sales : connection.toStdString());
        test::addQuery(bench->catalog, db, "Senza fine", sql.toStdString());
        typeGroup("Lento");
        bench->main->Queryinesecuzione1Click();
        // Right after the click the run is still going on in the loader, so the cancel button is
        // pressed during the statement.
        QVERIFY(bench->main->loader().running());
        QTest::mouseClick(bench->main->progress()->cancelButton(), Qt::LeftButton);
        // Waits up to thirty seconds for the worker to stop. This succeeds only if cancelling
        // interrupted the statement inside the database.
        QTRY_VERIFY_WITH_TIMEOUT(!bench->main->loader().running(), 30000);
        QCoreApplication::processEvents();
        // A cancelled run neither shows the console nor reports an error.
        QVERIFY(!bench->console->isVisible());
        QVERIFY(messages.isEmpty());
    }

    // The check box rectangle is computed with the same style option the view uses for a check
    // indicator, so the click hits the box itself. Each click must toggle the box and also make
    // that row current, first row 2, then row 1, while another row was current.
    void aCheckBoxTakesTheFirstClickInAnotherRow() {
        runInConsole("select id, nome, attivo from clienti order by id");
        RecordGrid* grid = bench->console->JvDBUltimGrid1;
        QVERIFY(QTest::qWaitForWindowExposed(bench->console.get()));
        grid->setCurrentIndex(bench->console->model->index(0, 1));
        for (const int row : {2, 1}) {
            const QModelIndex box = bench->console->model->index(row, 2);
            QStyleOptionViewItem option;
            option.initFrom(grid->viewport());
            option.rect = grid->visualRect(box);
            option.features = QStyleOptionViewItem::HasCheckIndicator;
            const QRect check =
                grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
            const Qt::CheckState before = box.data(Qt::CheckStateRole).value<Qt::CheckState>();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, check.center());
            QVERIFY(box.data(Qt::CheckStateRole).value<Qt::CheckState>() != before);
            QCOMPARE(grid->currentIndex().row(), row);
        }
        // Moving back to row 0 leaves the edited rows, so their changes are written. The database
        // is then read directly to see the stored flags.
        grid->setCurrentIndex(bench->console->model->index(0, 1));
        QVERIFY(messages.isEmpty());
        const QString flags =
            onSales("select group_concat(attivo) from (select attivo from clienti order by id)");
        QCOMPARE(flags, QString("1,1,0"));
    }

    // The column is declared CURRENCY, and the values have zero, no and one decimal digit.
    void moneyShowsOneFormWithItsDecimals() {
        onSales(
            "create table listino (id integer primary key, prezzo CURRENCY);"
            "insert into listino (prezzo) values (0.9), (24), (139.5)");
        runInConsole("select id, prezzo from listino order by id");
        const FormatSettings fs = FormatSettings::system();
        // The pattern wants the locale's decimal separator followed by exactly two digits and then
        // a non-digit or the end. So 24 must show two decimals, and no value may show three.
        const QRegularExpression twoDecimals(
            QRegularExpression::escape(QString::fromStdString(fs.decimalSeparator)) +
            "\\d\\d(\\D|$)");
        for (int row = 0; row < 3; ++row) {
            const QString text = cell(bench->console->model, row, 1);
            QVERIFY2(text.contains(QString::fromStdString(fs.currencyString)), qPrintable(text));
            QVERIFY2(text.contains(twoDecimals), qPrintable(text));
        }
    }

    // A button used with the mouse leaves the focus where it was, so it is
    // not left drawn as the focused or default button; Tab still reaches it.
    // A new connection closes the result, and the grid lets it go.
    void pressedButtonsDoNotStayHighlighted() {
        // The export button is clicked with the mouse while the grid has focus. The hook counts
        // the call instead of opening a dialog.
        runInConsole("select id from clienti");
        TForm_sqlconsole& console = *bench->console;
        QVERIFY(QTest::qWaitForWindowActive(&console));
        console.JvDBUltimGrid1->setFocus();
        int exports = 0;
        console.showExportDialog = [&](TdxDataSetExport&, QWidget*) { ++exports; };
        QTest::mouseClick(console.RxSpeedButton3, Qt::LeftButton);
        QCOMPARE(exports, 1);
        QVERIFY(console.JvDBUltimGrid1->hasFocus());
        ConnectionDialog properties;
        // None of these buttons becomes the default button or takes focus from a click; Tab can
        // still reach them.
        for (QPushButton* button : {console.RxSpeedButton1, console.RxSpeedButton2,
                                    console.RxSpeedButton3, properties.testButton()}) {
            QVERIFY(!button->autoDefault());
            QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        }

        // Connecting to a database again empties the console's model and removes the dataset from
        // the exporter.
        bench->formMain.data().ConnectDB(sales);
        QCOMPARE(console.model->rowCount(), 0);
        QCOMPARE(console.dxexport.DataSet, nullptr);

        // A toolbar button whose menu ran a command does not stay lit: the
        // menu took the mouse away and the button never saw it leave.
        QToolButton* run = bench->main->btnEsegui;
        QVERIFY(QTest::qWaitForWindowExposed(bench->main.get()));
        // The button is marked as under the mouse, the cursor is moved below it into the menu's
        // area, and the menu is opened and hidden. The mark must then be cleared even though the
        // button saw no leave event.
        run->setAttribute(Qt::WA_UnderMouse, true);
        QCursor::setPos(run->mapToGlobal(QPoint(run->width() / 2, run->height() + 40)));
        run->menu()->popup(run->mapToGlobal(QPoint(0, run->height())));
        run->menu()->hide();
        QVERIFY(!run->testAttribute(Qt::WA_UnderMouse));
    }

    // After the run, the label reports three rows read out of a total of three, followed by the
    // run time.
    void aTitleClickSortsAndTheRowsAreCounted() {
        runInConsole("select id, nome, fido from clienti order by id");
        TForm_sqlconsole& console = *bench->console;
        QVERIFY2(
            console.rowCountLabel->text().startsWith("Righe lette: 3 (totale 3) · eseguita in "),
            qPrintable(console.rowCountLabel->text()));
        QHeaderView* titles = console.JvDBUltimGrid1->horizontalHeader();
        QVERIFY(QTest::qWaitForWindowExposed(&console));
        // The click point is 5 pixels inside the start of column 2, at half the header's height.
        const QPoint fido(titles->sectionViewportPosition(2) + 5, titles->height() / 2);
        auto column = [&](int c) {
            QStringList values;
            for (int row = 0; row < console.model->rowCount(); ++row)
                values << cell(console.model, row, c);
            return values;
        };
        // Two clicks on the same title give orders that differ and are each other's reverse. Which
        // order comes first is left open: either of the two listed orders is accepted.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, fido);
        const QStringList first = column(1);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, fido);
        const QStringList second = column(1);
        QVERIFY(first != second);
        QStringList reversed = second;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(first, reversed);
        QVERIFY((first == QStringList{"Bianchi", "D'Angelo", "Rossi"}) ||
                (first == QStringList{"Rossi", "D'Angelo", "Bianchi"}));
        // An edit in a sorted grid changes the record shown in that row.
        const int rossi = second.indexOf("Rossi");
        QVERIFY(console.model->setData(console.model->index(rossi, 1), "Rossini", Qt::EditRole));
        QVERIFY(console.model->submitRow());
        QCOMPARE(onSales("select nome from clienti where id = 1"), QString("Rossini"));
        console.JvDBUltimGrid1->setCurrentIndex(console.model->index(rossi, 0));
        confirm = true;
        QTest::keyClick(console.JvDBUltimGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(onSales("select count(*) from clienti where id = 1"), QString("0"));
        QVERIFY(console.rowCountLabel->text().startsWith("Righe lette: 2 (totale 2) · "));
    }

    void aLargeResultIsReadAsTheGridScrollsAndSortedByTheDatabase() {
        // The table has 6000 rows whose value column is not in id order, so sorting by value gives
        // a different first row.
        onSales(
            "create table grande (id integer primary key, valore integer);"
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 6000) "
            "insert into grande select i, (i * 7919) % 10007 from n");
        runInConsole("select id, valore from grande");
        TForm_sqlconsole& console = *bench->console;
        ResultTableModel* model = console.model;
        // The first read stops short of 6000 rows, and the label says more rows remain to be read.
        const int first = model->rowCount();
        QVERIFY(first < 6000);
        QVERIFY(console.rowCountLabel->text().startsWith(
            QString("Righe lette: %1 (altre da leggere) · ").arg(first)));
        console.show();
        QVERIFY(QTest::qWaitForWindowExposed(&console));

        // Reaching the bottom brings the next rows.
        console.JvDBUltimGrid1->scrollToBottom();
        QCoreApplication::processEvents();
        QVERIFY(model->rowCount() > first);
        QVERIFY(console.rowCountLabel->text().startsWith(
            QString("Righe lette: %1 (altre da leggere) · ").arg(model->rowCount())));

        // A title click runs the query again in the database's order and shows
        // it from the top.
        QHeaderView* titles = console.JvDBUltimGrid1->horizontalHeader();
        // The click is 5 pixels inside column 1's title. The sort runs on the sort loader's
        // workers, so the test waits for them and processes events before checking.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(1) + 5, titles->height() / 2));
        console.sortLoader().waitForWorkers();
        QCoreApplication::processEvents();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join("\n")));
        QCOMPARE(titles->sortIndicatorSection(), 1);
        const QString lowest = onSales("select min(valore) from grande");
        // The top row must hold the smallest value the database reports, and the view is back at
        // the top. The result is still not fully read.
        QCOMPARE(cell(model, 0, 1), lowest);
        QCOMPARE(console.JvDBUltimGrid1->verticalScrollBar()->value(), 0);
        QVERIFY(!model->complete());

        // Export reads the rest first; the total is then known.
        bool exported = false;
        // Export first reads every remaining row, so the exported dataset holds all 6000 and the
        // label shows the final total.
        console.showExportDialog = [&](TdxDataSetExport& exporter, QWidget*) {
            exported = exporter.DataSet->recordCount() == 6000;
        };
        console.RxSpeedButton3Click();
        QVERIFY(exported);
        QVERIFY(console.rowCountLabel->text().startsWith("Righe lette: 6000 (totale 6000) · "));
        console.close();
    }

    // A 500-row, three-column result is larger than a 200 by 200 grid, so both scroll bars can
    // move away from zero.
    void aNewResultOpensAtTheTop() {
        const std::string many =
            "with recursive n(x) as (select 1 union all select x + 1 from n where x < 500) "
            "select x, 'riga numero ' || x as testo, x * 2 as doppio from n";
        runInConsole(many);
        RecordGrid* grid = bench->console->JvDBUltimGrid1;
        grid->resize(200, 200);
        grid->scrollToBottom();
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        QVERIFY(grid->verticalScrollBar()->value() > 0);
        // Running the same query again must reset both scroll bars and make row 0 current.
        runInConsole(many);
        QCOMPARE(grid->verticalScrollBar()->value(), 0);
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
        QCOMPARE(grid->currentIndex().row(), 0);
    }

    void parametersAreAskedBeforeTheRun() {
        typeGroup("Demo");
        bench->main->JvDBGrid1->setCurrentIndex(bench->main->queriesModel->index(2, 0));
        // Row 2 of the query list is the query with the ":citta" placeholder.
        QCOMPARE(cell(bench->main->queriesModel, 2, 0), QString("Per citta"));
        // The vector is static so the asker lambda can fill it without captures. It is cleared
        // here because a static keeps its value across tests.
        static std::vector<std::string> asked;
        asked.clear();
        setParameterAsker(
            [](QWidget*, const std::vector<std::string>& names, std::vector<Parameter>& out) {
                asked = names;
                // The asker receives the parameter names the query needs and fills in their
                // values. Returning true lets the run go on, which yields the one matching
                // customer.
                out = {{"citta", Value("Milano")}};
                return true;
            });
        bench->main->Queryinesecuzione1Click();
        bench->finishRun();
        QCOMPARE(asked, std::vector<std::string>{"citta"});
        QCOMPARE(bench->console->model->rowCount(), 1);
        QCOMPARE(cell(bench->console->model, 0, 0), QString("Rossi"));

        // An asker that returns false cancels the run before it starts, so the loader is idle and
        // the console keeps its previous row.
        setParameterAsker([](QWidget*, const std::vector<std::string>&, std::vector<Parameter>&) {
            return false;
        });
        bench->main->Queryinesecuzione1Click();  // cancelled: nothing runs
        QVERIFY(!bench->main->loader().running());
        QCOMPARE(bench->console->model->rowCount(), 1);
    }

    // No group is typed, so no database is current. The run fails with exactly one message and the
    // console never shows.
    void runFailuresAreShownAndTheConsoleStaysHidden() {
        bench->main->Queryinesecuzione1Click();  // no current database: empty connection string
        bench->finishRun();
        QCOMPARE(messages.size(), 1);
        QVERIFY(!bench->console->isVisible());
    }

    // The failing query is the only one in group "Rotte". The single message names the query and
    // the database first, then carries SQLite's own error text.
    void aDatabaseErrorSaysWhatFailed() {
        const auto db = test::addDatabase(bench->catalog, "Rotte", "Vendite", sales);
        test::addQuery(bench->catalog, db, "Senza tabella", "select * from nessuna_tabella");
        typeGroup("Rotte");
        bench->main->Queryinesecuzione1Click();
        bench->finishRun();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(
                     "La query \"Senza tabella\" del database \"Vendite\" non è stata eseguita."),
                 qPrintable(messages[0]));
        QVERIFY(messages[0].contains("no such table: nessuna_tabella"));
    }

    void consoleEditsAreWrittenOnEnterAndRefusalsStayInEditState() {
        typeGroup("Demo");
        bench->main->Queryinesecuzione1Click();
        bench->finishRun();
        TForm_sqlconsole& console = *bench->console;
        RecordGrid* grid = console.JvDBUltimGrid1;
        grid->setCurrentIndex(console.model->index(0, 1));
        // The edit is written by Return: afterwards no row is in edit state, and a separate
        // connection reads the new value from the file.
        QVERIFY(console.model->setData(console.model->index(0, 1), "Rossetti", Qt::EditRole));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(console.model->editingRow(), -1);
        Connection db(sales);
        db.open();
        QCOMPARE(db.openQuery("select nome from clienti where id = 1")->field(0).asString(),
                 std::string("Rossetti"));

        // -5 in column 2 breaks a CHECK rule of the table. Leaving the row tries the write, which
        // fails with one message. Row 0 stays current and in edit state.
        QVERIFY(
            console.model->setData(console.model->index(0, 2), "-5", Qt::EditRole));  // CHECK fails
        grid->setCurrentIndex(console.model->index(1, 2));  // leaving the row
        QCOMPARE(messages.size(), 1);
        QCOMPARE(console.model->editingRow(), 0);
        QCOMPARE(grid->currentIndex().row(), 0);

        // revertRow drops the refused edit, so the delete on row 2 is not blocked. The
        // confirmation text is recorded, and the row disappears.
        console.model->revertRow();
        confirm = true;
        grid->setCurrentIndex(console.model->index(2, 0));
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages.last(), QString("Delete record?"));
        QCOMPARE(console.model->rowCount(), 2);
    }

    // The title arrow opens the column chooser. With real names ticked, item 1 shows its field
    // name.
    void theColumnChooserKeepsOneColumn() {
        typeGroup("Demo");
        RecordGrid* grid = bench->main->listadb;
        whenModal([](QWidget* modal) {
            auto* chooser = qobject_cast<ColumnChooser*>(modal);
            QVERIFY(chooser != nullptr);
            QCOMPARE(chooser->windowTitle(), QString("Visualizza colonne"));
            chooser->realNamesBox()->setChecked(true);
            QCOMPARE(chooser->list()->item(1)->text(), QString("query_name"));
            // Unchecking every column and accepting is refused with the warning, and the chooser
            // stays open. With item 1 checked again, accept closes it: column 0 is hidden and
            // column 1 shown. The warning is the only message.
            for (int i = 0; i < chooser->list()->count(); ++i)
                chooser->list()->item(i)->setCheckState(Qt::Unchecked);
            chooser->accept();  // refused with the warning
            QVERIFY(chooser->isVisible());
            chooser->list()->item(1)->setCheckState(Qt::Checked);
            chooser->accept();
        });
        QTest::mouseClick(grid->titleArrow(), Qt::LeftButton);
        QCOMPARE(messages, QStringList{"Almeno una colonna deve essere visibile!"});
        QVERIFY(grid->isColumnHidden(0));
        QVERIFY(!grid->isColumnHidden(1));
    }

    // Ctrl+Delete asks before it removes. The refused first attempt keeps three databases. The
    // accepted second one removes the current database, and the one that becomes current has no
    // queries.
    void ctrlDeleteAsksAndRemovesTheDatabase() {
        typeGroup("Demo");
        confirm = false;
        bench->main->listadb->setFocus();
        QTest::keyClick(bench->main->listadb, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(bench->main->databasesModel->rowCount(), 3);
        confirm = true;
        QTest::keyClick(bench->main->listadb, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages, (QStringList{"Delete record?", "Delete record?"}));
        QCOMPARE(bench->main->databasesModel->rowCount(), 2);
        QCOMPARE(bench->main->queriesModel->rowCount(), 0);  // Magazzino has none
    }

    // Both removals are refused while confirm is false, so the lists keep their sizes. The
    // accepted query removal leaves two queries. Every question is recorded in call order.
    void rimuoviAsksBeforeRemoving() {
        typeGroup("Demo");
        confirm = false;
        bench->main->RimuoviQueryClick();
        bench->main->RimuoviDatabaseClick();
        QCOMPARE(bench->main->queriesModel->rowCount(), 3);
        QCOMPARE(bench->main->databasesModel->rowCount(), 3);
        confirm = true;
        bench->main->RimuoviQueryClick();
        QCOMPARE(bench->main->queriesModel->rowCount(), 2);
        QCOMPARE(messages, (QStringList{"Rimuovere la query \"Clienti\" dal catalogo?",
                                        "Rimuovere il database \"Vendite\" dal catalogo?",
                                        "Rimuovere la query \"Clienti\" dal catalogo?"}));
    }

    void printingOpensTheDocumentThroughTheShell() {
        // writeOpenRecorder puts a helper in the home, and QUARNEL_OPEN points the workbench at
        // it, so opened documents are logged instead of being shown.
        const auto recorder = test::writeOpenRecorder(home->path());
        setenv("QUARNEL_OPEN", recorder.c_str(), 1);
        typeGroup("Demo");
        // Printing with a model fills the "elenco" template. The document's name starts with the
        // model's name, it holds the three customer names in query order, and the console stays
        // hidden.
        bench->main->Queryconmodello1Click();
        bench->finishRun();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join("\n")));
        QVERIFY(!bench->console->isVisible());
        const std::string first = bench->main->lastDocument();
        QVERIFY(std::filesystem::path(first).filename().string().rfind("elenco_", 0) == 0);
        QVERIFY(test::readDocument(first).find("[Rossi][Bianchi][D'Angelo]") != std::string::npos);

        // "Stampa modello" on the console with a template the user picks.
        bench->console->OpenRTF = [this] {
            return QString::fromStdString((home->path() / "clienti.rtf").string());
        };
        bench->console->RxSpeedButton2Click();
        const std::string second = bench->console->lastDocument();
        QVERIFY(second != first);
        // Two detached openers: either may log first.
        QStringList opened = QString::fromStdString(test::readOpenedLog(home->path(), 2))
                                 .split('\n', Qt::SkipEmptyParts);
        opened.sort();
        QStringList expected{QString::fromStdString(first), QString::fromStdString(second)};
        expected.sort();
        QCOMPARE(opened, expected);

        // An empty template path counts as a cancel, so no new document is made.
        bench->console->OpenRTF = [] { return QString(); };  // cancelled: nothing
        bench->console->RxSpeedButton2Click();
        QCOMPARE(bench->console->lastDocument(), second);
    }

    void printModelsAreAddedAndUsedAtOnce() {
        typeGroup("Demo");
        // "Ordini" has no print model yet. The dialog opens empty, the model is named "ordini",
        // the browse button takes its template from the hook, and JvImgBtn3 saves.
        bench->main->JvDBGrid1->setCurrentIndex(bench->main->queriesModel->index(1, 0));  // Ordini
        whenModal([this](QWidget* modal) {
            auto* dialog = qobject_cast<TForm_model*>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->windowTitle(), QString("Modello di stampa"));
            QVERIFY(dialog->JvFilenameEdit1->text().isEmpty());
            dialog->DBEdit3->setText("ordini");
            dialog->chooseTemplate = [this] {
                return QString::fromStdString((home->path() / "clienti.rtf").string());
            };
            QTest::mouseClick(dialog->browseButton, Qt::LeftButton);
            QTest::mouseClick(dialog->JvImgBtn3, Qt::LeftButton);
        });
        bench->main->Modellodistampa1Click();
        // After the dialog closes, the catalogue's current model carries the new name and the
        // toolbar is enabled again.
        QCOMPARE(bench->catalog.qmodel().text("model_name"), std::string("ordini"));
        QVERIFY(bench->main->toolbarPanel->isEnabled());

        const auto recorder = test::writeOpenRecorder(home->path());
        setenv("QUARNEL_OPEN", recorder.c_str(), 1);
        // The new model is used at once: the printed document's name starts with "ordini_".
        bench->main->Queryconmodello1Click();
        bench->finishRun();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join("\n")));
        QVERIFY(std::filesystem::path(bench->main->lastDocument())
                    .filename()
                    .string()
                    .rfind("ordini_", 0) == 0);
    }

    void aQueryWithoutPrintModelFailsWithTheEnginesMessage() {
        typeGroup("Demo");
        // Row 1, "Ordini", has no print model, so printing fails. The only message is the engine's
        // own text, ending with an empty file name.
        bench->main->JvDBGrid1->setCurrentIndex(bench->main->queriesModel->index(1, 0));
        bench->main->Queryconmodello1Click();
        bench->finishRun();
        QCOMPARE(messages, QStringList{"Can't read report template from file: "});
    }

    void exportingAsksAnewForTheTargetEachTimeTheConsoleShows() {
        typeGroup("Demo");
        bench->main->Queryinesecuzione1Click();
        bench->finishRun();
        TForm_sqlconsole& console = *bench->console;
        // After a run, the exporter has no file name yet and is set to the first export type,
        // writing to a file.
        QVERIFY(console.dxexport.FileName.empty());
        QCOMPARE(console.dxexport.ExportType(), TdxExportType::xtExcel);
        QCOMPARE(console.dxexport.ExportStyle, TdxExportStyle::xsFile);
        int exports = 0;
        // The hook checks that the exporter works on the query currently held by the data module,
        // and sets a target file the way the dialog would.
        console.showExportDialog = [&](TdxDataSetExport& exporter, QWidget*) {
            QCOMPARE(exporter.DataSet, static_cast<Dataset*>(bench->formMain.data().query()));
            exporter.FileName = "/tmp/scelto.xls";
            ++exports;
        };
        QTest::mouseClick(console.RxSpeedButton3, Qt::LeftButton);
        QCOMPARE(exports, 1);
        // Closing and showing the console again clears the file name, so the next export asks for
        // a target anew.
        console.close();
        console.show();
        QVERIFY(console.dxexport.FileName.empty());
    }

    void theConsoleRefusesAModalShowingWhileVisible() {
        bench->console->show();
        bool failed = false;
        try {
            // ShowModal on an already visible console throws a std::exception with exactly this
            // text. The test passes only if that text is caught.
            bench->console->ShowModal();
        } catch (const std::exception& e) {
            failed = std::string(e.what()) == "Cannot make a visible window modal";
        }
        QVERIFY(failed);
    }
};

}  // namespace quarnel

// QTEST_MAIN provides main, which builds the application and runs every private slot. The moc
// include is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(quarnel::WorkbenchWindowsTest)
#include "workbench_windows_test.moc"
