// Asks the values of the `:name` parameters a saved query declares before it
// runs or prints. An empty value is sent as NULL.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "data/parameter.h"

class QLineEdit;

namespace quarnel {

class ParameterDialog : public QDialog {
    Q_OBJECT
public:
    ParameterDialog(const std::vector<std::string>& names, QWidget* parent = nullptr);

    std::vector<Parameter> parameters() const;
    const std::vector<QLineEdit*>& edits() const { return edits_; }

private:
    std::vector<std::string> names_;
    std::vector<QLineEdit*> edits_;
};

// Collects the parameters of the SQL: nothing to ask gives an empty list and
// true; otherwise the dialog asks and false means the user cancelled.
using ParameterAsker = bool (*)(QWidget* parent, const std::vector<std::string>& names,
                                std::vector<Parameter>& out);
bool askParameters(QWidget* parent, const std::string& sql, std::vector<Parameter>& out);
// Tests answer the dialog through this.
void setParameterAsker(ParameterAsker asker);

}  // namespace quarnel
