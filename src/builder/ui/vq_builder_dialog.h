// TVQBuilderDialog: what the application calls to design a query. Execute
// opens a builder window on the engine, shows it modally and, when the user
// accepts, hands back the SQL text of the design in ResultSql.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builder/model/text_case.h"
#include "builder/model/vqb_buttons.h"
#include "data/parameter.h"

class QWidget;

namespace quarnel {

class MessageBoxPrompter;
class TVQBEngine;
class TVQBForm;
class VqbPrompter;

// The test run's result viewer: opens the SQL with its parameter values and
// shows the result modally. The application fills it with its result console;
// a database error is thrown and reported by the window.
using ResultViewer =
    std::function<void(const std::string& sql, const std::vector<Parameter>& parameters)>;

class TVQBuilderDialog {
public:
    explicit TVQBuilderDialog(QWidget* parent = nullptr);
    TVQBuilderDialog(const TVQBuilderDialog&) = delete;
    TVQBuilderDialog& operator=(const TVQBuilderDialog&) = delete;
    virtual ~TVQBuilderDialog();

    // Shows a builder window modally; true only when the user pressed OK.
    // False at once without an engine or while a window is open.
    virtual bool Execute();

    TVQBEngine* VQBEngine() const { return engine_; }
    void setVQBEngine(TVQBEngine* engine);

    // After a successful Execute: the lines of the accepted SQL text.
    StringList ResultSql;
    TVQBbuttons ShowButtons = TVQBbuttons::all();
    // The design file the window loads when it opens and writes on OK.
    std::string StructureFile;
    ResultViewer showResult;
    // Delay between showing the window and loading the design (milliseconds).
    int loadDelay = 500;

    // Where messages go; message boxes unless set.
    void setPrompter(VqbPrompter* prompter);
    VqbPrompter& prompter() const;
    QWidget* parentWidget() const { return parent_; }
    // The window while Execute runs; null otherwise.
    TVQBForm* window() const { return window_; }

private:
    QWidget* parent_;
    TVQBEngine* engine_ = nullptr;
    TVQBForm* window_ = nullptr;
    VqbPrompter* prompter_ = nullptr;
    std::unique_ptr<MessageBoxPrompter> boxes_;
};

}  // namespace quarnel
