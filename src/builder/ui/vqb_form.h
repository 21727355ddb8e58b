// TVQBForm: the window in which a query is designed. It shows the table
// list, the canvas, the columns grid and the SQL text of its QueryDesign, and
// its toolbar composes, loads and saves the design and test-runs the SQL.
// One window exists per TVQBuilderDialog::Execute.
#pragma once

#include <QDialog>

#include "builder/model/query_design.h"
#include "builder/model/vqb_buttons.h"
#include "builder/ui/splitter_pane.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;

namespace quarnel {

class ParameterPrompt;
class TVQBuilderDialog;
class VqbAreaView;
class VqbGridView;
class VqbTableList;

class TVQBForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kInitialCaption = "Orvane - Query Builder";
    static constexpr const char* kBannerText = "Caricamento struttura dati...";

    explicit TVQBForm(TVQBuilderDialog& owner, QWidget* parent = nullptr);
    ~TVQBForm() override;

    QueryDesign& design() { return design_; }
    // Shows the optional toolbar buttons the set names.
    void setOptionalButtons(TVQBbuttons buttons);

    // The window's operations.
    void ClearDesign();
    bool LoadTableList();
    bool PickDatabase();
    bool ComposeQuery();
    // The design file: loaded (and deleted) or written at the dialog's path.
    void LoadStructure();
    void SaveStructure();
    void RunQuery();
    // The timer's one step after showing: load the design, hide the banner.
    void Timer1Timer();
    void btnTablesClick();
    void btnPagesClick();
    void btnOKClick();
    // Recomposes the SQL page after any change of the design.
    void followDesign();

    // The width of the table list and the height of the pages, also while hidden.
    int tablesWidth() const { return tablesPane_.size(); }
    int pagesHeight() const { return pagesPane_.size(); }

    // Toolbar.
    QFrame* QBBar;
    QToolButton* btnDB;
    QToolButton* btnNew;
    QToolButton* btnOpen;
    QToolButton* btnSave;
    QToolButton* btnPages;
    QToolButton* btnTables;
    QToolButton* btnSQL;
    QToolButton* btnResults;
    QToolButton* btnSaveResults;
    QToolButton* btnAbout;
    QToolButton* btnOK;
    QToolButton* btnCancel;
    // Body.
    QFrame* QBPanel;
    QSplitter* HSplitter;  // between the upper part and the pages
    QSplitter* VSplitter;  // between the canvas and the table list
    VqbAreaView* Area;
    VqbTableList* QBTables;
    QTabWidget* Pages;
    QWidget* TabColumns;
    QWidget* TabSQL;
    QWidget* TabResults;
    VqbGridView* Grid;
    QPlainTextEdit* MemoSQL;
    QTableView* ResultGrid;
    QLabel* Panel_timer;
    QTimer* Timer1;
    // Created when the first parameter is asked.
    ParameterPrompt* ParamPrompt = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QString& hint, int glyph);
    void buildToolbar();
    void buildBody();
    // The model's design onto the widgets, and the widgets' layout into the model.
    void showDesign();
    void applyLayout();
    void captureLayout();
    template <typename Action>
    void reported(Action&& action);

    TVQBuilderDialog& owner_;
    QueryDesign design_;
    // The table list beside VSplitter and the pages below HSplitter.
    SplitterPane tablesPane_;
    SplitterPane pagesPane_;
    bool shownOnce_ = false;
};

}  // namespace quarnel
