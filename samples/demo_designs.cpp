// Lays out each demo query as a user would in the builder window: tables
// dropped on the canvas, fields linked, columns checked and their cells set.
#include "demo_designs.h"

#include <stdexcept>

#include "builder/ado/vqb_engine_ado.h"
#include "builder/model/query_design.h"
#include "builder/model/structure_file.h"
#include "data/connection.h"

namespace quarnel::demo {

namespace {

// A table panel to place, and the canvas coordinates handed to PlaceTable.
struct PlacedTable {
    const char* name;
    int left;
    int top;
};

// A link from TABLE1.FIELD1 to TABLE2.FIELD2; joinKind is passed as the last argument of
// setLinkOptions.
struct Link {
    const char* table1;
    const char* field1;
    const char* table2;
    const char* field2;
    int joinKind = 0;  // 0 inner (a WHERE condition), 1 left outer
};

// One grid column: each text goes as it is into its grid row and an empty text leaves the cell
// empty; group fills the Group cell, and shown false clears the Show cell.
struct Column {
    const char* table;
    const char* field;
    const char* sort = "";
    const char* function = "";
    bool group = false;
    const char* criterion = "";
    const char* label = "";
    bool shown = true;
};

struct DesignPlan {
    const char* name;
    std::vector<PlacedTable> tables;
    std::vector<Link> links;
    std::vector<Column> columns;
};

// Built once on first use. Its order is the order of the queries designDemoQueries returns, and
// criteria are written into the Where cell as they stand.
const std::vector<DesignPlan>& designPlans() {
    static const std::vector<DesignPlan> plans = {
        {"Clienti per città",
         {{"clienti", 24, 16}, {"citta", 260, 40}},
         {{"clienti", "citta_id", "citta", "id", 1}},
         {{"citta", "nome", "Asc", "", false, "", "citta"},
          {"citta", "provincia"},
          {"clienti", "ragione_sociale", "Asc"},
          {"clienti", "email"},
          {"clienti", "cliente_dal"},
          {"clienti", "fido"},
          {"clienti", "attivo"}}},
        {"Ordini del 2024",
         {{"ordini", 24, 16}, {"clienti", 260, 40}},
         {{"ordini", "cliente_id", "clienti", "id"}},
         {{"ordini", "data_ordine", "Asc", "", false, " between '2024-01-01' and '2024-12-31'"},
          {"ordini", "id", "Asc"},
          {"clienti", "ragione_sociale"},
          {"ordini", "consegnato"},
          {"ordini", "note"}}},
        {"Fatturato per prodotto",
         {{"righe_ordine", 24, 16}, {"prodotti", 260, 40}},
         {{"righe_ordine", "prodotto_id", "prodotti", "id"}},
         {{"prodotti", "categoria", "", "", true},
          {"prodotti", "descrizione", "", "", true},
          {"righe_ordine", "quantita", "", "Sum", false, "", "pezzi"},
          {"righe_ordine", "importo", "Desc", "Sum", false, "", "importo"}}},
        {"Prodotti con foto",
         {{"prodotti", 24, 16}},
         {},
         {{"prodotti", "codice", "Asc"},
          {"prodotti", "descrizione"},
          {"prodotti", "categoria"},
          {"prodotti", "prezzo"},
          {"prodotti", "disponibile"},
          {"prodotti", "foto", "", "", false, " is not null"}}},
        {"Ordini da consegnare",
         {{"citta", 24, 200}, {"clienti", 24, 16}, {"ordini", 260, 16}, {"righe_ordine", 500, 40}},
         {{"ordini", "cliente_id", "clienti", "id"},
          {"clienti", "citta_id", "citta", "id"},
          {"righe_ordine", "ordine_id", "ordini", "id"}},
         {{"ordini", "id", "", "", true},
          {"ordini", "data_ordine", "Asc", "", true},
          {"clienti", "ragione_sociale", "", "", true},
          {"citta", "nome", "", "", true, "", "citta"},
          {"righe_ordine", "id", "", "Count", false, "", "righe"},
          {"righe_ordine", "importo", "", "Sum", false, "", "totale"},
          {"ordini", "consegnato", "", "", false, "=0", "", false}}},
    };
    return plans;
}

// Message boxes have no one to show them to here: a design that draws one is broken.
class FailingPrompter : public VqbPrompter {
public:
    // A warning becomes an exception carrying its text, so the design being built fails;
    // information is dropped and any save is declined.
    void warn(const std::string& text) override { throw std::runtime_error(text); }
    void inform(const std::string&) override {}
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

// Finds a panel already placed in the design by its table name; throws when there is none.
TVQBTable& tableOf(QueryDesign& design, const char* name) {
    TVQBTable* table = design.area().TableByName(name);
    if (!table) throw std::runtime_error(std::string("tabella non nel disegno: ") + name);
    return *table;
}

int fieldIndex(const TVQBTable& table, const char* field) {
    const int index = indexOfText(table.Items, field);
    // Any index below 1 counts as not found, so item 0 of the panel's list is never taken as a
    // field.
    if (index <= 0) throw std::runtime_error("campo non trovato: " + table.TableName + "." + field);
    return index;
}

void addColumn(QueryDesign& design, const Column& spec) {
    TVQBTable& table = tableOf(design, spec.table);
    // Columns in use before the check, 0 on an empty grid. Checking the field must add exactly one
    // column at the end (3 before means 4 after), and that column's cells are then set.
    const int before = design.grid().GridEmpty() ? 0 : design.grid().lastColumn();
    design.setFieldChecked(&table, fieldIndex(table, spec.field), true);
    TVQBGrid& grid = design.grid();
    if (grid.lastColumn() != before + 1)
        throw std::runtime_error(std::string("colonna non aggiunta: ") + spec.field);
    const int column = grid.lastColumn();
    if (!spec.shown) grid.setCell(column, RowShow, "");
    grid.setCell(column, RowSort, spec.sort);
    grid.setCell(column, RowFunction, spec.function);
    grid.setCell(column, RowGroup, spec.group ? "Group" : "");
    grid.setCell(column, RowWhere, spec.criterion);
    grid.setCell(column, RowLabel, spec.label);
}

// Throws when the table list cannot be loaded or is empty, so callers may take its first entry.
void loadTableList(QueryDesign& design) {
    if (!design.LoadTableList() || design.tableList().empty())
        throw std::runtime_error("elenco delle tabelle non leggibile");
}

// Only a design that composes yields a result: the name, the composed SQL and the structure file's
// text.
DesignedQuery composed(const std::string& name, QueryDesign& design) {
    if (!design.ComposeQuery()) throw std::runtime_error("SQL non composto");
    return {name, design.sqlText(), structureText(design)};
}

// The steps follow the builder's order: the table list, each panel, the links between placed
// panels, the checked columns, then composition. Each plan gets its own design and prompter.
DesignedQuery compose(TVQBEngineADO& engine, const DesignPlan& plan) {
    FailingPrompter prompter;
    QueryDesign design(engine, prompter);
    loadTableList(design);
    for (const PlacedTable& table : plan.tables)
        if (!design.PlaceTable(table.name, table.left, table.top))
            throw std::runtime_error(std::string("tabella non aperta: ") + table.name);
    for (const Link& spec : plan.links) {
        TVQBTable& first = tableOf(design, spec.table1);
        TVQBTable& second = tableOf(design, spec.table2);
        // linkFields takes the second panel's field index before the first's.
        TVQBLink* link = design.linkFields(&first, &second, fieldIndex(second, spec.field2),
                                           fieldIndex(first, spec.field1));
        QueryDesign::setLinkOptions(*link, 0, spec.joinKind);
    }
    for (const Column& column : plan.columns) addColumn(design, column);
    return composed(plan.name, design);
}

}  // namespace

// One engine on the sales connection serves all plans; the first plan that fails throws, and
// nothing is returned.
std::vector<DesignedQuery> designDemoQueries(Connection& salesDatabase) {
    TVQBEngineADO engine;
    engine.setConnection(&salesDatabase);
    std::vector<DesignedQuery> queries;
    for (const DesignPlan& plan : designPlans()) queries.push_back(compose(engine, plan));
    return queries;
}

DesignedQuery designWholeTable(Connection& database, const std::string& queryName,
                               const std::string& table) {
    TVQBEngineADO engine;
    engine.setConnection(&database);
    FailingPrompter prompter;
    QueryDesign design(engine, prompter);
    loadTableList(design);
    // An empty name takes the list's first table; loadTableList has ensured the list is not empty.
    const std::string name = table.empty() ? design.tableList().front() : table;
    TVQBTable* panel = design.PlaceTable(name, 24, 16);
    if (!panel) throw std::runtime_error("tabella non aperta: " + name);
    // Every field of the panel is checked into the grid, and column 1, the first field, is sorted
    // ascending.
    design.selectAll(panel);
    design.grid().setCell(1, RowSort, "Asc");
    return composed(queryName, design);
}

}  // namespace quarnel::demo
