// The ADO engine's result query and its export.
#include "builder/ado/vqb_engine_ado.h"
#include "core/atomic_file.h"

#include <fstream>

#include "builder/ado/ado_xml_writer.h"
#include "builder/model/vqb_prompter.h"
#include "core/error.h"
#include "data/connection.h"
#include "data/data_error.h"
#include "data/provider.h"
#include "data/session.h"

namespace quarnel {

TVQBEngineADO::TVQBEngineADO() : query_(nullptr, "query") {
    // The engine's own schema member is handed to the base by address, so it lives as long as the
    // engine.
    setSchema(&schema_);
}

TVQBEngineADO::~TVQBEngineADO() = default;

void TVQBEngineADO::setConnection(Connection* connection) {
    // The open result is dropped before the switch, so a result from the old connection is never
    // kept.
    CloseResult();
    schema_.setConnection(connection);
    query_.setConnection(connection);
}

void TVQBEngineADO::AssignResultSql(const std::string& sql) {
    query_.setSql(sql);
}

void TVQBEngineADO::ClearResultSql() {
    query_.setSql("");
}

void TVQBEngineADO::CheckSql(const std::string& sql) {
    Connection* connection = query_.connection();
    // The check is skipped with no connection, a closed one or empty SQL; errors from check()
    // reach the caller.
    if (connection == nullptr || !connection->isOpen() || sql.empty()) return;
    connection->check(sql);
}

SqlNameQuoting TVQBEngineADO::nameQuoting() const {
    const Connection* connection = query_.connection();
    // Double quotes are the fallback when there is no connection, when the string cannot be
    // parsed, and for SQLite and file data.
    if (!connection) return SqlNameQuoting::doubleQuotes();
    ProviderChoice choice;
    try {
        choice = chooseProvider(ConnectionString::parse(connection->connectionString()));
    } catch (const DataError&) {
        // The provider's error comes when the connection is opened.
        return SqlNameQuoting::doubleQuotes();
    }
    switch (choice.backend) {
        case Backend::PostgreSQL:
            return SqlNameQuoting::postgreSql();
        case Backend::MySQL:
            return SqlNameQuoting::backQuotes();
        case Backend::ODBC:
            // Over ODBC, SQL Server gets brackets. Otherwise only an open session can tell whether
            // bare names fold to lower case, so a closed connection gets double quotes.
            if (choice.sqlServer) return SqlNameQuoting::brackets();
            // PostgreSQL behind psqlODBC folds bare names as it does directly.
            return connection->isOpen() && connection->session()->foldsBareNamesToLower()
                       ? SqlNameQuoting::postgreSql()
                       : SqlNameQuoting::doubleQuotes();
        case Backend::SQLite:
        case Backend::FileData:
            break;
    }
    return SqlNameQuoting::doubleQuotes();
}

void TVQBEngineADO::OpenResult() {
    // Assigning the new result destroys the previous one.
    result_ = query_.open();
}

void TVQBEngineADO::CloseResult() {
    result_.reset();
}

void TVQBEngineADO::ExportResultData() {
    VqbPrompter* ask = prompter();
    if (!result_ || !result_->isOpen()) {
        if (ask) ask->warn("Data is not selected. Please, run query.");
        return;
    }
    // Without a prompter no file can be chosen, so the export does nothing.
    if (!ask) return;
    const auto path =
        ask->chooseSaveFile("XML files (*.xml)|*.xml", "Save query results data to external table");
    if (!path) return;
    // The data goes to a temporary path and is committed only after the stream has flushed; a
    // write failure throws before the commit.
    AtomicFile target(*path);
    {
        std::ofstream file(target.temporaryPath(), std::ios::binary | std::ios::trunc);
        // writeAdoXml leaves the cursor after the last record, so the bookmark brings the user
        // back to the record they were on, if it is still valid.
        const auto bookmark = result_->bookmark();
        writeAdoXml(*result_, file);
        if (result_->bookmarkValid(bookmark)) result_->gotoBookmark(bookmark);
        if (!file.flush()) throw FileError("Impossibile scrivere il file \"" + *path + "\".");
    }
    target.commit();
}

}  // namespace quarnel
