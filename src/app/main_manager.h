// The main window: the group box, the databases and queries lists, the
// command buttons with their menus, and the commands that add, edit, remove,
// run and print what the catalogue holds.
#pragma once

#include <QMainWindow>
#include <functional>
#include <string>

#include "app/record_grid.h"
#include "workbench/catalog_browser.h"
#include "workbench/catalog_table_model.h"
#include "workbench/query_loader.h"
#include "workbench/record_editing.h"
#include "workbench/report_component.h"

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace quarnel {

class TForm_main;
class TForm_sqlconsole;
class TForm_conndb;
class TForm_query;
class TForm_model;
class QueryProgress;

// The commands of the query builder, filled by the builder window's code.
struct QueryDesignCommands {
    std::function<void()> addQuery;            // "&Aggiungi" / "&Query"
    std::function<void()> designQuery;         // "&Modifica" / "Query"
    std::function<void()> designDisconnected;  // "&Modifica" / "&Query in disegno"
    std::function<void()> editText;            // "&Modifica" / "Testo &SQL"
};

class TFormMainManager : public QMainWindow {
    Q_OBJECT
public:
    // The group box's colours: a known group and a name no database carries.
    static inline const QColor kKnownGroupColor{255, 255, 255};
    static inline const QColor kUnknownGroupColor{255, 200, 145};  // 9554175

    TFormMainManager(Catalog& catalog, const std::string& home, QWidget* parent = nullptr);
    ~TFormMainManager() override;

    // The windows created after this one.
    void setForms(TForm_main* formMain, TForm_sqlconsole* console, TForm_conndb* conndb,
                  TForm_query* query, TForm_model* model);
    void setQueryDesignCommands(QueryDesignCommands commands) { design_ = std::move(commands); }
    std::function<void()> checkUpdates;

    CatalogBrowser& browser() { return browser_; }
    QueryLoader& loader() { return loader_; }
    QueryProgress* progress() const { return progress_; }
    const std::string& lastDocument() const { return lastDocument_; }

    // Controls.
    QFrame* toolbarPanel;
    QComboBox* ListaGruppi;
    QToolButton* btnAggiungi;
    QToolButton* btnRimuovi;
    QToolButton* btnModifica;
    QToolButton* btnAttiva;
    QToolButton* btnDisattiva;
    QToolButton* btnEsegui;
    QLabel* logo;
    QLabel* donation;
    RecordGrid* listadb;
    RecordGrid* JvDBGrid1;
    CatalogTableModel* databasesModel;
    CatalogTableModel* queriesModel;
    QMenu* listadbMenu;
    QMenu* queriesMenu;
    TRwRTF RwRTF1;

    // Commands.
    void ListaGruppiChange(const QString& text);
    void btn_caricalistaClick();
    void Nuovogruppo1Click();
    void InformazioniClick();
    void SupportoClick();
    void Connessione1Click();      // add a database
    void listadbDblClick();        // edit the current database
    void Query1Click();            // add a query
    void Query2Click();            // design the current query
    void MenuItem4Click();         // design without opening the connection
    void editQueryTextClick();     // the current query's SQL in the editor
    void Modellodistampa1Click();  // add a print model
    void Modellodistampa3Click();  // edit the current print model
    void RimuoviDatabaseClick();
    void RimuoviQueryClick();
    void RimuoviModelloClick();
    void AttivaClick();
    void DisattivaClick();
    void Queryinesecuzione1Click();  // run the current query in the console
    void Queryconmodello1Click();    // "Stampa dati"
    // SQL typed in the query window, run on the current database into the
    // console, shown over that window.
    void runTypedSql(const QString& sql);
    void ConnectDB();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the main window ends the program, whatever else is open.
    void closeEvent(QCloseEvent* event) override;

private:
    enum class RunPurpose { Show, Print, Editor };
    void buildMenus();
    void buildToolbar();
    void buildLists();
    void showGroupBox();
    void refreshLists();
    void refreshQueries();
    void startRun(RunPurpose purpose);
    void startRun(RunPurpose purpose, RunRequest request);
    void runFinished(quint64 token);
    void runFailed(quint64 token, const QString& message);
    void printCurrentModel();
    void command(const std::function<void()>& action);
    bool confirmRemoval(const CatalogRowSet& rows, const char* field, const QString& what);

    Catalog& catalog_;
    std::string home_;
    CatalogBrowser browser_;
    DatabaseEditing databaseEditing_;
    ModelEditing modelEditing_;
    QueryLoader loader_;
    QString runContext_;  // what the running query is, for its error message
    QueryDesignCommands design_;
    TForm_main* formMain_ = nullptr;
    TForm_sqlconsole* console_ = nullptr;
    TForm_conndb* conndb_ = nullptr;
    TForm_query* query_ = nullptr;
    TForm_model* model_ = nullptr;
    QueryProgress* progress_ = nullptr;
    RunPurpose purpose_ = RunPurpose::Show;
    bool firstShow_ = true;
    bool settingGroup_ = false;
    std::string lastDocument_;
};

}  // namespace quarnel
