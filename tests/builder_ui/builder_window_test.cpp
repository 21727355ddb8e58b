// The builder window and its dialog on the offscreen platform, over a real
// SQLite database: the deferred load of a design file, OK and Cancel with the
// design file, the panes, and the test run with its parameter prompts.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "builder/ado/vqb_engine_ado.h"
#include "builder/ui/canvas/vqb_area_view.h"
#include "builder/ui/canvas/vqb_grid_view.h"
#include "builder/ui/parameter_prompt.h"
#include "builder/ui/table_list.h"
#include "builder/ui/vq_builder_dialog.h"
#include "builder/ui/vqb_form.h"
#include "data/connection.h"
#include "workbench_fixture.h"

namespace quarnel {

namespace fs = std::filesystem;

namespace {

// The prompter keeps every warn and inform text in call order, so tests can compare exact
// messages. chooseSaveFile always returns no file.
class RecordingPrompter : public VqbPrompter {
public:
    void warn(const std::string& text) override { warnings << QString::fromStdString(text); }
    void inform(const std::string& text) override { infos << QString::fromStdString(text); }
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    QStringList warnings;
    QStringList infos;
};

// This builds a design file with CRLF line ends. A newline is added after `window` and after
// `panes`, but each row of `tables`, `links` and `columns` must end with its own "\r\n". For
// example, window "+" and panes "1,121,1,189;" give
// "[Options]\r\n+\r\n1,121,1,189;\r\n[Database]…".
std::string designText(const std::string& window, const std::string& panes,
                       const std::string& tables, const std::string& links,
                       const std::string& columns) {
    return "# Quarnel\r\n# Non modificare questo file !\r\n[Options]\r\n" + window + "\r\n" +
           panes + "\r\n[Database]\r\n,0;\r\n[Tables]\r\n" + tables + "[Links]\r\n" + links +
           "[Columns]\r\n" + columns + "[End]\r\n";
}

// Customers and their orders, linked on the customer's id, names sorted.
const std::string kOrdersDesign = designText(  //
    "+", "1,121,1,189;", "clienti,16,24,0,0,1,0,0,0;\r\nordini,16,250,0,0,0,1;\r\n",
    "clienti,1,ordini,2,0,0;\r\n",
    "1,nome,clienti,Show,Asc,,,,;\r\n2,totale,ordini,Show,,,,,;\r\n");
// These are the SQL lines expected from kOrdersDesign, with two spaces after each keyword. MemoSQL
// shows them joined with '\n', and ResultSql holds them as separate lines.
const QStringList kOrdersSql = {"SELECT  c.nome, o.totale", "FROM  clienti c, ordini o",
                                "WHERE  c.id=o.id_cliente", "ORDER BY  c.nome"};

// Names of customers of a city above a credit limit, both asked.
const std::string kParameterDesign =
    designText("+", "1,121,1,189;", "clienti,16,24,0,0,1,0,0,0;\r\n", "",
               "1,nome,clienti,Show,,,,,;\r\n2,citta,clienti,,,,,=:citta,;\r\n"
               "3,fido,clienti,,,,,>:minimo,;\r\n");

// This converts the dialog's lines so they can be compared with QStringList constants through
// QCOMPARE.
QStringList toQStringList(const StringList& lines) {
    QStringList out;
    for (const std::string& line : lines) out << QString::fromStdString(line);
    return out;
}

// Binary mode writes the CRLFs untranslated, so a later readFile can be compared byte for byte
// with the design text.
void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

class BuilderWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempHome> home;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<TVQBEngineADO> engine;
    std::unique_ptr<RecordingPrompter> prompter;
    std::unique_ptr<TVQBuilderDialog> dialog;
    // This is the design file handed to the dialog as StructureFile. A test writes it first when
    // it wants a design loaded, then checks whether the window deleted or rewrote it.
    fs::path structure;

    // Runs Execute; the action works inside the window's modal loop and must
    // close it (a window left open is cancelled so that the test ends).
    bool execute(std::function<void(TVQBForm&)> action) {
        // The zero timer runs the action once Execute's modal loop is spinning; called directly,
        // Execute would block before the action ever ran.
        QTimer::singleShot(0, [this, action] {
            TVQBForm* form = dialog->window();
            QVERIFY(form != nullptr);
            QVERIFY(form->isVisible());
            action(*form);
            // Rejecting a window the action left open makes Execute return instead of waiting for
            // input.
            if (form->isVisible()) form->reject();
        });
        return dialog->Execute();
    }

    // The timer's step, driven here instead of waiting half a second.
    static void load(TVQBForm& form) {
        // This checks that showing the window armed the timer, then runs its step at once.
        QVERIFY(form.Timer1->isActive());
        form.Timer1Timer();
    }

    // Answers the parameter prompts in turn (null: "&Annulla"), recording their headings.
    void answerPrompts(QStringList answers, QStringList* headings) {
        // Until the active modal widget is a visible ParameterPrompt, the lambda queues itself
        // again on each turn of the event loop.
        QTimer::singleShot(0, [this, answers, headings]() mutable {
            auto* prompt = qobject_cast<ParameterPrompt*>(QApplication::activeModalWidget());
            if (!prompt || !prompt->isVisible()) {
                answerPrompts(answers, headings);  // the prompt is not open yet
                return;
            }
            *headings << prompt->windowTitle() + " / " + prompt->heading->text();
            const QString answer = answers.takeFirst();
            // The next answer is queued before the click, so a timer is already waiting if the
            // click leads straight into the next prompt's modal loop.
            if (!answers.isEmpty()) answerPrompts(answers, headings);
            // A null QString such as QString() chooses Annulla; an empty but non-null string would
            // be confirmed as a value.
            if (answer.isNull()) {
                prompt->btnAnnulla->click();
            } else {
                prompt->valueEdit->setText(answer);
                prompt->btnConferma->click();
            }
        });
    }

private slots:
    // Each test gets a fresh home, sales database, engine bound to the connection, and dialog with
    // the application button set. The design path lies in the temp folder and does not exist until
    // a test writes it.
    void init() {
        home = std::make_unique<test::TempHome>();
        connection = std::make_unique<Connection>(test::makeSalesDatabase(home->path() / "v.db"));
        connection->open();
        engine = std::make_unique<TVQBEngineADO>();
        engine->setConnection(connection.get());
        prompter = std::make_unique<RecordingPrompter>();
        dialog = std::make_unique<TVQBuilderDialog>();
        dialog->setVQBEngine(engine.get());
        dialog->setPrompter(prompter.get());
        dialog->ShowButtons = TVQBbuttons::application();
        structure = home->temp() / "temp.qrn";
        dialog->StructureFile = structure.string();
    }

    // The objects are torn down in reverse order of use: the dialog holds the engine and the
    // engine holds the connection, and the home folder with the database file goes last.
    void cleanup() {
        dialog.reset();
        engine.reset();
        connection.reset();
        home.reset();
    }

    void aStoredDesignLoadsAfterShowingAndOkReturnsItsSql() {
        writeFile(structure, kOrdersDesign);
        dialog->ResultSql = {"old"};
        const bool accepted = execute([&](TVQBForm& form) {
            QVERIFY(form.isMaximized());
            QCOMPARE(form.windowTitle(), QString("Quarnel - Selezioni avanzate []"));
            QCOMPARE(form.Timer1->interval(), 500);
            // Shown, not loaded yet: the banner is up and the file untouched.
            QVERIFY(form.Panel_timer->isVisible());
            QCOMPARE(form.Panel_timer->text(), QString("Caricamento struttura dati..."));
            QVERIFY(fs::exists(structure));
            QVERIFY(form.MemoSQL->toPlainText().isEmpty());
            QCOMPARE(form.QBTables->count(), 2);

            load(form);
            QVERIFY(!form.Panel_timer->isVisible());
            // Loading consumes the design file; only OK writes it back.
            QVERIFY(!fs::exists(structure));
            QCOMPARE(form.MemoSQL->toPlainText(), kOrdersSql.join('\n'));
            QVERIFY(form.MemoSQL->isReadOnly());
            const auto& tables = form.design().area().tables();
            QCOMPARE(tables.size(), std::size_t(2));
            for (const auto& table : tables) QVERIFY(form.Area->panelFor(table.get()) != nullptr);
            QCOMPARE(form.design().grid().lastColumn(), 2);
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
        });
        QVERIFY(accepted);
        QCOMPARE(toQStringList(dialog->ResultSql), kOrdersSql);
        // Written again on OK, unchanged since nothing was changed.
        QCOMPARE(QString::fromStdString(test::readFile(structure)),
                 QString::fromStdString(kOrdersDesign));
        // This is one notice more than in the empty-window test, where no design is loaded.
        QCOMPARE(prompter->infos, QStringList({"Tabelle caricate", "Tabelle caricate"}));
        QVERIFY2(prompter->warnings.isEmpty(), qPrintable(prompter->warnings.join('\n')));
    }

    void theSqlFollowsTheDesignAndOkReturnsIt() {
        writeFile(structure, kOrdersDesign);
        QVERIFY(execute([&](TVQBForm& form) {
            load(form);
            // With column 2 current, removeCurrentColumn drops "totale", which leaves only c.nome
            // in SELECT.
            form.design().grid().CurrentColumn = 2;
            form.design().removeCurrentColumn();
            // The design is edited directly rather than through the grid, so the signal that
            // refreshes MemoSQL is raised by hand.
            emit form.Grid->designChanged();  // as the grid does after any edit
            QCOMPARE(form.MemoSQL->toPlainText(),
                     QString("SELECT  c.nome\nFROM  clienti c, ordini o\nWHERE  "
                             "c.id=o.id_cliente\nORDER BY  c.nome"));
            form.btnOK->click();
        }));
        QCOMPARE(toQStringList(dialog->ResultSql),
                 QStringList({"SELECT  c.nome", "FROM  clienti c, ordini o",
                              "WHERE  c.id=o.id_cliente", "ORDER BY  c.nome"}));
        const QString saved = QString::fromStdString(test::readFile(structure));
        // The rewritten file ends right after column 1, so the removal was saved.
        QVERIFY(saved.contains("\r\n1,nome,clienti,Show,Asc,,,,;\r\n[End]\r\n"));
    }

    void okChecksTheSqlWithTheDatabaseBeforeStoring() {
        // The "< <" in column 1's row becomes SQL that SQLite rejects, so OK must fail its check
        // with the database.
        writeFile(structure, designText("+", "1,121,1,189;", "clienti,16,24,0,0,1,0,0,0;\r\n", "",
                                        "1,nome,clienti,Show,,,,< <,;\r\n"));
        dialog->ResultSql = {"kept"};
        QVERIFY(!execute([&](TVQBForm& form) {
            load(form);
            form.btnOK->click();
            QVERIFY(form.isVisible());
            // After the rejected OK, the window stays on the SQL tab.
            QCOMPARE(form.Pages->currentWidget(), form.TabSQL);
            form.btnCancel->click();
        }));
        QCOMPARE(prompter->warnings.size(), 1);
        QVERIFY2(prompter->warnings[0].startsWith("La query non è valida per il database: ") &&
                     prompter->warnings[0].contains("syntax error"),
                 qPrintable(prompter->warnings[0]));
        QCOMPARE(toQStringList(dialog->ResultSql), QStringList({"kept"}));
        // The file was deleted by loading, and the failed OK did not write it again.
        QVERIFY(!fs::exists(structure));
    }

    void withoutADesignTheWindowOpensEmptyAndCancelWritesNothing() {
        dialog->ResultSql = {"kept"};
        QVERIFY(!execute([&](TVQBForm& form) {
            // The application's buttons: open, save and run, not database and export.
            QVERIFY(!form.btnDB->isVisible());
            QVERIFY(!form.btnSaveResults->isVisible());
            for (QToolButton* shown :
                 {form.btnNew, form.btnOpen, form.btnSave, form.btnPages, form.btnTables,
                  form.btnSQL, form.btnResults, form.btnOK, form.btnCancel})
                QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
            QCOMPARE(form.btnResults->toolTip(), QString("Esegui SQL"));
            QCOMPARE(form.btnCancel->toolTip(), QString("Chiudi"));
            QVERIFY(form.btnPages->isChecked() && form.btnTables->isChecked());
            // A second Execute while the window is open is refused.
            QVERIFY(!dialog->Execute());
            load(form);
            QVERIFY(form.design().area().tables().empty());
            QVERIFY(form.design().grid().GridEmpty());
            form.btnCancel->click();
        }));
        QCOMPARE(toQStringList(dialog->ResultSql), QStringList({"kept"}));
        QVERIFY(!fs::exists(structure));
        QCOMPARE(prompter->infos, QStringList({"Tabelle caricate"}));

        // Closing through the frame cancels as well; composing nothing says so.
        QVERIFY(!execute([&](TVQBForm& form) {
            load(form);
            // With an empty grid, the SQL button warns that no column is selected. Closing through
            // the frame then behaves as Cancel.
            form.btnSQL->click();
            form.close();
        }));
        QCOMPARE(prompter->warnings, QStringList({"Nessuna colonna selezionata."}));
        QVERIFY(!fs::exists(structure));

        // A dialog without an engine refuses to run and never creates a window.
        TVQBuilderDialog noEngine;
        QVERIFY(!noEngine.Execute());
        QVERIFY(noEngine.window() == nullptr);
    }

    void aFailedWriteOnOkKeepsTheWindowOpen() {
        // The parent folder does not exist, so writing the design on OK fails.
        dialog->StructureFile = (home->path() / "missing" / "temp.qrn").string();
        QVERIFY(!execute([&](TVQBForm& form) {
            load(form);
            form.btnOK->click();
            QVERIFY(form.isVisible());
            QCOMPARE(prompter->warnings.size(), 1);
            QVERIFY(prompter->warnings[0].contains("missing/temp.qrn"));
            form.btnCancel->click();
        }));
    }

    void panesComeBackWhereTheyWereAndTheirStateIsSaved() {
        QVERIFY(!execute([&](TVQBForm& form) {
            load(form);
            QList<int> sizes = form.VSplitter->sizes();
            // Each splitter's total is kept while its last pane gets a fixed size: 200 for the
            // table list, 150 for the pages.
            form.VSplitter->setSizes({sizes[0] + sizes[1] - 200, 200});
            sizes = form.HSplitter->sizes();
            form.HSplitter->setSizes({sizes[0] + sizes[1] - 150, 150});
            QCOMPARE(form.QBTables->width(), 200);

            form.btnTables->click();
            QVERIFY(!form.QBTables->isVisible());
            // The design is saved while the list is hidden; the hidden list's width of 200 must
            // still come back when it is shown.
            form.btnSave->click();
            form.btnTables->click();
            QVERIFY(form.QBTables->isVisible());
            QCOMPARE(form.QBTables->width(), 200);

            form.btnPages->click();
            QVERIFY(!form.Pages->isVisible());
            form.btnPages->click();
            QCOMPARE(form.Pages->height(), 150);
            form.btnCancel->click();
        }));
        // Saved inside the window, the design outlives the cancel.
        const std::string saved = test::readFile(structure);
        // The panes line is read back in the order the next test relies on: list hidden, width
        // 200, pages height 150.
        QVERIFY2(saved.find("\r\n+\r\n0,200,1,150;\r\n") != std::string::npos, saved.c_str());
    }

    void aDesignFromANormalWindowRestoresItsLayout() {
        // A window line other than "+" gives a normal window, 800 wide and 600 high. The panes
        // line "0,150,1,200;" starts with the list hidden and the pages at height 200.
        writeFile(structure, designText("100,120,600,800;", "0,150,1,200;", "", "", ""));
        QVERIFY(!execute([&](TVQBForm& form) {
            load(form);
            QVERIFY(!form.isMaximized());
            QCOMPARE(form.size(), QSize(800, 600));
            QVERIFY(!form.btnTables->isChecked());
            QVERIFY(!form.QBTables->isVisible());
            QCOMPARE(form.Pages->height(), 200);
            // Shown again, the list takes the width the design gave it.
            form.btnTables->click();
            QCOMPARE(form.QBTables->width(), 150);
        }));
    }

    void aFileThatIsNoDesignIsReportedAndLeavesAnEmptyWindow() {
        // This is a file without the design header. It still gets deleted, and loading leaves the
        // area empty.
        writeFile(structure, "not a design\r\n");
        QVERIFY(!execute([&](TVQBForm& form) {
            load(form);
            QVERIFY(!form.Panel_timer->isVisible());
            QVERIFY(form.design().area().tables().empty());
        }));
        QCOMPARE(prompter->warnings,
                 QStringList({"Il file " + QString::fromStdString(structure.string()) +
                              " non è un modello di Quarnel"}));
        QVERIFY(!fs::exists(structure));
    }

    void runQueryAsksEachParameterAndShowsTheResult() {
        writeFile(structure, kParameterDesign);
        std::vector<std::pair<std::string, std::vector<Parameter>>> runs;
        std::vector<std::int64_t> rowCounts;
        // The callback records each run's SQL and parameters before opening the query. A throw
        // from openQuery therefore leaves a run recorded without a row count.
        dialog->showResult = [&](const std::string& sql, const std::vector<Parameter>& params) {
            runs.emplace_back(sql, params);
            rowCounts.push_back(connection->openQuery(sql, params, "query")->recordCount());
        };
        QStringList headings;
        QVERIFY(!execute([&](TVQBForm& form) {
            load(form);
            QVERIFY(form.MemoSQL->toPlainText().contains("c.citta=:citta AND c.fido>:minimo"));
            // First run: citta is Milano and minimo is cancelled.
            answerPrompts({"Milano", QString()}, &headings);
            form.btnResults->click();
            // Second run, started with RunQuery instead of the button: Milano and 1000.
            answerPrompts({"Milano", "1000"}, &headings);
            form.RunQuery();
            // A database error is reported and the window stays.
            dialog->showResult = [](const std::string&, const std::vector<Parameter>&) {
                throw Error("no such table: clienti");
            };
            answerPrompts({"Roma", "0"}, &headings);
            form.RunQuery();
            QVERIFY(form.isVisible());
        }));
        QCOMPARE(headings, QStringList({"Impostazione parametro / Valore per: citta",
                                        "Impostazione parametro / Valore per: minimo",
                                        "Impostazione parametro / Valore per: citta",
                                        "Impostazione parametro / Valore per: minimo",
                                        "Impostazione parametro / Valore per: citta",
                                        "Impostazione parametro / Valore per: minimo"}));
        // Only the first two runs are recorded, because the third callback throws before
        // recording.
        QCOMPARE(runs.size(), std::size_t(2));
        QCOMPARE(runs[0].second.size(), std::size_t(2));
        QCOMPARE(runs[0].second[0].name, std::string("citta"));
        QCOMPARE(runs[0].second[0].value.text(), std::string("Milano"));
        QVERIFY2(runs[0].second[1].value.isUnknown(), "a cancelled prompt leaves no value");
        QCOMPARE(runs[1].second[1].value.text(), std::string("1000"));
        // A parameter left without a value is refused by the database and
        // reported; Rossi of Milano has a credit of 1500.5.
        QCOMPARE(rowCounts, std::vector<std::int64_t>({1}));
        QCOMPARE(prompter->warnings,
                 QStringList({"Nessun valore per il parametro :minimo", "no such table: clienti"}));
    }
};

}  // namespace quarnel

QTEST_MAIN(quarnel::BuilderWindowTest)
#include "builder_window_test.moc"
