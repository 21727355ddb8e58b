// The program's start sequence.
#include "app/desktop_program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/connection_dialog.h"
#include "app/form_conndb.h"
#include "app/form_main.h"
#include "app/form_model.h"
#include "app/form_query.h"
#include "app/form_sqlconsole.h"
#include "app/form_stubs.h"
#include "app/main_manager.h"
#include "app/message_box.h"
#include "app/query_designer.h"
#include "core/locale_environment.h"
#include "data/catalog/program_home.h"
#include "update/ui/check_update_window.h"

namespace quarnel {

namespace {

// An Italian program: where the environment names no locale, numbers, dates
// and money follow it-IT rather than C's dollars.
void chooseItalianWithoutLocale() {
    if (environmentNamesLocale()) return;
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY"})
        unsetenv(variable);
    setenv("LANG", "it_IT.UTF-8", 1);
}

}  // namespace

int runDesktopProgram(const DesktopOptions& options, int argc, char** argv) {
    chooseItalianWithoutLocale();
    QApplication application(argc, argv);
    // Qt's own dialogs (files, folders, colours) speak Italian as the rest.
    QTranslator qtTexts;
    if (qtTexts.load("qtbase_it", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setApplicationDisplayName(kApplicationTitle);

    std::string home;
    Catalog catalog;
    try {
        home = programHome(options.home).string();
        catalog.open(home, options.catalog);
        if (!catalog.importMessage().empty())
            showInformation(nullptr, QString::fromUtf8(catalog.importMessage().c_str()));
    } catch (const std::exception& e) {
        // The window still opens, with empty lists.
        showError(nullptr, QString::fromUtf8(e.what()));
    }

    TFormMainManager main(catalog, home);
    TForm_main formMain;
    TForm_sqlconsole console(formMain.data(), home);
    TForm_FileVersion version(main, argc > 0 ? argv[0] : "");
    // The check answers through the event loop: the main window never waits for it.
    CheckUpdateWindow updateChecker(options.updateUrl);
    main.checkUpdates = [&updateChecker] { updateChecker.checkAskedByUser(); };
    Tform_checkupdate_interno checkUpdate([&updateChecker] { updateChecker.btn_UpdateClick(); });
    DatabaseEditing databaseEditing(catalog);
    ModelEditing modelEditing(catalog);
    TForm_conndb conndb(databaseEditing, formMain.DMaster1, &main);
    TForm_query query(&main);
    TForm_model model(modelEditing, &main);
    ConnectionDialogPrompt prompt(&conndb);
    formMain.DMaster1.setPrompt(&prompt);
    main.setForms(&formMain, &console, &conndb, &query, &model);
    QueryDesigner designer(catalog, formMain, console, query, home, &main);
    main.setQueryDesignCommands(designer.commands());

    main.showMaximized();
    return application.exec();
}

}  // namespace quarnel
