// The result console window.
#include "app/form_sqlconsole.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <filesystem>

#include "app/message_box.h"
#include "app/plain_button.h"
#include "core/error.h"
#include "core/home_folders.h"
#include "export/ui/show_export_dialog.h"
#include "workbench/printing.h"

namespace quarnel {

namespace {

// The column chooser's caption, real-name option, button and the message shown when every column
// would be hidden.
ColumnChooserTexts consoleChooserTexts() {
    return {"Visualzza colonne", "[Con il nome reale del campo]", "&OK",
            "Almeno una colonna deve essere visibile"};
}

// Gives every panel button the same fixed size.
QPushButton* panelButton(const QString& text, QWidget* parent) {
    auto* button = plainButton(text, parent);
    button->setFixedSize(129, 25);
    return button;
}

}  // namespace

// data_ is held by reference and handed a closing callback that captures this. The destructor
// clears it, so the connection must outlive the console.
TForm_sqlconsole::TForm_sqlconsole(SharedConnection& data, const std::string& home, QWidget* parent)
    : QDialog(parent), data_(data), home_(home) {
    setWindowTitle("Quarnel - Risultato sele");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setGeometry(192, 107, 688, 448);
    configureReport(RwRTF1);

    JvDBUltimGrid1 = new RecordGrid(consoleChooserTexts(), this);
    model = new ResultTableModel(this);
    JvDBUltimGrid1->setModel(model);
    // A double click, the edit key or any typed key starts editing a cell.
    JvDBUltimGrid1->setEditTriggers(QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
    Panel1 = new QFrame(this);
    Panel1->setFixedHeight(41);
    RxSpeedButton2 = panelButton("Stampa modello", Panel1);
    RxSpeedButton3 = panelButton("Esporta risultato", Panel1);
    RxSpeedButton1 = panelButton("&Chiudi console", Panel1);
    readOnlyLabel = new QLabel(Panel1);
    readOnlyLabel->setStyleSheet("color: grey;");
    // A long reason is cut rather than widening the window; its tip holds it whole.
    readOnlyLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rowCountLabel = new QLabel(Panel1);
    historyBox = new QComboBox(Panel1);
    historyBox->setFixedWidth(180);
    historyBox->setFocusPolicy(Qt::TabFocus);
    historyBox->setPlaceholderText("Query eseguite");
    historyBox->setToolTip("Le query eseguite dall'avvio: sceglierne una la riporta nell'editor");
    // A click on a column title sorts the rows on screen by it.
    JvDBUltimGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    JvDBUltimGrid1->setSortingEnabled(true);

    auto* panel = new QHBoxLayout(Panel1);
    panel->addWidget(RxSpeedButton2);
    panel->addWidget(RxSpeedButton3);
    panel->addWidget(rowCountLabel);
    // The reason label alone takes spare width. The count, the history box and the buttons keep
    // their sizes.
    panel->addWidget(readOnlyLabel, 1);
    panel->addWidget(historyBox);
    panel->addWidget(RxSpeedButton1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(JvDBUltimGrid1);
    layout->addWidget(Panel1);

    // The default picker has no filter or title. Tests replace the function to answer it without a
    // window.
    OpenRTF = [this] { return QFileDialog::getOpenFileName(this); };
    // The program's export settings: Excel, saved to a file. Saved documents
    // go to the user's documents, never among the catalogue's files; documents
    // made to be opened stay in the user's own folder.
    applyApplicationSettings(dxexport);
    // The temporary folder for opened documents is set on each export. The starting folder falls
    // back to the home folder when the documents folder does not exist.
    showExportDialog = [this](TdxDataSetExport& exporter, QWidget* parent) {
        exporter.TempDir = openedDocumentsFolder(home_).string();
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QDir(folder).exists()) folder = QDir::homePath();
        ShowExportDialog(exporter, parent, folder);
    };
    connect(RxSpeedButton2, &QPushButton::clicked, this, &TForm_sqlconsole::RxSpeedButton2Click);
    connect(RxSpeedButton3, &QPushButton::clicked, this, &TForm_sqlconsole::RxSpeedButton3Click);
    connect(RxSpeedButton1, &QPushButton::clicked, this, &TForm_sqlconsole::RxSpeedButton1Click);
    connect(JvDBUltimGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TForm_sqlconsole::currentRowChanged);
    // A failed submission keeps the row in edit state and shows the model's last error.
    connect(JvDBUltimGrid1, &RecordGrid::enterPressed, this, [this] {
        if (!model->submitRow()) refused(model->lastError());
    });
    connect(JvDBUltimGrid1, &RecordGrid::editorSubmitted, this, [this] {
        // Enter in a cell stores the row at once; leaving the row is handled
        // by currentRowChanged.
        if (JvDBUltimGrid1->currentIndex().row() != model->editingRow()) return;
        if (!model->submitRow()) refused(model->lastError());
    });
    connect(JvDBUltimGrid1, &RecordGrid::deleteConfirmed, this, &TForm_sqlconsole::deleteRow);
    connect(model, &ResultTableModel::refused, this, &TForm_sqlconsole::refused);
    connect(model, &ResultTableModel::rowsRemoved, this, &TForm_sqlconsole::showRowCount);
    connect(model, &ResultTableModel::rowsInserted, this, &TForm_sqlconsole::showRowCount);
    connect(model, &ResultTableModel::sortRequested, this, &TForm_sqlconsole::rerunSorted);
    connect(&sortLoader_, &QueryLoader::finished, this, &TForm_sqlconsole::sortedRunFinished);
    // A failed sorted run closes the progress window and adopts nothing, so the grid keeps the
    // result it showed.
    connect(&sortLoader_, &QueryLoader::failed, this, [this](quint64, const QString& message) {
        if (sortProgress_) sortProgress_->accept();
        refused("Il risultato non è stato ordinato.\n\nRisposta del database: " + message);
    });
    // A new connection closes the result the grid reads.
    data_.setResultClosing([this] {
        // The model and the exporter drop their pointers before the result closes, so neither
        // reads a closed dataset.
        model->setDataset(nullptr);
        dxexport.DataSet = nullptr;
    });
    connect(historyBox, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        // Indexes outside the history are ignored. Nothing happens when historyPicked is unset.
        if (index < 0 || index >= history_.statements().size()) return;
        if (historyPicked) historyPicked(history_.statements().at(index));
    });
}

TForm_sqlconsole::~TForm_sqlconsole() {
    // Clears the callback so a later connection change does not call into a destroyed console.
    data_.setResultClosing({});
}

void TForm_sqlconsole::showRowCount() {
    rowCountLabel->setText(runSummary(data_.lastSeconds(), model->rowCount(), model->complete()));
}

void TForm_sqlconsole::showHistory() {
    // Blocks the box's signals while it is rebuilt, so clearing and adding items cannot report a
    // choice.
    const QSignalBlocker quiet(historyBox);
    historyBox->clear();
    for (const QString& statement : history_.statements()) {
        // One line per statement in the list; the whole text as its tip.
        QString line = statement.simplified();
        // Example: a 100-character statement becomes its first 77 characters plus "...", 80 in
        // all, so no line passes 80.
        if (line.size() > 80) line = line.left(77) + "...";
        historyBox->addItem(line);
        historyBox->setItemData(historyBox->count() - 1, statement, Qt::ToolTipRole);
    }
    // No item stays chosen and the placeholder shows. Picking the same statement twice still emits
    // activated.
    historyBox->setCurrentIndex(-1);
}

// The order is kept for sortedRunFinished, which redraws the header from it. A previous progress
// window is deleted before the new one opens without blocking.
void TForm_sqlconsole::rerunSorted(int column, Qt::SortOrder order) {
    sortOrder_ = {column, order == Qt::DescendingOrder};
    sortLoader_.start(data_.sortedRequest(sortOrder_));
    delete sortProgress_;
    sortProgress_ = new QueryProgress(sortLoader_, this);
    sortProgress_->open();
}

void TForm_sqlconsole::sortedRunFinished() {
    if (sortProgress_) sortProgress_->accept();
    // showResult resets the sort indicator to none, so the indicator is set again afterwards, with
    // header signals blocked.
    data_.adopt(sortLoader_.takeResult());
    showResult();
    // The header only shows the order: it must not ask for it again.
    const QSignalBlocker quiet(JvDBUltimGrid1->horizontalHeader());
    JvDBUltimGrid1->horizontalHeader()->setSortIndicator(
        sortOrder_.column, sortOrder_.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    JvDBUltimGrid1->horizontalHeader()->viewport()->update();
}

bool TForm_sqlconsole::readWholeResult() {
    // True only when every row was read. A failed fetch and a fetch that stops short both show a
    // message and return false.
    if (!model->fetchAll()) {
        refused(model->lastError());
        return false;
    }
    if (model->complete()) return true;
    // Half a result must not pass for the whole one.
    refused("La lettura del risultato si è interrotta: eseguire di nuovo la query.");
    return false;
}

void TForm_sqlconsole::showResult() {
    // The steps run in order: bind the model, record the statement in the history, give the
    // exporter the dataset, then reshow every column, since the chooser may have hidden some for
    // an earlier result.
    model->setDataset(data_.query(), &data_.result());
    model->setTotalFormats(data_.totals());
    history_.add(QString::fromStdString(data_.lastSql()));
    showHistory();
    dxexport.DataSet = data_.query();
    QStringList names;
    for (int column = 0; column < model->columnCount(); ++column) {
        names << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        JvDBUltimGrid1->setColumnHidden(column, false);
    }
    JvDBUltimGrid1->setFieldNames(names);
    // A fresh result carries no order, so the header shows none.
    JvDBUltimGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    showRowCount();
    // A new result starts at its first row and column, whatever the last showed.
    JvDBUltimGrid1->scrollToTop();
    JvDBUltimGrid1->horizontalScrollBar()->setValue(0);
    // An empty result leaves no current cell.
    if (model->rowCount() > 0) JvDBUltimGrid1->setCurrentIndex(model->index(0, 0));
    // An empty reason leaves both the label and its tip empty.
    const QString reason = model->readOnlyReason();
    readOnlyLabel->setText(reason);
    readOnlyLabel->setToolTip(reason);
}

int TForm_sqlconsole::ShowModal() {
    // Throws Error when already visible, so callers hide the console first, as runFinished does.
    if (isVisible()) throw Error("Cannot make a visible window modal");
    return exec();
}

void TForm_sqlconsole::showEvent(QShowEvent* event) {
    // Every export asks for its target anew.
    dxexport.FileName.clear();
    QDialog::showEvent(event);
}

void TForm_sqlconsole::currentRowChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Acts only when the cursor leaves the edited row. Example: with row 3 in edit, moving from 3
    // to 5 submits row 3. Moving within row 3, or between other rows, does nothing.
    const int editing = model->editingRow();
    if (editing < 0 || current.row() == editing || previous.row() != editing) return;
    if (model->submitRow()) return;
    // The row stays in edit state and the cursor goes back to it.
    refused(model->lastError());
    // Blocking the selection signals keeps this move back from calling this method again.
    const QSignalBlocker block(JvDBUltimGrid1->selectionModel());
    JvDBUltimGrid1->setCurrentIndex(model->index(editing, previous.column()));
}

void TForm_sqlconsole::refused(const QString& message) {
    showError(this, message);
}

void TForm_sqlconsole::deleteRow(int row) {
    if (!model->removeRecord(row)) refused(model->lastError());
}

void TForm_sqlconsole::RxSpeedButton2Click() {
    const QString picked = OpenRTF();
    // A cancelled picker returns an empty name, so nothing is read or printed. The whole result is
    // read before any printing starts.
    if (picked.isEmpty() || !readWholeResult()) return;
    guarded(this, [&] {
        ResultDataset* result = data_.query();
        if (result == nullptr) throw Error("Nessun risultato da stampare");
        const std::string folder = tempFolder(home_).string();
        // lastDocument_ changes only when printWithTemplate returns. A thrown error leaves the
        // previous path.
        lastDocument_ = printWithTemplate(RwRTF1, picked.toStdString(), folder, "", *result);
    });
}

void TForm_sqlconsole::RxSpeedButton3Click() {
    // A pending row edit is stored first, so the export includes it. A refused edit stops the
    // export.
    if (!model->submitRow()) {
        refused(model->lastError());
        return;
    }
    if (!readWholeResult()) return;
    if (showExportDialog) showExportDialog(dxexport, this);
}

void TForm_sqlconsole::RxSpeedButton1Click() {
    // close hides the dialog. When it was shown through ShowModal, exec returns.
    close();
}

}  // namespace quarnel
