// Registers the demo database and its saved queries in the catalogue.
#include "demo_catalogue.h"

#include "data/catalog/catalog.h"
#include "data/connectionstring.h"

namespace quarnel::demo {

const std::vector<DemoQuery>& demoQueries() {
    static const std::vector<DemoQuery> queries = {
        {"Clienti per città",
         {"select ci.nome as citta, ci.provincia, c.ragione_sociale, c.email, c.cliente_dal, "
          "c.attivo",
          "from clienti c join citta ci on ci.id = c.citta_id",
          "order by ci.nome, c.ragione_sociale"}},
        {"Ordini del 2024",
         {"select o.id, o.data_ordine, c.ragione_sociale, o.consegnato, o.note", "from ordini o",
          "join clienti c on c.id = o.cliente_id",
          "where o.data_ordine between '2024-01-01' and '2024-12-31'",
          "order by o.data_ordine, o.id"}},
        {"Fatturato per prodotto",
         {"select p.categoria, p.descrizione, sum(r.quantita) as pezzi,",
          "  round(sum(r.quantita * r.prezzo_unitario * (1 - r.sconto)), 2) as importo",
          "from righe_ordine r join prodotti p on p.id = r.prodotto_id",
          "group by p.categoria, p.descrizione", "order by importo desc"}},
        {"Prodotti con foto",
         {"select codice, descrizione, categoria, prezzo, disponibile, foto", "from prodotti",
          "order by codice"}},
        {"Ordini da consegnare",
         {"select o.id, o.data_ordine, c.ragione_sociale, ci.nome as citta,",
          "  count(r.id) as righe, round(sum(r.quantita * r.prezzo_unitario), 2) as totale",
          "from ordini o join clienti c on c.id = o.cliente_id",
          "join citta ci on ci.id = c.citta_id join righe_ordine r on r.ordine_id = o.id",
          "where o.consegnato = 0", "group by o.id, o.data_ordine, c.ragione_sociale, ci.nome",
          "order by o.data_ordine"}},
    };
    return queries;
}

void addDemoCatalogue(const std::filesystem::path& home, const std::filesystem::path& salesDb) {
    Catalog catalog;
    catalog.openHome(home);
    catalog.openDatabases(kDemoGroup);
    CatalogRowSet& databases = catalog.qfiles();
    databases.append();
    databases.setValue("query_list_name", Value(kDemoGroup));
    databases.setValue("query_name", Value(kDemoDatabase));
    databases.setValue(
        "ado_conn", Value("Provider=SQLite;Data Source=" + quoteConnectionValue(salesDb.string())));
    databases.setValue("attivo", Value(true));
    databases.post();
    const long long databaseId = *databases.id();

    CatalogRowSet& queries = catalog.qquery();
    for (const DemoQuery& query : demoQueries()) {
        std::string sql;
        for (const char* line : query.lines) sql += std::string(line) + "\r\n";
        queries.append();
        queries.setValue("id_manager", Value(databaseId));
        queries.setValue("query_name", Value(query.name));
        queries.setValue("query", Value(sql));
        queries.setValue("query_struct", Value(""));
        queries.post();
    }
}

}  // namespace quarnel::demo
