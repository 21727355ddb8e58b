// Finding and printing a saved query by names.
#include "workbench/print_service.h"

#include "core/error.h"
#include "core/home_folders.h"
#include "data/sql_parameters.h"
#include "workbench/printing.h"
#include "workbench/report_component.h"
#include "workbench/saved_query.h"
#include "workbench/shared_connection.h"

namespace quarnel {

PrintTarget findPrintTarget(Catalog& catalog, const std::string& group, const std::string& database,
                            const std::string& query, const std::string& model) {
    const SavedQuery saved = findSavedQuery(catalog, group, database, query);
    // The models are opened after the query is found, because they belong to the current query.
    catalog.openModelsOfCurrentQuery();
    CatalogRowSet& models = catalog.qmodel();
    // A named model must be found, or locateOrFail throws; with no name the cursor goes to the
    // first model.
    if (!model.empty())
        locateOrFail(models, "model_name", model, "Modello di stampa");
    else
        models.first();
    PrintTarget target;
    target.connection = saved.connection;
    target.sql = saved.sql;
    // With no print model the engine reports the empty template name itself.
    target.modelName = models.text("model_name");
    target.templateFile = models.text("model_filename");
    return target;
}

std::string printTarget(const PrintTarget& target, const std::vector<Parameter>& parameters,
                        const std::filesystem::path& home, const FormatSettings& settings,
                        bool show, const PrintProgress& progress) {
    // Every name the SQL declares needs a given parameter; the check runs before executeRun, so a
    // missing value fails before anything is executed.
    for (const std::string& name : sqlParameterNames(target.sql)) {
        bool given = false;
        for (const Parameter& parameter : parameters)
            given = given || sqlParameterIndex({parameter.name}, name) == 0;
        if (!given) throw Error("Manca il valore del parametro :" + name);
    }
    RunResult run = executeRun({target.connection, target.sql, parameters});
    TRwRTF report;
    configureReport(report);
    report.setFormatSettings(settings);
    // The trailing slash is added because the folder goes into printWithTemplate as a string
    // prefix; the output name then starts with the model name and an underscore.
    const std::string folder = tempFolder(home).string() + "/";
    return printWithTemplate(report, target.templateFile, folder, target.modelName + "_",
                             *run.dataset, show, progress);
}

}  // namespace quarnel
