// The result console: an editable grid over the shared result, and buttons to
// print it through a template the user picks, export it and close. Shown
// without modality by the main window and modally by the builder's test run.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

#include "app/query_progress.h"
#include "app/record_grid.h"
#include "export/dataset_export.h"
#include "workbench/query_loader.h"
#include "workbench/report_component.h"
#include "workbench/result_table_model.h"
#include "workbench/run_history.h"
#include "workbench/shared_connection.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace quarnel {

class TForm_sqlconsole : public QDialog {
    Q_OBJECT
public:
    TForm_sqlconsole(SharedConnection& data, const std::string& home, QWidget* parent = nullptr);
    ~TForm_sqlconsole() override;

    // Binds the grid to the shared result (after a run).
    void showResult();
    // Modal showing; fails when the console is already visible.
    int ShowModal();

    RecordGrid* JvDBUltimGrid1;
    ResultTableModel* model;
    QFrame* Panel1;
    QPushButton* RxSpeedButton2;  // "Stampa modello"
    QPushButton* RxSpeedButton3;  // "Esporta risultato"
    QPushButton* RxSpeedButton1;  // "&Chiudi console"
    QLabel* readOnlyLabel;
    QLabel* rowCountLabel;  // the rows and the time of the last run
    QComboBox* historyBox;  // the statements run since the program started
    TRwRTF RwRTF1;
    TdxDataSetExport dxexport;

    // OpenRTF: the template dialog (no filter, no title); tests answer it.
    std::function<QString()> OpenRTF;
    // The export windows; replaceable for tests.
    std::function<void(TdxDataSetExport&, QWidget*)> showExportDialog;
    // A statement picked from the history goes back into the SQL editor.
    std::function<void(const QString&)> historyPicked;
    const RunHistory& history() const { return history_; }

    void RxSpeedButton2Click();
    void RxSpeedButton3Click();
    void RxSpeedButton1Click();
    // Runs the result again when a partly read result is sorted.
    QueryLoader& sortLoader() { return sortLoader_; }
    // The path of the last document printed from the console.
    const std::string& lastDocument() const { return lastDocument_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void currentRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void deleteRow(int row);
    void showRowCount();
    void showHistory();
    // A result read in part is sorted by running it again, ordered.
    void rerunSorted(int column, Qt::SortOrder order);
    void sortedRunFinished();
    // Export and print need every row: the rest is read first.
    bool readWholeResult();
    void refused(const QString& message);

    SharedConnection& data_;
    QueryLoader sortLoader_;
    QPointer<QueryProgress> sortProgress_;
    ResultOrder sortOrder_;
    std::string home_;
    std::string lastDocument_;
    RunHistory history_;
};

}  // namespace quarnel
