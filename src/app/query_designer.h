// The application's query builder: the engine on the shared connection, the
// builder dialog as the application sets it up (open, save and run buttons,
// the design file in the program's temp folder, the result console for test
// runs), the round trip of query rows, and the main window's three commands.
#pragma once

#include <filesystem>
#include <memory>

#include "app/main_manager.h"
#include "builder/ado/vqb_engine_ado.h"
#include "builder/ui/builder_prompter.h"
#include "builder/ui/vq_builder_dialog.h"
#include "workbench/query_round_trip.h"

namespace quarnel {

class TForm_main;
class TForm_query;
class TForm_sqlconsole;

// The builder's messages in the program's own boxes.
class ApplicationPrompter : public MessageBoxPrompter {
public:
    using MessageBoxPrompter::MessageBoxPrompter;
    void warn(const std::string& text) override;
    void inform(const std::string& text) override;
};

class QueryDesigner {
public:
    QueryDesigner(Catalog& catalog, TForm_main& dataForm, TForm_sqlconsole& console,
                  TForm_query& queryDialog, const std::filesystem::path& home,
                  QWidget* parent = nullptr);

    // Query1Click, Query2Click and MenuItem4Click.
    QueryDesignCommands commands();

    TVQBEngineADO& VQBEngine1() { return engine_; }
    TVQBuilderDialog& VQBuilderDialog1() { return dialog_; }
    QueryRoundTrip& roundTrip() { return roundTrip_; }

private:
    bool runBuilder(std::vector<std::string>& resultSql);
    void showResult(const std::string& sql, const std::vector<Parameter>& parameters);

    TForm_main& dataForm_;
    TForm_sqlconsole& console_;
    TForm_query& queryDialog_;
    ApplicationPrompter prompter_;
    TVQBEngineADO engine_;
    TVQBuilderDialog dialog_;
    QueryRoundTrip roundTrip_;
};

}  // namespace quarnel
