// TVQBEngine: the builder's only link to a database. It owns the string
// lists the SQL text is composed from, computes table aliases and joins the
// clause lists into lines; subclasses supply the database access.
#pragma once

#include <string>

#include "builder/model/sql_names.h"
#include "builder/model/text_case.h"

namespace quarnel {

class Dataset;
class VqbPrompter;

class TVQBEngine {
public:
    TVQBEngine() = default;
    TVQBEngine(const TVQBEngine&) = delete;
    TVQBEngine& operator=(const TVQBEngine&) = delete;
    virtual ~TVQBEngine() = default;

    const std::string& DatabaseName() const { return databaseName_; }
    bool ShowSystemTables() const { return showSystemTables_; }
    void SetShowSystemTables(bool show) { showSystemTables_ = show; }
    const std::string& AuxText1() const { return auxText1_; }
    const std::string& AuxText2() const { return auxText2_; }

    // Clears TableNames, stores the name and closes an open result.
    virtual void SetDatabaseName(const std::string& name);
    virtual void SetAuxText1(const std::string& text) { auxText1_ = text; }
    virtual void SetAuxText2(const std::string& text) { auxText2_ = text; }
    virtual void AssignResultSql(const std::string& sql) = 0;
    // One alias per table name: its first letter, numbered when taken.
    virtual void BuildAliases();
    virtual void LoadTableNames() = 0;
    // Leaves the table's field names in FieldNames with "*" as item 0.
    virtual void LoadFieldNames(const std::string& table) = 0;
    virtual bool ChooseDatabase() = 0;
    // Joins the clause lists into lines (kept in SqlLines), each ended by CR LF.
    virtual std::string ComposeSql();
    virtual void ClearResultSql() = 0;
    // Asks the database whether the SQL is sound without running it; throws
    // with what is wrong. Engines without a database accept everything.
    virtual void CheckSql(const std::string& sql) { (void)sql; }
    virtual Dataset* ResultDataSet() = 0;
    virtual void OpenResult() = 0;
    virtual void CloseResult() = 0;
    virtual void ExportResultData() = 0;
    // How the database's SQL quotes a name that cannot stand bare.
    virtual SqlNameQuoting nameQuoting() const { return SqlNameQuoting::doubleQuotes(); }

    // Where messages and dialogs go (the dialog using this engine); may be null.
    void setPrompter(VqbPrompter* prompter) { prompter_ = prompter; }
    VqbPrompter* prompter() const { return prompter_; }

    // The alias of a table name (case-insensitive); empty when it is not listed.
    std::string aliasOf(const std::string& tableName) const;
    void clearClauseLists();

    StringList TableNames;
    StringList Aliases;
    StringList FieldNames;
    StringList SqlLines;
    StringList SelectFields;
    StringList SelectTables;
    StringList SelectFunctions;
    StringList SelectLabels;
    StringList FromItems;
    StringList WhereItems;
    StringList GroupItems;
    StringList OrderItems;
    bool UseTableAliases = true;

private:
    std::string databaseName_;
    std::string auxText1_;
    std::string auxText2_;
    bool showSystemTables_ = false;
    VqbPrompter* prompter_ = nullptr;
};

}  // namespace quarnel
