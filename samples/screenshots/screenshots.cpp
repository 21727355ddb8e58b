// quarnel-screenshots HOME OUTDIR: opens the program's real windows on a demo
// home and saves what they show as PNG files for the README: the main window
// on the group "Demo", the result console of a saved query and the query
// builder on that query's design. Meant for the offscreen platform.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <iostream>

#include "app/form_conndb.h"
#include "app/form_main.h"
#include "app/form_model.h"
#include "app/form_query.h"
#include "app/form_sqlconsole.h"
#include "app/main_manager.h"
#include "app/message_box.h"
#include "app/query_designer.h"
#include "builder/model/vqb_prompter.h"
#include "builder/ui/vqb_form.h"

namespace {

using namespace quarnel;

constexpr const char* kGroup = "Demo";
constexpr const char* kQuery = "Clienti per città";

QString outDir;
int failures = 0;
bool builderGrabbed = false;

void save(QWidget* window, const char* name) {
    const QString file = outDir + "/" + name;
    if (!window->grab().save(file)) {
        std::cerr << "screenshots: non salvato " << file.toStdString() << '\n';
        ++failures;
        return;
    }
    std::cout << file.toStdString() << '\n';
}

// Runs the event loop until the condition holds (or a generous number of
// rounds has passed); the windows answer through the loop.
bool settle(const std::function<bool()>& done) {
    for (int round = 0; round < 2000 && !done(); ++round) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::sendPostedEvents();
    }
    QApplication::processEvents();
    return done();
}

void selectRow(RecordGrid* grid, int row) {
    grid->setCurrentIndex(grid->model()->index(row, 0));
    settle([] { return true; });
}

int rowOf(CatalogRowSet& rows, const char* field, const std::string& text) {
    return rows.locate(field, Value(text)) ? static_cast<int>(rows.recordIndex()) : -1;
}

void reportMessage(const QString& text) {
    std::cerr << "screenshots: " << text.toStdString() << '\n';
    ++failures;
}

// Nobody is there to close a box: the builder's notice that the tables are
// loaded is dropped, its warnings are failures of the run.
class SilentPrompter : public VqbPrompter {
public:
    void warn(const std::string& text) override { reportMessage(QString::fromStdString(text)); }
    void inform(const std::string&) override {}
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

// Runs inside the builder's modal loop: once the window has loaded the stored
// design (its banner gone), grabs it and cancels.
void grabBuilderWhenLoaded(int roundsLeft = 2000) {
    QTimer::singleShot(0, [roundsLeft] {
        auto* form = qobject_cast<TVQBForm*>(QApplication::activeModalWidget());
        const bool loaded =
            form && form->isVisible() && !form->Timer1->isActive() && form->Panel_timer->isHidden();
        if (!loaded) {
            if (roundsLeft > 0) {
                grabBuilderWhenLoaded(roundsLeft - 1);
            } else {
                reportMessage("il generatore di query non ha caricato il disegno");
                if (form) form->reject();
            }
            return;
        }
        form->resize(900, 560);
        settle([] { return true; });
        save(form, "query-builder.png");
        builderGrabbed = true;
        form->btnCancel->click();
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::cerr << "uso: quarnel-screenshots CARTELLA-DEMO CARTELLA-IMMAGINI\n";
        return 2;
    }
    const std::filesystem::path home = std::filesystem::absolute(argv[1]);
    outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);
    setMessageRecorder({reportMessage, [](const QString& text) {
                            reportMessage(text);
                            return false;
                        }});

    Catalog catalog;
    catalog.openHome(home);
    TFormMainManager main(catalog, home.string());
    TForm_main formMain;
    TForm_sqlconsole console(formMain.data(), home.string());
    DatabaseEditing databaseEditing(catalog);
    ModelEditing modelEditing(catalog);
    TForm_conndb conndb(databaseEditing, formMain.DMaster1, &main);
    TForm_query query(&main);
    TForm_model model(modelEditing, &main);
    main.setForms(&formMain, &console, &conndb, &query, &model);
    QueryDesigner designer(catalog, formMain, console, query, home, &main);
    main.setQueryDesignCommands(designer.commands());
    SilentPrompter silent;
    designer.VQBuilderDialog1().setPrompter(&silent);
    designer.VQBuilderDialog1().loadDelay = 0;

    main.resize(1000, 640);
    main.show();
    settle([] { return true; });
    main.ListaGruppi->setCurrentText(kGroup);
    main.ListaGruppiChange(kGroup);
    settle([] { return true; });
    selectRow(main.JvDBGrid1, rowOf(catalog.qquery(), "query_name", kQuery));
    save(&main, "main-window.png");

    main.Queryinesecuzione1Click();
    if (settle([&console] { return console.isVisible(); })) {
        console.resize(900, 520);
        settle([] { return true; });
        save(&console, "result-console.png");
        console.hide();
    } else {
        std::cerr << "screenshots: la console non si è aperta\n";
        ++failures;
    }

    // "Modifica" -> "Query": the builder opens modally on the query's design.
    selectRow(main.JvDBGrid1, rowOf(catalog.qquery(), "query_name", kQuery));
    grabBuilderWhenLoaded();
    main.Query2Click();
    if (!builderGrabbed) {
        std::cerr << "screenshots: il generatore di query non si è aperto\n";
        ++failures;
    }

    return failures == 0 ? 0 : 1;
}
