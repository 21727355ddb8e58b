// Wiring the builder dialog into the workbench.
#include "app/query_designer.h"

#include <QApplication>
#include <QStringList>

#include "app/form_main.h"
#include "app/form_query.h"
#include "app/form_sqlconsole.h"
#include "app/message_box.h"

namespace quarnel {

// The builder's warnings and notices go to whatever window is active, through showError and
// showInformation, so a test's message recorder also catches them.
void ApplicationPrompter::warn(const std::string& text) {
    showError(QApplication::activeWindow(), QString::fromUtf8(text.c_str()));
}

void ApplicationPrompter::inform(const std::string& text) {
    showInformation(QApplication::activeWindow(), QString::fromUtf8(text.c_str()));
}

QueryDesigner::QueryDesigner(Catalog& catalog, TForm_main& dataForm, TForm_sqlconsole& console,
                             TForm_query& queryDialog, const std::filesystem::path& home,
                             QWidget* parent)
    : dataForm_(dataForm),
      console_(console),
      queryDialog_(queryDialog),
      dialog_(parent),
      roundTrip_(catalog, dataForm.data(), home) {
    // The dialog gets the application's buttons, its design file from the round trip, and this
    // object's prompter and engine. All of them are members that live as long as the dialog.
    dialog_.ShowButtons = TVQBbuttons::application();
    dialog_.StructureFile = roundTrip_.structureFile().string();
    dialog_.setPrompter(&prompter_);
    dialog_.setVQBEngine(&engine_);
    // The builder's test run of a query goes to showResult, which shows the rows in the console.
    dialog_.showResult = [this](const std::string& sql, const std::vector<Parameter>& parameters) {
        showResult(sql, parameters);
    };
    // The round trip starts the builder through runBuilder, which fills the SQL lines only when
    // the user confirms the dialog.
    roundTrip_.setDesignRun([this](std::vector<std::string>& lines) { return runBuilder(lines); });
    // For a hand-written query without a design, the user is asked whether to start a design from
    // its tables. Yes returns true and No returns false.
    roundTrip_.setDesignOffer([](const std::vector<std::string>& tables) {
        QStringList names;
        for (const std::string& table : tables) names << QString::fromStdString(table);
        return askConfirmation(QApplication::activeWindow(),
                               "La query è scritta a mano e non ha un disegno.\n\nIniziare un "
                               "disegno con le sue tabelle (" +
                                   names.join(", ") +
                                   ")? Con \"No\" il costruttore si apre vuoto.\n\nSe il "
                                   "disegno viene confermato, il suo testo SQL sostituisce "
                                   "quello scritto a mano.");
    });
}

bool QueryDesigner::runBuilder(std::vector<std::string>& resultSql) {
    // A run of the main window may have replaced the shared connection.
    engine_.setConnection(&dataForm_.ADOConnection1());
    // A cancelled builder returns false and leaves resultSql unchanged.
    if (!dialog_.Execute()) return false;
    resultSql = dialog_.ResultSql;
    return true;
}

void QueryDesigner::showResult(const std::string& sql, const std::vector<Parameter>& parameters) {
    SharedConnection& data = dataForm_.data();
    // Designing without connecting leaves the connection to be opened here.
    if (!data.ADOConnection1().isOpen()) data.ADOConnection1().open();
    // The query opens on the shared connection with the given parameters, then the console shows
    // its result modally.
    data.openQuery(sql, parameters);
    console_.showResult();
    console_.ShowModal();
}

QueryDesignCommands QueryDesigner::commands() {
    QueryDesignCommands commands;
    // The lambdas capture this, so this object must outlive any use of the returned commands.
    // Adding a query and editing its text first prepare the round trip, then open the query dialog
    // on it.
    commands.addQuery = [this] {
        roundTrip_.beginNewQuery();
        queryDialog_.editRow(roundTrip_);
    };
    commands.designQuery = [this] { roundTrip_.designCurrentQuery(); };
    commands.designDisconnected = [this] { roundTrip_.designWithoutConnecting(); };
    commands.editText = [this] {
        roundTrip_.beginTextEdit();
        queryDialog_.editRow(roundTrip_);
    };
    return commands;
}

}  // namespace quarnel
