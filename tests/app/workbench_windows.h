// The workbench's windows over one program home, created and wired in the
// program's order, for the Qt tests of the workbench.
#pragma once

#include <QCoreApplication>
#include <filesystem>
#include <memory>

#include "app/form_conndb.h"
#include "app/form_main.h"
#include "app/form_model.h"
#include "app/form_query.h"
#include "app/form_sqlconsole.h"
#include "app/form_stubs.h"
#include "app/main_manager.h"

namespace quarnel {

// The eight windows over one home, created in the program's order.
struct Workbench {
    explicit Workbench(const std::filesystem::path& home) {
        catalog.openHome(home);
        main = std::make_unique<TFormMainManager>(catalog, home.string());
        console = std::make_unique<TForm_sqlconsole>(formMain.data(), home.string());
        version = std::make_unique<TForm_FileVersion>(*main, "quarnel");
        conndb = std::make_unique<TForm_conndb>(databaseEditing, formMain.DMaster1, main.get());
        query = std::make_unique<TForm_query>(main.get());
        model = std::make_unique<TForm_model>(modelEditing, main.get());
        main->setForms(&formMain, console.get(), conndb.get(), query.get(), model.get());
    }

    // Lets a run finish and its outcome reach the windows.
    void finishRun() {
        main->loader().waitForWorkers();
        QCoreApplication::processEvents();
    }

    Catalog catalog;
    TForm_main formMain;
    DatabaseEditing databaseEditing{catalog};
    ModelEditing modelEditing{catalog};
    std::unique_ptr<TFormMainManager> main;
    std::unique_ptr<TForm_sqlconsole> console;
    std::unique_ptr<TForm_FileVersion> version;
    std::unique_ptr<TForm_conndb> conndb;
    std::unique_ptr<TForm_query> query;
    std::unique_ptr<TForm_model> model;
};

}  // namespace quarnel
