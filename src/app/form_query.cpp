// The query dialog's controls, its round-trip button and typed SQL.
#include "app/form_query.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "app/message_box.h"
#include "app/plain_button.h"
#include "app/sql_editor.h"
#include "workbench/query_round_trip.h"
#include "workbench/sql_text.h"

namespace quarnel {

namespace {

// Passes the byte count explicitly, so the whole std::string is decoded as UTF-8 and an embedded
// zero byte does not end the text early.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Builds the widgets with no round trip set, so showOrigin and both button handlers return early
// until editRow supplies one.
TForm_query::TForm_query(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Query");
    setFont(QFont("Tahoma"));
    // Room for typing SQL; the design's size left none.
    resize(620, 480);

    DBEdit1 = new QLineEdit(this);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setFixedSize(33, 38);
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SpeedButton2->setIconSize(QSize(24, 24));
    SpeedButton2->setToolTip("Disegna la query con il costruttore");
    DBMemo2 = new SqlEditor(this);
    DBMemo3 = new QPlainTextEdit(this);
    DBMemo3->setReadOnly(true);
    DBMemo3->setMaximumHeight(90);
    originLabel = new QLabel(this);
    originLabel->setStyleSheet("color: grey;");
    originLabel->setWordWrap(true);
    runButton = plainButton("&Esegui (Ctrl+Invio)", this);
    saveButton = plainButton("&Salva SQL", this);
    saveButton->setToolTip("Salva la query con il testo SQL scritto a mano");
    auto* nameLabel = new QLabel("Nome query", this);
    nameLabel->setBuddy(DBEdit1);
    auto* sourceLabel = new QLabel("Sorgente query", this);
    sourceLabel->setBuddy(DBMemo2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(originLabel, 1);
    buttons->addWidget(runButton);
    buttons->addWidget(saveButton);
    auto* layout = new QGridLayout(this);
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(DBEdit1, 1, 0);
    // The round-trip button spans rows 0 and 1 of the second column, beside both the name label
    // and the name field.
    layout->addWidget(SpeedButton2, 0, 1, 2, 1);
    layout->addWidget(sourceLabel, 2, 0, 1, 2);
    layout->addWidget(DBMemo2, 3, 0, 1, 2);
    layout->addLayout(buttons, 4, 0, 1, 2);
    layout->addWidget(new QLabel("Struttura query", this), 5, 0, 1, 2);
    layout->addWidget(DBMemo3, 6, 0, 1, 2);
    // Only the SQL editor's row takes extra height when the dialog grows.
    layout->setRowStretch(3, 1);

    connect(SpeedButton2, &QToolButton::clicked, this, &TForm_query::SpeedButton2Click);
    connect(saveButton, &QPushButton::clicked, this, &TForm_query::saveClick);
    // Emitting the editor's own runRequested signal sends the button through the same handler as
    // any other run request from the editor, so the empty-text check lives in one place.
    connect(runButton, &QPushButton::clicked, this,
            [this] { DBMemo2->runRequested(DBMemo2->textToRun()); });
    // Empty text only shows a notice. When runSql was never set, a run request does nothing.
    connect(DBMemo2, &SqlEditor::runRequested, this, [this](const QString& sql) {
        if (sql.isEmpty()) {
            showInformation(this, "Nessun testo SQL da eseguire.");
            return;
        }
        if (runSql) runSql(sql);
    });
    // Every edit recomputes the label, so it switches from designed to hand-typed as soon as the
    // text stops matching the design.
    connect(DBMemo2, &QPlainTextEdit::textChanged, this, &TForm_query::showOrigin);
}

void TForm_query::showRow() {
    const CatalogRowSet& rows = roundTrip_->queries();
    DBEdit1->setText(fromUtf8(rows.text("query_name")));
    DBMemo2->setPlainText(fromUtf8(rows.text("query")));
    DBMemo3->setPlainText(fromUtf8(rows.text("query_struct")));
    showOrigin();
}

void TForm_query::showOrigin() {
    if (!roundTrip_) return;
    const CatalogRowSet& rows = roundTrip_->queries();
    const std::string typed = DBMemo2->toPlainText().toStdString();
    // If the typed text would drop the design, the query counts as hand-typed whatever the
    // structure holds. Otherwise queryOrigin decides from the text and the row's stored
    // query_struct.
    const QueryOrigin origin = roundTrip_->typedSqlDropsDesign(typed)
                                   ? QueryOrigin::HandTyped
                                   : queryOrigin(typed, rows.text("query_struct"));
    originLabel->setText(fromUtf8(queryOriginText(origin)));
}

// roundTrip_ is set only while exec runs and is reset to null afterwards, so signals that arrive
// after the dialog closes find no row to act on.
int TForm_query::editRow(QueryRoundTrip& roundTrip) {
    roundTrip_ = &roundTrip;
    // Completion words are rebuilt on each opening from the round trip's connection, so they
    // follow the database of the row being edited.
    DBMemo2->setCompletionWords(schemaCompletionWords(roundTrip.connection()));
    showRow();
    // The starting text goes in after showRow, so it replaces the row's SQL. It is cleared once
    // used, so the next opening shows the row's own text again.
    if (!startingText_.isEmpty()) {
        DBMemo2->replaceText(startingText_);
        startingText_.clear();
    }
    DBEdit1->setFocus();
    const int result = exec();
    roundTrip_ = nullptr;
    return result;
}

// The confirmation is asked only when the typed text would discard the design. Declining returns
// false before setTypedSql, so the row keeps its design and text.
bool TForm_query::takeTypedText() {
    const std::string typed = DBMemo2->toPlainText().toStdString();
    if (roundTrip_->typedSqlDropsDesign(typed) &&
        !askConfirmation(this,
                         "Il testo SQL non è più quello del disegno: la query sarà salvata "
                         "senza disegno. Continuare?"))
        return false;
    roundTrip_->setTypedSql(typed);
    return true;
}

void TForm_query::saveClick() {
    if (!roundTrip_) return;
    // Whitespace-only text is refused before any confirmation is asked or anything is written.
    if (DBMemo2->toPlainText().trimmed().isEmpty()) {
        showInformation(this, "Scrivere il testo SQL della query prima di salvarla.");
        return;
    }
    if (!takeTypedText()) return;
    // The name is set only after the typed text was accepted, so declining the confirmation leaves
    // the row's name untouched too.
    roundTrip_->setQueryName(DBEdit1->text().toStdString());
    // When guarded reports failure, accept is skipped, so the dialog stays open with the typed
    // text.
    if (!guarded(this, [this] { roundTrip_->storeTypedSql(DBMemo2->toPlainText().toStdString()); }))
        return;
    accept();
}

void TForm_query::SpeedButton2Click() {
    if (!roundTrip_) return;
    // The same confirmation as saving comes first, so the builder opens on the typed text or not
    // at all.
    if (!takeTypedText()) return;
    roundTrip_->setQueryName(DBEdit1->text().toStdString());
    // A failure leaves the dialog open on the row, which keeps its state.
    if (!guarded(this, [this] { roundTrip_->designRow(); })) return;
    accept();
}

void TForm_query::reject() {
    // Closing through the frame (or Escape) abandons the change; typed SQL
    // is not thrown away without asking.
    if (roundTrip_ && roundTrip_->typedSqlChanged(DBMemo2->toPlainText().toStdString()) &&
        !askConfirmation(this, "Il testo SQL scritto non è stato salvato. Chiudere comunque?"))
        return;
    // A new query is dropped through guarded. QDialog::reject still runs whatever that reports, so
    // the dialog always closes once the user has agreed.
    if (roundTrip_) guarded(this, [this] { roundTrip_->abandonNewQuery(); });
    QDialog::reject();
}

}  // namespace quarnel
