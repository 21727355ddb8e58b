// The connection dialog's pages and its test button.
#include "app/connection_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "app/message_box.h"
#include "app/plain_button.h"
#include "data/connection.h"
#include "workbench/connection_pages.h"

namespace quarnel {

namespace {

// Shown instead of the value of each secret key on the all-properties page; collect turns it back
// into the stored value.
constexpr const char* kHiddenSecret = "***";

}  // namespace

// Page tabs are added first and the all-properties tab last, so its index equals the number of
// pages, which is what propertiesPage returns.
ConnectionDialog::ConnectionDialog(QWidget* parent)
    : QDialog(parent),
      tabs_(new QTabWidget(this)),
      properties_(new QTableWidget(0, 2, this)),
      test_(plainButton("Prova connessione", this)) {
    setWindowTitle("Proprietà di connessione");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    for (const ConnectionPage& page : connectionPages()) {
        auto* widget = new QWidget(tabs_);
        auto* form = new QFormLayout(widget);
        // The edits are kept per page in field order, so fields_[page][i] pairs with the i-th
        // value of connectionPageValues and applyConnectionPage.
        std::vector<QLineEdit*> edits;
        for (const ConnectionPageField& field : page.fields) {
            auto* edit = new QLineEdit(widget);
            if (field.secret) edit->setEchoMode(QLineEdit::Password);
            edits.push_back(edit);
            if (!field.file) {
                form->addRow(field.label, edit);
                continue;
            }
            auto* row = new QHBoxLayout;
            auto* browse = new QToolButton(widget);
            browse->setText("...");
            row->addWidget(edit);
            row->addWidget(browse);
            form->addRow(field.label, row);
            // The file chooser opens at the edit's current text and replaces it only when a file
            // was picked; cancelling leaves the text as it was.
            connect(browse, &QToolButton::clicked, this, [this, edit] {
                const QString file = QFileDialog::getOpenFileName(this, {}, edit->text());
                if (!file.isEmpty()) edit->setText(file);
            });
        }
        fields_.push_back(std::move(edits));
        tabs_->addTab(widget, page.title);
    }
    properties_->setHorizontalHeaderLabels({"Proprietà", "Valore"});
    properties_->horizontalHeader()->setStretchLastSection(true);
    tabs_->addTab(properties_, "Tutte le proprietà");

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(test_, QDialogButtonBox::ActionRole);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Annulla", QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(test_, &QPushButton::clicked, this, [this] { testConnection(); });
    // The page being left is collected into current_ before the new one is filled from it, so
    // values typed on one page appear on the others.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) {
        collect(shownPage_);
        showPage(page);
    });
    resize(460, 320);
}

int ConnectionDialog::propertiesPage() const {
    return static_cast<int>(fields_.size());
}

QLineEdit* ConnectionDialog::fieldEdit(int page, int field) const {
    return fields_.at(static_cast<std::size_t>(page)).at(static_cast<std::size_t>(field));
}

void ConnectionDialog::load(const std::string& connection) {
    current_ = ConnectionString::parse(connection);
    // An empty string opens the first page; otherwise the page connectionPageFor picks, or the
    // all-properties tab when it returns a negative index.
    const int page = connection.empty() ? 0 : connectionPageFor(current_);
    const int target = page < 0 ? propertiesPage() : page;
    shownPage_ = target;
    // Without the blocker, setCurrentIndex would run the tab handler, which collects the
    // previously shown page into the freshly parsed current_ and overwrites it.
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(target);
    showPage(target);
}

void ConnectionDialog::showPage(int page) {
    shownPage_ = page;
    if (page == propertiesPage()) {
        // The table is rebuilt from current_ on every visit, one row per pair in its order.
        properties_->setRowCount(0);
        for (const ConnectionString::Pair& pair : current_.pairs()) {
            const int row = properties_->rowCount();
            properties_->insertRow(row);
            properties_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(pair.key)));
            const bool secret = ConnectionString::isSecretKey(pair.key);
            properties_->setItem(row, 1,
                                 new QTableWidgetItem(secret ? QString(kHiddenSecret)
                                                             : QString::fromStdString(pair.value)));
        }
        // collect skips this row while its key is blank.
        properties_->insertRow(properties_->rowCount());  // room for a new key
        return;
    }
    const ConnectionPage& layout = connectionPages()[static_cast<std::size_t>(page)];
    const std::vector<std::string> values = connectionPageValues(layout, current_);
    // Only as many edits are filled as the page yields values.
    for (std::size_t i = 0; i < values.size(); ++i)
        fields_[static_cast<std::size_t>(page)][i]->setText(QString::fromStdString(values[i]));
}

void ConnectionDialog::collect(int page) {
    if (page == propertiesPage()) {
        // The table replaces current_ as a whole: a row whose key was cleared drops that key, and
        // surrounding spaces are trimmed from keys but not from values.
        ConnectionString rebuilt;
        for (int row = 0; row < properties_->rowCount(); ++row) {
            const QTableWidgetItem* key = properties_->item(row, 0);
            const QTableWidgetItem* value = properties_->item(row, 1);
            if (key == nullptr || key->text().trimmed().isEmpty()) continue;
            const std::string name = key->text().trimmed().toStdString();
            std::string text = value != nullptr ? value->text().toStdString() : std::string();
            // A masked password left as it was keeps its value.
            if (ConnectionString::isSecretKey(name) && text == kHiddenSecret)
                text = current_.value(name);
            rebuilt.set(name, text);
        }
        current_ = rebuilt;
        return;
    }
    std::vector<std::string> values;
    for (QLineEdit* edit : fields_[static_cast<std::size_t>(page)])
        values.push_back(edit->text().toStdString());
    // The page's texts, in field order, go to applyConnectionPage, which writes them into
    // current_.
    applyConnectionPage(connectionPages()[static_cast<std::size_t>(page)], values, current_);
}

std::string ConnectionDialog::connectionString() {
    // The tab on screen is collected first, so edits not yet stored by a tab switch are included;
    // the prompts call this after exec returns.
    collect(tabs_->currentIndex());
    return current_.toString();
}

// Any std::exception thrown while building, opening or closing the connection becomes the error
// message and a false result; on success the connection is closed at once.
bool ConnectionDialog::testConnection() {
    const std::string text = connectionString();
    try {
        Connection connection(text);
        connection.open();
        connection.close();
    } catch (const std::exception& e) {
        showError(this, QString("Connessione non riuscita: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    showInformation(this, "Connessione riuscita.");
    return true;
}

bool ConnectionDialogPrompt::promptNew(std::string& connection) {
    ConnectionDialog dialog(parent_);
    dialog.load({});
    // On cancel, false is returned and the caller's string is left unchanged.
    if (dialog.exec() != QDialog::Accepted) return false;
    connection = dialog.connectionString();
    return true;
}

// Same as promptNew, but the dialog starts from the caller's string instead of an empty one.
bool ConnectionDialogPrompt::promptEdit(std::string& connection) {
    ConnectionDialog dialog(parent_);
    dialog.load(connection);
    if (dialog.exec() != QDialog::Accepted) return false;
    connection = dialog.connectionString();
    return true;
}

}  // namespace quarnel
