// The query dialog's controls and its round-trip button.
#include "app/form_query.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

#include "app/message_box.h"
#include "workbench/query_round_trip.h"

namespace quarnel {

namespace {

QPlainTextEdit* readOnlyMemo(QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    return memo;
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TForm_query::TForm_query(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Query");
    setFont(QFont("Tahoma"));
    resize(355, 230);

    DBEdit1 = new QLineEdit(this);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setFixedSize(33, 38);
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SpeedButton2->setIconSize(QSize(24, 24));
    DBMemo2 = readOnlyMemo(this);
    DBMemo3 = readOnlyMemo(this);
    auto* nameLabel = new QLabel("Nome query", this);
    nameLabel->setBuddy(DBEdit1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(DBEdit1, 1, 0);
    layout->addWidget(SpeedButton2, 0, 1, 2, 1);
    layout->addWidget(new QLabel("Sorgente query", this), 2, 0, 1, 2);
    layout->addWidget(DBMemo2, 3, 0, 1, 2);
    layout->addWidget(new QLabel("Struttura query", this), 4, 0, 1, 2);
    layout->addWidget(DBMemo3, 5, 0, 1, 2);

    connect(SpeedButton2, &QToolButton::clicked, this, &TForm_query::SpeedButton2Click);
}

void TForm_query::showRow() {
    const CatalogRowSet& rows = roundTrip_->queries();
    DBEdit1->setText(fromUtf8(rows.text("query_name")));
    DBMemo2->setPlainText(fromUtf8(rows.text("query")));
    DBMemo3->setPlainText(fromUtf8(rows.text("query_struct")));
}

int TForm_query::editRow(QueryRoundTrip& roundTrip) {
    roundTrip_ = &roundTrip;
    showRow();
    DBEdit1->setFocus();
    const int result = exec();
    roundTrip_ = nullptr;
    return result;
}

void TForm_query::SpeedButton2Click() {
    if (!roundTrip_) return;
    roundTrip_->setQueryName(DBEdit1->text().toStdString());
    // A failure leaves the dialog open on the row, which keeps its state.
    if (!guarded(this, [this] { roundTrip_->designRow(); })) return;
    accept();
}

void TForm_query::reject() {
    // Closing through the frame abandons a query that was being added.
    if (roundTrip_) guarded(this, [this] { roundTrip_->abandonNewQuery(); });
    QDialog::reject();
}

}  // namespace quarnel
