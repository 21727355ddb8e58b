// The database editor's and the print-model dialog's work on their rows:
// begin a new row or edit the current one, store it with the values of the
// dialog, or abandon it. A failed store throws and leaves the row in its
// append or edit state.
#pragma once

#include <cstdint>
#include <string>

#include "data/catalog/catalog.h"

namespace quarnel {

inline constexpr const char* kNewDatabaseName = "Nuova connessione";

struct DatabaseFields {
    std::string name;        // query_name
    bool active = true;      // attivo
    std::string connection;  // ado_conn
};

class DatabaseEditing {
public:
    explicit DatabaseEditing(Catalog& catalog) : catalog_(catalog) {}

    // Connessione1Click: the queries close, a new row with its defaults.
    void beginNew(const std::string& group);
    // listadbDblClick: the current row; a group without databases starts an empty row.
    void beginEdit();
    bool editing() const;
    // The values the editor shows.
    DatabaseFields fields() const;
    // JvImgBtn1Click: the row takes the fields and the group box's text, then is stored.
    void store(const DatabaseFields& fields, const std::string& group);
    // JvBitBtn1Click.
    void cancel();

private:
    Catalog& catalog_;
};

struct ModelFields {
    std::string name;      // model_name
    std::string fileName;  // model_filename
};

class ModelEditing {
public:
    explicit ModelEditing(Catalog& catalog) : catalog_(catalog) {}

    // Modellodistampa1Click: a new row owned by the current query (0 when none).
    void beginNew();
    // Modellodistampa3Click: the current model, or a new empty row when none.
    void beginEdit();
    bool editing() const;
    ModelFields fields() const;
    // JvImgBtn3Click.
    void store(const ModelFields& fields);
    // JvBitBtn9Click.
    void cancel();

private:
    std::int64_t currentQueryId() const;
    Catalog& catalog_;
};

}  // namespace quarnel
