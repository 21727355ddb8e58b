// quarnel-screenshots HOME OUTDIR: opens the program's real windows on a demo
// home and saves what they show as PNG files for the README: the main window
// on the group "Demo" and the result console of a saved query. Meant for the
// offscreen platform.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <filesystem>
#include <functional>
#include <iostream>

#include "app/form_conndb.h"
#include "app/form_main.h"
#include "app/form_model.h"
#include "app/form_sqlconsole.h"
#include "app/main_manager.h"

namespace {

using namespace quarnel;

constexpr const char* kGroup = "Demo";
constexpr const char* kQuery = "Clienti per città";

QString outDir;
int failures = 0;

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

    Catalog catalog;
    catalog.openHome(home);
    TFormMainManager main(catalog, home.string());
    TForm_main formMain;
    TForm_sqlconsole console(formMain.data(), home.string());
    DatabaseEditing databaseEditing(catalog);
    ModelEditing modelEditing(catalog);
    TForm_conndb conndb(databaseEditing, formMain.DMaster1, &main);
    TForm_model model(modelEditing, &main);
    main.setForms(&formMain, &console, &conndb, nullptr, &model);  // no query dialog here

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

    return failures == 0 ? 0 : 1;
}
