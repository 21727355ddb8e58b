// The parameter prompt.
#include "app/parameter_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "data/sql_parameters.h"

namespace quarnel {

namespace {

// The default asker shows the dialog modally. On cancel it returns false and leaves out as it was;
// on accept it replaces out with one value per name, in the order of names.
bool askWithDialog(QWidget* parent, const std::vector<std::string>& names,
                   std::vector<Parameter>& out) {
    ParameterDialog dialog(names, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    out = dialog.parameters();
    return true;
}

// The asker in use lives in this function-local static, which starts as the dialog;
// setParameterAsker replaces it.
ParameterAsker& asker() {
    static ParameterAsker instance = askWithDialog;
    return instance;
}

}  // namespace

ParameterDialog::ParameterDialog(const std::vector<std::string>& names, QWidget* parent)
    : QDialog(parent), names_(names) {
    setWindowTitle("Parametri della query");
    auto* layout = new QFormLayout(this);
    // One line edit per name, in the same order, so edits_[i] belongs to names_[i]; parameters()
    // depends on that pairing.
    for (const std::string& name : names_) {
        auto* edit = new QLineEdit(this);
        edits_.push_back(edit);
        layout->addRow(QString::fromStdString(name), edit);
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Annulla", QDialogButtonBox::RejectRole);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::vector<Parameter> ParameterDialog::parameters() const {
    std::vector<Parameter> parameters;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const QString text = edits_[i]->text();
        // Empty text becomes NULL, so this dialog cannot send an empty string as a value.
        parameters.push_back(
            {names_[i], text.isEmpty() ? Value::null() : Value(text.toStdString())});
    }
    return parameters;
}

bool askParameters(QWidget* parent, const std::string& sql, std::vector<Parameter>& out) {
    // out is cleared first, so SQL with no `:name` parameters returns true with an empty list and
    // the asker is never called.
    out.clear();
    const std::vector<std::string> names = sqlParameterNames(sql);
    if (names.empty()) return true;
    return asker()(parent, names, out);
}

void setParameterAsker(ParameterAsker value) {
    // A null asker brings back the dialog, so asker() never holds a null pointer to call.
    asker() = value ? value : askWithDialog;
}

}  // namespace quarnel
