// Our connection dialog, in place of the platform's data-link dialog: a page
// per kind of database with its fields, an "all properties" page with every
// key of the string, and "Prova connessione", which opens the connection once
// and says whether it worked. Passwords are typed masked and never shown.
#pragma once

#include <QDialog>
#include <vector>

#include "data/connection_string.h"
#include "workbench/dmaster.h"

class QLineEdit;
class QTabWidget;
class QTableWidget;
class QPushButton;

namespace quarnel {

class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConnectionDialog(QWidget* parent = nullptr);

    // Shows a string (the edit form) or nothing (the new-connection form).
    void load(const std::string& connection);
    // The string the dialog holds now.
    std::string connectionString();

    QTabWidget* pages() const { return tabs_; }
    QLineEdit* fieldEdit(int page, int field) const;
    QTableWidget* propertiesTable() const { return properties_; }
    QPushButton* testButton() const { return test_; }
    // Opens the connection once; the outcome is shown and returned.
    bool testConnection();

private:
    void collect(int page);
    void showPage(int page);
    int propertiesPage() const;

    QTabWidget* tabs_;
    std::vector<std::vector<QLineEdit*>> fields_;
    QTableWidget* properties_;
    QPushButton* test_;
    ConnectionString current_;
    int shownPage_ = 0;
};

// The prompt that DMaster1 uses: ConnectionDialog shown modally.
class ConnectionDialogPrompt : public ConnectionPrompt {
public:
    explicit ConnectionDialogPrompt(QWidget* parent) : parent_(parent) {}
    bool promptNew(std::string& connection) override;
    bool promptEdit(std::string& connection) override;

private:
    QWidget* parent_;
};

}  // namespace quarnel
