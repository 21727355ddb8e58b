// The design round trip from the main window on the offscreen platform, with
// the real builder window over a real catalogue and a real SQLite database:
// adding a query, designing it again, cancelling, and the builder's test run
// in the result console.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/message_box.h"
#include "app/query_designer.h"
#include "builder/ui/canvas/vqbareaview.h"
#include "builder/ui/canvas/vqbgridview.h"
#include "builder/ui/vqbform.h"
#include "workbench_fixture.h"
#include "workbench_windows.h"

namespace quarnel {

namespace fs = std::filesystem;

namespace {

// The workbench with the query builder wired as the program wires it.
struct DesignBench : Workbench {
    explicit DesignBench(const fs::path& home)
        : Workbench(home), designer(catalog, formMain, *console, *query, home, main.get()) {
        main->setQueryDesignCommands(designer.commands());
    }
    QueryDesigner designer;
};

// Acts on the first modal window of the given type once it is open.
template <typename Window>
void whenOpen(std::function<void(Window&)> action) {
    QTimer::singleShot(0, [action] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) {
            whenOpen<Window>(action);
            return;
        }
        action(*window);
    });
}

// The builder: once its design is loaded, the action, then the window closes
// (Cancel unless the action closed it).
void inBuilder(std::function<void(TVQBForm&)> action) {
    whenOpen<TVQBForm>([action](TVQBForm& form) {
        form.Timer1Timer();
        action(form);
        if (form.isVisible()) form.btnCancel->click();
    });
}

// Customers' names: the table placed and its field checked as the user would.
void designCustomerNames(TVQBForm& form) {
    QVERIFY(form.Area->PlaceTable("clienti", QPoint(24, 16)));
    TVQBTable* table = form.design().area().TableByName("clienti");
    QVERIFY(table);
    form.design().setFieldChecked(table, 2, true);
    form.Area->refreshFields();
    form.Grid->rebuild();
    form.btnSQL->click();
}

constexpr const char* kNamesSql = "SELECT  c.nome\r\nFROM  clienti c\r\n";

}  // namespace

class QueryDesignWindowsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempHome> home;
    std::unique_ptr<DesignBench> bench;
    QStringList messages;
    std::int64_t database = 0;
    std::int64_t existing = 0;

    CatalogRowSet& queries() { return bench->catalog.qquery(); }
    fs::path structureFile() const { return home->temp() / "temp.qrn"; }
    fs::path sqlFile() const { return home->temp() / "temp.sql"; }
    // A query's stored fields as text.
    QString stored(std::int64_t id, const std::string& field) {
        const CatalogResult result =
            bench->catalog.store().select("select " + field + " from query where id = :id",
                                          {{":id", Value(static_cast<long long>(id))}});
        if (result.rows.empty()) return "<no row>";
        const Value& value = result.rows[0][0];
        return value.kind() == ValueKind::String ? QString::fromStdString(value.text()) : "";
    }
    int queryCount() {
        return static_cast<int>(
            bench->catalog.store().select("select count(*) from query", {}).rows[0][0].number());
    }
    void selectQuery(std::int64_t id) {
        QVERIFY(queries().locate("id", Value(static_cast<long long>(id))));
    }
    // A query added through the dialog and the builder, accepted.
    std::int64_t addNamesQuery() {
        whenOpen<TForm_query>([](TForm_query& dialog) {
            dialog.DBEdit1->setText("Nomi dei clienti");
            inBuilder([](TVQBForm& form) {
                designCustomerNames(form);
                form.btnOK->click();
            });
            dialog.SpeedButton2->click();
        });
        bench->main->Query1Click();
        return queries().id().value_or(0);
    }

private slots:
    void init() {
        home = std::make_unique<test::TempHome>();
        const std::string sales = test::makeSalesDatabase(home->path() / "vendite.db");
        {
            Catalog seed;
            seed.openHome(home->path());
            database = test::addDatabase(seed, "Demo", "Vendite", sales);
            existing = test::addQuery(seed, database, "Clienti", "select nome from clienti");
        }
        messages.clear();
        setMessageRecorder({[this](const QString& text) { messages << text; },
                            [this](const QString& text) {
                                messages << text;
                                return true;
                            }});
        bench = std::make_unique<DesignBench>(home->path());
        bench->main->show();
        bench->main->ListaGruppiChange("Demo");
        QVERIFY(bench->catalog.qfiles().locate("id", Value(static_cast<long long>(database))));
    }

    void cleanup() {
        bench.reset();
        setMessageRecorder({});
        home.reset();
    }

    void aNewQueryIsStoredWithItsDesignAndTheNextDesignRestoresIt() {
        const int before = queryCount();
        const std::int64_t id = addNamesQuery();
        QVERIFY(!bench->query->isVisible());
        QCOMPARE(queryCount(), before + 1);
        QCOMPARE(stored(id, "query_name"), QString("Nomi dei clienti"));
        QCOMPARE(stored(id, "query"), QString(kNamesSql));
        const QString design = stored(id, "query_struct");
        QVERIFY(design.startsWith("# Quarnel\r\n"));
        QVERIFY(design.contains("\r\nclienti,16,24,0,0,1,0,0,0;\r\n"));
        QVERIFY(!fs::exists(structureFile()));
        QVERIFY(bench->main->JvDBGrid1->isEnabled());
        QCOMPARE(messages, QStringList({"Tabelle caricate"}));

        // Designed again: the builder opens on the stored design and OK keeps it.
        selectQuery(id);
        inBuilder([](TVQBForm& form) {
            QCOMPARE(form.MemoSQL->toPlainText(), QString("SELECT  c.nome\nFROM  clienti c"));
            QCOMPARE(form.design().area().tables().size(), std::size_t(1));
            form.btnOK->click();
        });
        bench->main->Query2Click();
        QCOMPARE(stored(id, "query_struct"), design);
        QCOMPARE(stored(id, "query"), QString(kNamesSql));
        QCOMPARE(QString::fromStdString(test::readFile(sqlFile())), QString(kNamesSql));
        QVERIFY(!fs::exists(structureFile()));
        QCOMPARE(queries().state(), RowSetState::Browse);
    }

    void cancellingTheBuilderOrClosingTheDialogAddsNothing() {
        const int before = queryCount();
        whenOpen<TForm_query>([](TForm_query& dialog) {
            QCOMPARE(dialog.windowTitle(), QString("Query"));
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
            dialog.close();
        });
        bench->main->Query1Click();
        QCOMPARE(queryCount(), before);
        QCOMPARE(queries().state(), RowSetState::Browse);
        QVERIFY2(messages.isEmpty(), "the builder did not open");
        QVERIFY(!fs::exists(structureFile()));
    }

    void aRedesignCancelledLeavesTheQueryAsItWas() {
        const std::int64_t id = addNamesQuery();
        const QString design = stored(id, "query_struct");
        selectQuery(id);
        inBuilder([](TVQBForm& form) {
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
        // The query has no stored design: the builder is handed an empty file,
        // which is an empty design and no complaint.
        selectQuery(existing);
        inBuilder([](TVQBForm& form) {
            designCustomerNames(form);
            form.btnOK->click();
        });
        bench->main->MenuItem4Click();
        QCOMPARE(stored(existing, "query"), QString(kNamesSql));
        QVERIFY(stored(existing, "query_struct").startsWith("# Quarnel\r\n"));
        QCOMPARE(QString::fromStdString(test::readFile(sqlFile())),
                 QString("select nome from clienti\r\n"));
        QVERIFY(!fs::exists(structureFile()));
        for (const QString& message : messages)
            QVERIFY2(!message.contains("non è un modello di Quarnel"), qPrintable(message));
    }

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

QTEST_MAIN(quarnel::QueryDesignWindowsTest)
#include "query_design_windows_test.moc"
