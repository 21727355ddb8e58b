// The main window's layout and commands.
#include "app/main_manager.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/form_conndb.h"
#include "app/form_main.h"
#include "app/form_model.h"
#include "app/form_query.h"
#include "app/form_sqlconsole.h"
#include "app/message_box.h"
#include "app/parameter_dialog.h"
#include "app/query_progress.h"
#include "app/side_bar_menu.h"
#include "app/sql_editor.h"
#include "core/home_folders.h"
#include "workbench/printing.h"
#include "workbench/web_pages.h"

namespace quarnel {

namespace {

// Texts for the column chooser shared by both catalogue lists.
ColumnChooserTexts listChooserTexts() {
    return {"Visualizza colonne", "[Usa nomi reali dei campi]", "&OK",
            "Almeno una colonna deve essere visibile!"};
}

// A picture that acts on a click.
class ClickablePicture : public QLabel {
public:
    ClickablePicture(std::function<void()> onClick, QWidget* parent)
        : QLabel(parent), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts only on a left-button release. Other buttons do nothing.
        if (event->button() == Qt::LeftButton) onClick_();
    }

private:
    std::function<void()> onClick_;
};

// Builds a flat toolbar button: text under a standard icon, a fixed 89 by 58 size, raised only
// under the mouse.
QToolButton* commandButton(const QString& text, QStyle::StandardPixmap glyph, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(89, 58);
    button->setAutoRaise(true);
    // Hot-track colour 33023 (orange).
    button->setStyleSheet("QToolButton:hover { color: rgb(255, 128, 0); }");
    return button;
}

}  // namespace

TFormMainManager::TFormMainManager(Catalog& catalog, const std::string& home, QWidget* parent)
    : QMainWindow(parent),
      catalog_(catalog),
      home_(home),
      browser_(catalog),
      databaseEditing_(catalog),
      modelEditing_(catalog) {
    setWindowTitle("Quarnel");
    setFont(QFont("Tahoma"));
    resize(996, 728);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    configureReport(RwRTF1);
    // The menus, toolbar and lists are built before the group box is used below, since
    // showGroupBox reads and fills ListaGruppi.
    buildMenus();
    buildToolbar();
    buildLists();
    // Calling statusBar creates the status bar, so the window has one from the start.
    statusBar();

    connect(&loader_, &QueryLoader::finished, this, &TFormMainManager::runFinished);
    connect(&loader_, &QueryLoader::failed, this, &TFormMainManager::runFailed);

    // Set-up: the catalogue is already open (its failure was shown by the
    // starter); the group box starts on the prompt text.
    browser_.setGroupText(kInitialGroupText);
    // The prompt text is applied as a group only when the catalogue opened. Either way, the box
    // shows the browser's state.
    if (catalog_.isOpen()) command([this] { browser_.applyGroup(kInitialGroupText); });
    showGroupBox();
}

TFormMainManager::~TFormMainManager() = default;

// Stores the windows and wires them. Every command that opens one of these forms uses these
// pointers, so this must be called first.
void TFormMainManager::setForms(TForm_main* formMain, TForm_sqlconsole* console,
                                TForm_conndb* conndb, TForm_query* query, TForm_model* model) {
    formMain_ = formMain;
    console_ = console;
    conndb_ = conndb;
    query_ = query;
    model_ = model;
    // Storing a database re-enables the list disabled by listadbDblClick, tells the browser, then
    // redraws the group box, whose items may have changed.
    connect(conndb_, &TForm_conndb::stored, this, [this] {
        listadb->setEnabled(true);
        command([this] { browser_.databaseStored(); });
        showGroupBox();
    });
    // Closing without storing re-enables the list and the toolbar and reloads the lists from the
    // catalogue.
    connect(conndb_, &TForm_conndb::closedWithoutStoring, this, [this] {
        listadb->setEnabled(true);
        toolbarPanel->setEnabled(true);
        refreshLists();
    });
    connect(model_, &TForm_model::stored, this, [this] { toolbarPanel->setEnabled(true); });
    query_->runSql = [this](const QString& sql) { runTypedSql(sql); };
    // While the query window is open, the picked statement replaces its text. Otherwise a new
    // query starts with it, unless another modal window is up.
    console_->historyPicked = [this](const QString& sql) {
        if (query_->isVisible()) {
            query_->DBMemo2->replaceText(sql);
            return;
        }
        // From a console of the main window: a new query of the current
        // database starts with the statement. Over the builder's test run
        // the list only shows what ran.
        if (QApplication::activeModalWidget() != nullptr) return;
        query_->setStartingText(sql);
        Query1Click();
    };
}

void TFormMainManager::command(const std::function<void()>& action) {
    // The lists are reloaded even when the action fails, so they show the catalogue's state after
    // a partial change.
    guarded(this, action);
    refreshLists();
}

void TFormMainManager::buildMenus() {
    auto* file = new SideBarMenu("&File", this);
    file->addAction("Nuovo gruppo", this, [this] { Nuovogruppo1Click(); });
    file->addSeparator();
    // The action has no handler and choosing it does nothing.
    file->addAction("&Chiudi");  // nothing bound: the window's frame closes the program
    auto* help = new SideBarMenu("?", this);
    help->addAction("Informazioni", this, [this] { InformazioniClick(); });
    help->addAction("Supporto", this, [this] { SupportoClick(); });
    help->addSeparator();
    help->addAction("&Controlla aggiornamenti adesso", this, [this] {
        // Does nothing when no check was set. A failing check goes through guarded.
        if (checkUpdates) guarded(this, checkUpdates);
    });
    menuBar()->addMenu(file);
    menuBar()->addMenu(help);
}

void TFormMainManager::buildToolbar() {
    toolbarPanel = new QFrame(this);
    toolbarPanel->setFixedHeight(65);
    toolbarPanel->setFrameShape(QFrame::Panel);
    toolbarPanel->setFrameShadow(QFrame::Sunken);
    auto* row = new QHBoxLayout(toolbarPanel);
    row->setContentsMargins(4, 2, 4, 2);

    auto* groups = new QVBoxLayout;
    groups->addWidget(new QLabel("Lista gruppi", toolbarPanel));
    ListaGruppi = new QComboBox(toolbarPanel);
    // The box is editable: typed text goes through ListaGruppiChange as a group name, and inserted
    // entries are kept in alphabetical order.
    ListaGruppi->setEditable(true);
    ListaGruppi->setInsertPolicy(QComboBox::InsertAlphabetically);
    ListaGruppi->setFixedWidth(185);
    ListaGruppi->lineEdit()->setPlaceholderText("Seleziona gruppo query");
    groups->addWidget(ListaGruppi);
    row->addLayout(groups);
    connect(ListaGruppi, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // settingGroup_ is true only inside showGroupBox, so its own edits of the box are not
        // taken as a new group.
        if (!settingGroup_) ListaGruppiChange(text);
    });

    btnAggiungi = commandButton("&Aggiungi", QStyle::SP_FileDialogNewFolder, toolbarPanel);
    btnRimuovi = commandButton("Rimuovi", QStyle::SP_TrashIcon, toolbarPanel);
    btnModifica = commandButton("&Modifica", QStyle::SP_FileDialogDetailedView, toolbarPanel);
    btnAttiva = commandButton("Attiva", QStyle::SP_DialogApplyButton, toolbarPanel);
    btnDisattiva = commandButton("Disattiva", QStyle::SP_DialogCancelButton, toolbarPanel);
    btnEsegui = commandButton("&Esegui", QStyle::SP_MediaPlay, toolbarPanel);

    auto dropDown = [](QToolButton* button) {
        auto* menu = new QMenu(button);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        // The menu held the mouse, so the button never heard it leave and
        // would stay lit behind whatever window the command opens.
        connect(menu, &QMenu::aboutToHide, button, [button] {
            // If the cursor is still over the button, its hover state is right and is left as it
            // is.
            if (button->rect().contains(button->mapFromGlobal(QCursor::pos()))) return;
            // Clears the under-mouse flag and repaints, so the button drops its hot-track colour.
            button->setAttribute(Qt::WA_UnderMouse, false);
            button->update();
        });
        return menu;
    };
    QMenu* add = dropDown(btnAggiungi);
    add->addAction("&Database", this, [this] { Connessione1Click(); });
    add->addAction("&Query", this, [this] { Query1Click(); });
    add->addAction("&Modello di stampa", this, [this] { Modellodistampa1Click(); });
    QMenu* remove = dropDown(btnRimuovi);
    remove->addAction("&Database", this, [this] { RimuoviDatabaseClick(); });
    remove->addAction("&Query", this, [this] { RimuoviQueryClick(); });
    remove->addAction("&Modello di stampa", this, [this] { RimuoviModelloClick(); });
    QMenu* edit = dropDown(btnModifica);
    edit->addAction("&Database", this, [this] { listadbDblClick(); });
    edit->addAction("Query", this, [this] { Query2Click(); });
    edit->addAction("&Query in disegno", this, [this] { MenuItem4Click(); });
    edit->addAction("Testo &SQL della query", this, [this] { editQueryTextClick(); });
    edit->addAction("&Modello stampa", this, [this] { Modellodistampa3Click(); });
    QMenu* run = dropDown(btnEsegui);
    run->addAction("&Query", this, [this] { Queryinesecuzione1Click(); });
    run->addAction("Stampa dati", this, [this] { Queryconmodello1Click(); });
    connect(btnAttiva, &QToolButton::clicked, this, [this] { AttivaClick(); });
    connect(btnDisattiva, &QToolButton::clicked, this, [this] { DisattivaClick(); });

    for (QToolButton* button :
         {btnAggiungi, btnRimuovi, btnModifica, btnAttiva, btnDisattiva, btnEsegui})
        row->addWidget(button);
    row->addStretch();
    // Both pictures open the same information page.
    logo = new ClickablePicture([this] { InformazioniClick(); }, toolbarPanel);
    logo->setText("<b><i>Quarnel</i></b>");
    donation = new ClickablePicture([this] { InformazioniClick(); }, toolbarPanel);
    donation->setPixmap(style()->standardIcon(QStyle::SP_DialogHelpButton).pixmap(24, 24));
    donation->setToolTip("Supporta questo software con una donazione");
    row->addWidget(logo);
    row->addWidget(donation);
}

void TFormMainManager::buildLists() {
    databasesModel = new CatalogTableModel(catalog_.qfiles(),
                                           {{"Gruppo", "query_list_name", 0},
                                            {"Nome connessione", "query_name", 329},
                                            {"attivo", "attivo", 53}},
                                           this);
    queriesModel =
        new CatalogTableModel(catalog_.qquery(), {{"Nome query", "query_name", 511}}, this);
    listadb = new RecordGrid(listChooserTexts(), this);
    JvDBGrid1 = new RecordGrid(listChooserTexts(), this);
    listadb->setModel(databasesModel);
    JvDBGrid1->setModel(queriesModel);
    // Both lists are read-only, select one whole row at a time, stretch their columns to the width
    // and ask for their own context menus.
    for (RecordGrid* grid : {listadb, JvDBGrid1}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    listadb->setFieldNames({"query_list_name", "query_name", "attivo"});
    JvDBGrid1->setFieldNames({"query_name"});
    listadb->setMinimumWidth(200);
    listadb->resize(465, listadb->height());

    listadbMenu = new QMenu(this);
    listadbMenu->addAction("&Aggiungi  database", this, [this] { Connessione1Click(); });
    listadbMenu->addAction("&Modifica database", this, [this] { listadbDblClick(); });
    listadbMenu->addSeparator();
    listadbMenu->addAction("&Rimuovi database", this, [this] { RimuoviDatabaseClick(); });
    queriesMenu = new QMenu(this);
    queriesMenu->addAction("&Aggiungi query per il database corrente", this,
                           [this] { Query1Click(); });
    queriesMenu->addAction("&Modifica query per il database corrente", this,
                           [this] { Query2Click(); });
    queriesMenu->addAction("Modifica il &testo SQL", this, [this] { editQueryTextClick(); });
    queriesMenu->addSeparator();
    queriesMenu->addAction("&Rimuovi query dal database corrente", this,
                           [this] { RimuoviQueryClick(); });
    queriesMenu->addSeparator();
    queriesMenu->addAction("&Esegui questa query", this, [this] { Queryinesecuzione1Click(); });
    connect(listadb, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { listadbMenu->popup(listadb->viewport()->mapToGlobal(at)); });
    connect(JvDBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        queriesMenu->popup(JvDBGrid1->viewport()->mapToGlobal(at));
    });

    connect(listadb, &QAbstractItemView::doubleClicked, this, [this] { listadbDblClick(); });
    connect(JvDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Query2Click(); });
    connect(listadb->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Returns when the catalogue cursor is already on that row, as when refreshLists
                // sets the selection. This avoids a second move.
                if (!current.isValid() || current.row() == catalog_.qfiles().recordIndex()) return;
                guarded(this, [&] { catalog_.qfiles().moveTo(current.row()); });
                // Reloads the query list after the database cursor moved.
                refreshQueries();
            });
    connect(JvDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid() || current.row() == catalog_.qquery().recordIndex()) return;
                guarded(this, [&] { catalog_.qquery().moveTo(current.row()); });
            });
    // The clicked section is used as an index into the model's column list, so the header's order
    // must match that list.
    connect(listadb->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        command([&] {
            browser_.sortDatabases(
                databasesModel->columns()[static_cast<std::size_t>(section)].field);
        });
    });
    connect(JvDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        command([&] {
            browser_.sortQueries(queriesModel->columns()[static_cast<std::size_t>(section)].field);
        });
    });
    // Ctrl+Delete has asked already.
    connect(listadb, &RecordGrid::deleteConfirmed, this,
            [this] { command([this] { browser_.removeDatabase(); }); });
    connect(JvDBGrid1, &RecordGrid::deleteConfirmed, this,
            [this] { command([this] { browser_.removeQuery(); }); });

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(listadb);
    splitter->addWidget(JvDBGrid1);
    // Splits the 996-pixel width into 465 for databases and 531 for queries.
    splitter->setSizes({465, 996 - 465});
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbarPanel);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);
}

void TFormMainManager::showGroupBox() {
    settingGroup_ = true;
    const QString text = QString::fromStdString(browser_.groupText());
    QStringList items;
    for (const std::string& name : browser_.groupItems()) items << QString::fromStdString(name);
    QStringList current;
    for (int i = 0; i < ListaGruppi->count(); ++i) current << ListaGruppi->itemText(i);
    // Items are replaced only when they differ, so the list is not cleared on every call.
    if (current != items) {
        ListaGruppi->clear();
        ListaGruppi->addItems(items);
    }
    // The edit text is set only when it differs, so the cursor is not disturbed while the user
    // types.
    if (ListaGruppi->currentText() != text) ListaGruppi->setEditText(text);
    settingGroup_ = false;
    QPalette colors = ListaGruppi->palette();
    // The box's background tells a known group from an unknown one. It is set on both the box and
    // its line edit.
    colors.setColor(QPalette::Base, browser_.groupKnown() ? kKnownGroupColor : kUnknownGroupColor);
    ListaGruppi->setPalette(colors);
    ListaGruppi->lineEdit()->setPalette(colors);
}

void TFormMainManager::refreshQueries() {
    queriesModel->reload();
    // Signals are blocked, so setting the current row does not move the catalogue cursor back. A
    // negative record index leaves no current row.
    const QSignalBlocker block(JvDBGrid1->selectionModel());
    const auto row = static_cast<int>(catalog_.qquery().recordIndex());
    JvDBGrid1->setCurrentIndex(row >= 0 ? queriesModel->index(row, 0) : QModelIndex());
}

void TFormMainManager::refreshLists() {
    databasesModel->reload();
    {
        const QSignalBlocker block(listadb->selectionModel());
        const auto row = static_cast<int>(catalog_.qfiles().recordIndex());
        listadb->setCurrentIndex(row >= 0 ? databasesModel->index(row, 0) : QModelIndex());
    }
    refreshQueries();
}

void TFormMainManager::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first showing loads the group list. Later showings do nothing extra.
    if (!firstShow_) return;
    firstShow_ = false;
    btn_caricalistaClick();
}

void TFormMainManager::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // Closing the main window quits the program, along with a console still open beside it.
    QCoreApplication::quit();
}

void TFormMainManager::ListaGruppiChange(const QString& text) {
    command([&] { browser_.applyGroup(text.toStdString()); });
    showGroupBox();
}

void TFormMainManager::btn_caricalistaClick() {
    // The box's text becomes the group text before the groups are filled, so a group typed before
    // the first showing is kept.
    browser_.setGroupText(ListaGruppi->currentText().toStdString());
    command([this] { browser_.fillGroups(); });
    showGroupBox();
}

void TFormMainManager::Nuovogruppo1Click() {
    command([this] { browser_.newGroup(); });
    showGroupBox();
}

void TFormMainManager::InformazioniClick() {
    guarded(this, [] { openWebPage(informationPageUrl()); });
}

void TFormMainManager::SupportoClick() {
    guarded(this, [] { openWebPage(supportPageUrl()); });
}

void TFormMainManager::Connessione1Click() {
    // The new row takes the browser's group. If beginNew fails, the dialog is not opened.
    if (!guarded(this, [this] { databaseEditing_.beginNew(browser_.groupText()); })) return;
    refreshLists();
    // The dialog gets a function rather than a value, so it reads the box's text when it needs it.
    conndb_->editRow([this] { return ListaGruppi->currentText().toStdString(); });
}

void TFormMainManager::listadbDblClick() {
    // The list stays disabled for the edit. The stored and closedWithoutStoring handlers enable it
    // again.
    listadb->setEnabled(false);
    if (!guarded(this, [this] { databaseEditing_.beginEdit(); })) return;
    refreshLists();
    conndb_->editRow([this] { return ListaGruppi->currentText().toStdString(); });
}

void TFormMainManager::Query1Click() {
    // Without a builder, adding only shows a notice. The query list and the toolbar are enabled
    // again either way.
    if (design_.addQuery)
        command(design_.addQuery);
    else
        showInformation(this, "Il costruttore di query non è disponibile in questa versione.");
    JvDBGrid1->setEnabled(true);
    toolbarPanel->setEnabled(true);
}

void TFormMainManager::Query2Click() {
    if (design_.designQuery)
        command(design_.designQuery);
    else
        showInformation(this, "Il costruttore di query non è disponibile in questa versione.");
}

void TFormMainManager::MenuItem4Click() {
    if (design_.designDisconnected)
        command(design_.designDisconnected);
    else
        showInformation(this, "Il costruttore di query non è disponibile in questa versione.");
}

void TFormMainManager::editQueryTextClick() {
    // When no text editor is set, nothing happens, but the list and the toolbar are still enabled.
    if (design_.editText) command(design_.editText);
    JvDBGrid1->setEnabled(true);
    toolbarPanel->setEnabled(true);
}

void TFormMainManager::Modellodistampa1Click() {
    // If beginNew fails, the dialog is not shown. editRow is modal, so the controls are enabled
    // again only after it closes.
    if (!guarded(this, [this] { modelEditing_.beginNew(); })) return;
    model_->editRow();
    JvDBGrid1->setEnabled(true);
    toolbarPanel->setEnabled(true);
}

void TFormMainManager::Modellodistampa3Click() {
    if (!guarded(this, [this] { modelEditing_.beginEdit(); })) return;
    model_->editRow();
    JvDBGrid1->setEnabled(true);
    toolbarPanel->setEnabled(true);
}

// A removal cannot be undone: the user confirms it first.
bool TFormMainManager::confirmRemoval(const CatalogRowSet& rows, const char* field,
                                      const QString& what) {
    // An empty row set asks nothing and returns false, so nothing is removed. Example prompt:
    // Rimuovere la query "X" dal catalogo?
    if (rows.isEmpty()) return false;
    return askConfirmation(this, QString("Rimuovere %1 \"%2\" dal catalogo?")
                                     .arg(what, QString::fromStdString(rows.text(field))));
}

void TFormMainManager::RimuoviDatabaseClick() {
    if (!confirmRemoval(catalog_.qfiles(), "query_name", "il database")) return;
    command([this] { browser_.removeDatabase(); });
}

void TFormMainManager::RimuoviQueryClick() {
    if (!confirmRemoval(catalog_.qquery(), "query_name", "la query")) return;
    command([this] { browser_.removeQuery(); });
}

void TFormMainManager::RimuoviModelloClick() {
    if (!confirmRemoval(catalog_.qmodel(), "model_name", "il modello di stampa")) return;
    command([this] { browser_.removeModel(); });
}

void TFormMainManager::AttivaClick() {
    command([this] { browser_.setActive(true); });
    showGroupBox();
}

void TFormMainManager::DisattivaClick() {
    command([this] { browser_.setActive(false); });
    showGroupBox();
}

void TFormMainManager::ConnectDB() {
    // Connects with the ado_conn text of the database row under the catalogue cursor.
    formMain_->data().ConnectDB(catalog_.qfiles().text("ado_conn"));
}

void TFormMainManager::Queryinesecuzione1Click() {
    startRun(RunPurpose::Show);
}

void TFormMainManager::Queryconmodello1Click() {
    startRun(RunPurpose::Print);
}

void TFormMainManager::runTypedSql(const QString& sql) {
    RunRequest request;
    // Typed SQL runs on the current database row. The context names that database for any error
    // message.
    request.connection = catalog_.qfiles().text("ado_conn");
    request.sql = sql.toStdString();
    runContext_ = QString("Il testo SQL non è stato eseguito sul database \"%1\".")
                      .arg(QString::fromStdString(catalog_.qfiles().text("query_name")));
    startRun(RunPurpose::Editor, std::move(request));
}

void TFormMainManager::startRun(RunPurpose purpose) {
    RunRequest request;
    request.connection = catalog_.qfiles().text("ado_conn");
    // Runs the stored SQL of the current query on the current database. The context names both for
    // any error message.
    request.sql = catalog_.qquery().text("query");
    runContext_ = QString("La query \"%1\" del database \"%2\" non è stata eseguita.")
                      .arg(QString::fromStdString(catalog_.qquery().text("query_name")),
                           QString::fromStdString(catalog_.qfiles().text("query_name")));
    startRun(purpose, std::move(request));
}

void TFormMainManager::startRun(RunPurpose purpose, RunRequest request) {
    // The console reads as the user scrolls; a print needs every row.
    request.inBatches = purpose != RunPurpose::Print;
    // Over the query window when the run comes from it.
    QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    // If the parameter dialog is cancelled, nothing starts and purpose_ keeps its previous value.
    if (!askParameters(over, request.sql, request.parameters)) return;
    // purpose_ is read by runFinished, so it is set only when a run really starts.
    purpose_ = purpose;
    loader_.start(std::move(request));
    // Any earlier progress window is deleted before the new one opens without blocking, so only
    // one is ever shown.
    delete progress_;
    progress_ = new QueryProgress(loader_, over);
    progress_->open();
}

void TFormMainManager::runFinished(quint64) {
    if (progress_ != nullptr) progress_->accept();
    // The result goes to the shared connection first, then the console binds to it, before it is
    // printed or shown.
    formMain_->data().adopt(loader_.takeResult());
    console_->showResult();
    if (purpose_ == RunPurpose::Print) {
        guarded(this, [this] { printCurrentModel(); });
        return;
    }
    if (purpose_ == RunPurpose::Editor) {
        // The query window is modal: the console goes over it, and closing
        // the console goes back to the editor.
        console_->hide();
        console_->ShowModal();
        return;
    }
    // A plain run shows the console without modality and brings it to the front.
    console_->show();
    console_->raise();
}

void TFormMainManager::runFailed(quint64, const QString& message) {
    if (progress_ != nullptr) progress_->accept();
    // The database's own words, often English, come after what was being done.
    QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    // Example: the context line, a blank line, then "Risposta del database: " and the database's
    // message.
    showError(over, runContext_ + "\n\nRisposta del database: " + message);
}

void TFormMainManager::printCurrentModel() {
    const CatalogRowSet& models = catalog_.qmodel();
    // The trailing slash lets the print function append a file name directly.
    const std::string folder = tempFolder(home_).string() + "/";
    // Long prints show how far they are and can be stopped; short ones show nothing.
    QProgressDialog progress(QStringLiteral("Stampa in corso..."), QStringLiteral("Annulla"), 0, 0,
                             this);
    progress.setWindowModality(Qt::WindowModal);
    const PrintProgress report = [&progress](long long records) {
        // Reports every 100th record. Example: 250 records give reports at 100 and 200. Each one
        // updates the label, shows the dialog if hidden and processes events so Annulla can be
        // clicked. It returns false once Annulla was pressed.
        if (records % 100 != 0) return true;
        progress.setLabelText(QStringLiteral("Stampa in corso: %1 record").arg(records));
        if (!progress.isVisible()) progress.show();
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    // The document's name starts with the model name and an underscore. lastDocument_ changes only
    // when the print returns.
    lastDocument_ = printWithTemplate(RwRTF1, models.text("model_filename"), folder,
                                      models.text("model_name") + "_", *formMain_->data().query(),
                                      true, report);
}

}  // namespace quarnel
