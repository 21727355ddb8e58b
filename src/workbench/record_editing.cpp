// Appending, editing, storing and abandoning database and print-model rows.
#include "workbench/record_editing.h"

#include <algorithm>
#include <cctype>

#include "core/error.h"

namespace quarnel {

namespace {

// True in edit or append state; store and cancel do nothing otherwise.
bool inChange(const CatalogRowSet& rows) {
    return rows.state() == RowSetState::Edit || rows.state() == RowSetState::Insert;
}

// An empty row set starts a new, empty row where the current one would be edited.
void editOrAppend(CatalogRowSet& rows) {
    if (rows.isEmpty())
        rows.append();
    else
        rows.edit();
}

// The flag may come back as a boolean, a number or a text: a nonzero number or the texts "1",
// "True" and "true" read as set, while null, other texts and any other kind read as clear.
bool truthy(const Value& value) {
    switch (value.kind()) {
        case ValueKind::Boolean:
            return value.boolean();
        case ValueKind::Number:
            return value.number() != 0;
        case ValueKind::String:
            return value.text() == "1" || value.text() == "True" || value.text() == "true";
        default:
            return false;
    }
}

}  // namespace

// The queries row set is closed before the new row, and the databases of group are opened only
// when the row set is closed; the row starts active with the default name.
void DatabaseEditing::beginNew(const std::string& group) {
    catalog_.qquery().close();
    CatalogRowSet& files = catalog_.qfiles();
    if (!files.isOpen()) catalog_.openDatabases(group);
    files.append();
    files.setValue("attivo", Value(true));
    files.setValue("query_name", Value(kNewDatabaseName));
}

void DatabaseEditing::beginEdit() {
    editOrAppend(catalog_.qfiles());
}

bool DatabaseEditing::editing() const {
    return inChange(catalog_.qfiles());
}

DatabaseFields DatabaseEditing::fields() const {
    const CatalogRowSet& files = catalog_.qfiles();
    // Fields are listed in the order of DatabaseFields: name, active, connection.
    return {files.text("query_name"), truthy(files.value("attivo")), files.text("ado_conn")};
}

// Outside change nothing is stored; an empty or all-whitespace connection throws before any value
// is set, leaving the row in change; the group passed in becomes the row's query_list_name.
void DatabaseEditing::store(const DatabaseFields& fields, const std::string& group) {
    CatalogRowSet& files = catalog_.qfiles();
    if (!inChange(files)) return;
    // A database without a connection string could never be used.
    if (std::all_of(fields.connection.begin(), fields.connection.end(),
                    [](unsigned char c) { return std::isspace(c) != 0; }))
        throw Error("Scrivere la stringa di connessione del database prima di salvarlo.");
    files.setValue("query_name", Value(fields.name));
    files.setValue("attivo", Value(fields.active));
    files.setValue("ado_conn", Value(fields.connection));
    files.setValue("query_list_name", Value(group));
    files.post();
}

void DatabaseEditing::cancel() {
    CatalogRowSet& files = catalog_.qfiles();
    if (inChange(files)) files.cancel();
}

std::int64_t ModelEditing::currentQueryId() const {
    // Without a current query the id is 0.
    return catalog_.currentQueryId().value_or(0);
}

void ModelEditing::beginNew() {
    CatalogRowSet& models = catalog_.qmodel();
    if (!models.isOpen()) catalog_.openModelsOfCurrentQuery();
    models.append();
    models.setValue("id_query", Value(static_cast<long long>(currentQueryId())));
}

void ModelEditing::beginEdit() {
    CatalogRowSet& models = catalog_.qmodel();
    if (!models.isOpen()) catalog_.openModelsOfCurrentQuery();
    editOrAppend(models);
}

bool ModelEditing::editing() const {
    return inChange(catalog_.qmodel());
}

ModelFields ModelEditing::fields() const {
    const CatalogRowSet& models = catalog_.qmodel();
    return {models.text("model_name"), models.text("model_filename")};
}

void ModelEditing::store(const ModelFields& fields) {
    CatalogRowSet& models = catalog_.qmodel();
    if (!inChange(models)) return;
    models.setValue("model_name", Value(fields.name));
    models.setValue("model_filename", Value(fields.fileName));
    // The owner is set again from the current query at store time, not kept from beginNew.
    models.setValue("id_query", Value(static_cast<long long>(currentQueryId())));
    models.post();
}

void ModelEditing::cancel() {
    CatalogRowSet& models = catalog_.qmodel();
    if (inChange(models)) models.cancel();
}

}  // namespace quarnel
