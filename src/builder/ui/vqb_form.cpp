// The builder window: its controls, the toolbar's commands and the deferred
// load of the design after the window is shown.
#include "builder/ui/vqb_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "builder/ui/canvas/vqb_area_view.h"
#include "builder/ui/canvas/vqb_grid_view.h"
#include "builder/ui/parameter_prompt.h"
#include "builder/ui/table_list.h"
#include "builder/ui/vq_builder_dialog.h"
#include "data/sql_parameters.h"

namespace quarnel {

namespace {

// Width in pixels of both splitter handles.
constexpr int kSplitterWidth = 2;

// The string's own length is passed, so Qt does not scan for a terminator.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList toQStringList(const StringList& list) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const std::string& item : list) out << fromUtf8(item);
    return out;
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

// design_ dereferences the owner's engine; Execute creates this window only when that engine is
// set.
TVQBForm::TVQBForm(TVQBuilderDialog& owner, QWidget* parent)
    : QDialog(parent), owner_(owner), design_(*owner.VQBEngine(), owner.prompter()) {
    setWindowTitle(kInitialCaption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setFont(QFont("Tahoma", 8));
    resize(695, 578);
    // The window opens maximized; the resize gives the size it returns to when restored.
    setWindowState(Qt::WindowMaximized);

    // The toolbar and the body must exist before the signal connections and the layout below use
    // them.
    buildToolbar();
    buildBody();
    // Any change from the canvas or the grid brings the SQL page up to date through followDesign.
    connect(Area, &VqbAreaView::designChanged, this, &TVQBForm::followDesign);
    connect(Area, &VqbAreaView::columnsChanged, this, &TVQBForm::followDesign);
    connect(Grid, &VqbGridView::designChanged, this, &TVQBForm::followDesign);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(QBBar);
    layout->addWidget(QBPanel, 1);

    // The single-shot timer defers loading the design until after the window has been shown.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TVQBForm::Timer1Timer);
    QBTables->setFocus();
}

TVQBForm::~TVQBForm() {
    // The canvas and the grid show design_, which goes before QWidget's own
    // clean-up would delete them.
    delete QBPanel;
}

// Buttons join the toolbar layout in call order, so the order of the addButton calls is the order
// on screen.
QToolButton* TVQBForm::addButton(const QString& name, const QString& hint, int glyph) {
    auto* button = new QToolButton(QBBar);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setFixedSize(28, 27);
    button->setIconSize(QSize(21, 21));
    button->setAutoRaise(true);
    button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(glyph)));
    QBBar->layout()->addWidget(button);
    return button;
}

void TVQBForm::buildToolbar() {
    QBBar = new QFrame(this);
    auto* bar = new QHBoxLayout(QBBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(0);
    btnDB = addButton("btnDB", "Seleziona Database", QStyle::SP_DriveHDIcon);
    btnNew = addButton("btnNew", "Nuovo modello", QStyle::SP_FileIcon);
    btnOpen = addButton("btnOpen", "Carica modello", QStyle::SP_DialogOpenButton);
    btnSave = addButton("btnSave", "Salva modello", QStyle::SP_DialogSaveButton);
    bar->addWidget(separator(QBBar));
    btnPages = addButton("btnPages", "Visualizza pagine", QStyle::SP_TitleBarShadeButton);
    btnTables = addButton("btnTables", "Visualizza tabelle", QStyle::SP_FileDialogListView);
    bar->addWidget(separator(QBBar));
    btnSQL = addButton("btnSQL", "Crea ed esegue SQL", QStyle::SP_FileDialogDetailedView);
    btnResults = addButton("btnResults", "Esegui SQL", QStyle::SP_MediaPlay);
    btnSaveResults =
        addButton("btnSaveResults", "Salva risultato query", QStyle::SP_DialogSaveButton);
    bar->addWidget(separator(QBBar));
    btnAbout = addButton("btnAbout", "Informazioni", QStyle::SP_MessageBoxInformation);
    bar->addWidget(separator(QBBar));
    btnOK = addButton("btnOK", "OK", QStyle::SP_DialogOkButton);
    btnCancel = addButton("btnCancel", "Chiudi", QStyle::SP_DialogCloseButton);
    bar->addStretch(1);
    // Both toggles start checked because both panes start shown.
    for (QToolButton* check : {btnPages, btnTables}) {
        check->setCheckable(true);
        check->setChecked(true);
    }

    // Commands run through reported, so a std::exception becomes a warning instead of leaving the
    // Qt slot.
    connect(btnDB, &QToolButton::clicked, this, [this] { reported([this] { PickDatabase(); }); });
    connect(btnNew, &QToolButton::clicked, this, [this] { reported([this] { ClearDesign(); }); });
    // LoadStructure and RunQuery report their errors themselves, so they are connected directly.
    connect(btnOpen, &QToolButton::clicked, this, &TVQBForm::LoadStructure);
    connect(btnSave, &QToolButton::clicked, this,
            [this] { reported([this] { SaveStructure(); }); });
    connect(btnPages, &QToolButton::clicked, this, &TVQBForm::btnPagesClick);
    connect(btnTables, &QToolButton::clicked, this, &TVQBForm::btnTablesClick);
    connect(btnSQL, &QToolButton::clicked, this, [this] { reported([this] { ComposeQuery(); }); });
    connect(btnResults, &QToolButton::clicked, this, &TVQBForm::RunQuery);
    connect(btnSaveResults, &QToolButton::clicked, this,
            [this] { reported([this] { design_.engine().ExportResultData(); }); });
    connect(btnOK, &QToolButton::clicked, this, &TVQBForm::btnOKClick);
    // Cancel ends exec with Rejected, so Execute returns false and leaves ResultSql untouched.
    connect(btnCancel, &QToolButton::clicked, this, &QDialog::reject);
}

void TVQBForm::buildBody() {
    QBPanel = new QFrame(this);
    QBPanel->setFrameShape(QFrame::NoFrame);

    // HSplitter stacks the canvas row above the pages; VSplitter puts the canvas on the left and
    // the table list on the right.
    HSplitter = new QSplitter(Qt::Vertical, QBPanel);
    VSplitter = new QSplitter(Qt::Horizontal, HSplitter);
    // No pane can be dragged down to nothing; panes are hidden only through SplitterPane.
    for (QSplitter* splitter : {HSplitter, VSplitter}) {
        splitter->setHandleWidth(kSplitterWidth);
        splitter->setChildrenCollapsible(false);
    }
    Area = new VqbAreaView(design_, VSplitter);
    QBTables = new VqbTableList(VSplitter);
    // Extra space from resizing goes to the canvas; the table list keeps its width.
    VSplitter->setStretchFactor(0, 1);
    VSplitter->setStretchFactor(1, 0);

    Pages = new QTabWidget(HSplitter);
    TabColumns = new QWidget;
    TabSQL = new QWidget;
    TabResults = new QWidget;
    Pages->addTab(TabColumns, "Colonne");
    Pages->addTab(TabSQL, "SQL");
    Pages->addTab(TabResults, "Risultato");
    // The result page exists but starts with its tab hidden.
    Pages->setTabVisible(Pages->indexOf(TabResults), false);
    Pages->setCurrentWidget(TabColumns);
    HSplitter->setStretchFactor(0, 1);
    HSplitter->setStretchFactor(1, 0);
    // These starting sizes stay only remembered until showEvent restores them once the splitters
    // have real sizes.
    tablesPane_ = SplitterPane(VSplitter, QBTables, 121);
    pagesPane_ = SplitterPane(HSplitter, Pages, 189);

    Grid = new VqbGridView(design_, TabColumns);
    auto* columns = new QVBoxLayout(TabColumns);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(Grid);
    connectBuilderViews(*Area, *Grid);

    MemoSQL = new QPlainTextEdit(TabSQL);
    MemoSQL->setReadOnly(true);
    MemoSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier("Courier New");
    courier.setStyleHint(QFont::Monospace);
    MemoSQL->setFont(courier);
    MemoSQL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* sql = new QVBoxLayout(TabSQL);
    sql->setContentsMargins(0, 0, 0, 0);
    sql->addWidget(MemoSQL);

    ResultGrid = new QTableView(TabResults);
    auto* results = new QVBoxLayout(TabResults);
    results->setContentsMargins(0, 0, 0, 0);
    results->addWidget(ResultGrid);

    auto* body = new QVBoxLayout(QBPanel);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(HSplitter);

    // The banner is a child of QBPanel outside any layout, placed at a fixed spot; it stays hidden
    // except while the deferred load runs.
    Panel_timer = new QLabel(kBannerText, QBPanel);
    Panel_timer->setGeometry(19, 40, 217, 81);
    Panel_timer->setAlignment(Qt::AlignCenter);
    Panel_timer->setFrameShape(QFrame::Panel);
    Panel_timer->setFrameShadow(QFrame::Raised);
    Panel_timer->setAutoFillBackground(true);
    QPalette banner = Panel_timer->palette();
    banner.setColor(QPalette::Window, QColor(174, 255, 174));
    Panel_timer->setPalette(banner);
    Panel_timer->hide();
}

// Only these five buttons are optional; the others are always visible.
void TVQBForm::setOptionalButtons(TVQBbuttons buttons) {
    btnDB->setVisible(buttons.has(TVQBbutton::bSelectDBDialog));
    btnOpen->setVisible(buttons.has(TVQBbutton::bOpenDialog));
    btnSave->setVisible(buttons.has(TVQBbutton::bSaveDialog));
    btnResults->setVisible(buttons.has(TVQBbutton::bRunQuery));
    btnSaveResults->setVisible(buttons.has(TVQBbutton::bSaveResultsDialog));
}

// Only std::exception is caught and shown as a warning through the owner's prompter; anything else
// propagates.
template <typename Action>
void TVQBForm::reported(Action&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        owner_.prompter().warn(e.what());
    }
}

// Every view is refreshed from the design, including the table list and the window caption.
void TVQBForm::showDesign() {
    Area->rebuild();
    Grid->rebuild();
    MemoSQL->setPlainText(toQStringList(design_.sqlTextLines()).join('\n'));
    QBTables->setTableNames(toQStringList(design_.tableList()));
    setWindowTitle(fromUtf8(design_.caption()));
}

void TVQBForm::ClearDesign() {
    design_.ClearDesign();
    showDesign();
    Pages->setCurrentWidget(TabColumns);
}

// The views are refreshed whether or not loading succeeded; the result is passed back to the
// caller.
bool TVQBForm::LoadTableList() {
    const bool loaded = design_.LoadTableList();
    showDesign();
    return loaded;
}

bool TVQBForm::PickDatabase() {
    const bool picked = design_.PickDatabase();
    // A failed or cancelled pick leaves the window exactly as it was.
    if (picked) {
        showDesign();
        Pages->setCurrentWidget(TabColumns);
    }
    return picked;
}

bool TVQBForm::ComposeQuery() {
    const bool composed = design_.ComposeQuery();
    showDesign();
    return composed;
}

// An error is shown by reported and leaves loaded false, so the saved window layout is applied
// only after a successful load, while the views are refreshed either way.
void TVQBForm::LoadStructure() {
    bool loaded = false;
    reported([this, &loaded] { loaded = design_.LoadStructure(owner_.StructureFile); });
    if (loaded) applyLayout();
    showDesign();
}

// The window layout is copied into the design first so the file holds it; errors propagate to the
// caller.
void TVQBForm::SaveStructure() {
    captureLayout();
    design_.SaveStructure(owner_.StructureFile);
}

void TVQBForm::followDesign() {
    // The SQL page shows the design as it stands; a design without shown
    // columns keeps the last SQL until it has some.
    if (!design_.ComposeQuery(false)) return;
    MemoSQL->setPlainText(toQStringList(design_.sqlTextLines()).join('\n'));
}

// Acceptance requires, in order, a fresh SQL text, the engine's check of it and a successful save;
// a failure at either step returns with the window open.
void TVQBForm::btnOKClick() {
    followDesign();
    try {
        design_.engine().CheckSql(design_.sqlText());
    } catch (const std::exception& e) {
        // Nothing is stored: the user mends the design first.
        Pages->setCurrentWidget(TabSQL);
        owner_.prompter().warn(std::string("La query non è valida per il database: ") + e.what());
        return;
    }
    try {
        SaveStructure();
    } catch (const std::exception& e) {
        // The design stays on screen so that nothing is lost.
        owner_.prompter().warn(e.what());
        return;
    }
    accept();
}

void TVQBForm::RunQuery() {
    // Parameters are asked for in the order sqlParameterNames returns them; a cancelled prompt
    // leaves that parameter with an empty Value.
    const std::string sql = design_.sqlText();
    std::vector<Parameter> parameters;
    for (const std::string& name : sqlParameterNames(sql)) {
        Parameter parameter{name, Value()};
        // The prompt is created on first need and then reused for every later parameter and run.
        if (!ParamPrompt) ParamPrompt = new ParameterPrompt(this);
        ParamPrompt->askFor(fromUtf8(name));
        if (ParamPrompt->exec() == QDialog::Accepted)
            parameter.value = Value(ParamPrompt->value().toStdString());
        parameters.push_back(std::move(parameter));
    }
    if (!owner_.showResult) return;
    reported([this, &sql, &parameters] { owner_.showResult(sql, parameters); });
}

// The work below runs on the first show only: pane sizes are restored now that the splitters are
// laid out, and the banner stays up until the timer loads the design.
void TVQBForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    tablesPane_.restoreSize();
    pagesPane_.restoreSize();
    Panel_timer->show();
    Panel_timer->raise();
    // loadDelay is in milliseconds, 500 unless the owner changes it.
    Timer1->start(owner_.loadDelay);
    QBTables->setFocus();
}

// The banner is hidden only after LoadStructure has returned.
void TVQBForm::Timer1Timer() {
    Timer1->stop();
    LoadStructure();
    Panel_timer->hide();
}

// The button's checked state decides whether the table list pane is shown.
void TVQBForm::btnTablesClick() {
    tablesPane_.setShown(btnTables->isChecked());
}

void TVQBForm::btnPagesClick() {
    pagesPane_.setShown(btnPages->isChecked());
}

void TVQBForm::captureLayout() {
    WindowLayout& layout = design_.layout;
    layout.maximized = isMaximized();
    // geometry() excludes the window frame, so top and left are those of the client area.
    const QRect frame = geometry();
    layout.top = frame.top();
    layout.left = frame.left();
    layout.height = frame.height();
    layout.width = frame.width();
    layout.tablesShown = btnTables->isChecked();
    layout.tablesWidth = tablesWidth();
    layout.pagesShown = btnPages->isChecked();
    layout.pagesHeight = pagesHeight();
}

void TVQBForm::applyLayout() {
    const WindowLayout& layout = design_.layout;
    // A maximized layout keeps its stored geometry unused; only a restored window is placed by it.
    if (layout.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        setGeometry(layout.left, layout.top, layout.width, layout.height);
    }
    // setChecked does not emit clicked, so the pane is set here explicitly to match the button.
    btnTables->setChecked(layout.tablesShown);
    tablesPane_.setShown(layout.tablesShown);
    // Called after setShown: a hidden pane only remembers the width, a shown one takes it at once.
    tablesPane_.setSize(layout.tablesWidth);
    btnPages->setChecked(layout.pagesShown);
    pagesPane_.setShown(layout.pagesShown);
    pagesPane_.setSize(layout.pagesHeight);
}

}  // namespace quarnel
