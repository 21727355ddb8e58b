// The catalogue facade: the statements S1-S8 and the master-detail wiring.
#include "data/catalog/catalog.h"

#include <algorithm>

#include "core/error.h"
#include "data/catalog/catalog_import.h"
#include "data/catalog/catalog_schema.h"
#include "data/catalog/postgres_catalog_store.h"
#include "data/catalog/sqlite_catalog_store.h"

namespace quarnel {

namespace {

// findCatalogTable is dereferenced unchecked, so table must name a catalogue table; the field is
// checked because it is pasted into the statement text, not bound as a parameter.
std::string checkedSortField(std::string_view table, const std::string& field) {
    if (!isCatalogField(*findCatalogTable(table), field))
        throw Error("Campo di ordinamento non ammesso: " + field);
    return field;
}

// Only ASCII A to Z are lowered; every other byte, including those of accented UTF-8 letters,
// stays as it is.
std::string lowered(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A missing id binds as the number 0 instead of null, so the detail statement still runs with a
// numeric parameter.
Value idValue(std::optional<std::int64_t> id) {
    return Value(static_cast<long long>(id.value_or(0)));
}

}  // namespace

const char* sortDirectionText(SortDirection direction) {
    return direction == SortDirection::Descending ? "DESC" : "ASC";
}

Catalog::Catalog()
    : qfiles_("qfiles"),
      qquery_("qquery"),
      qmodel_("qmodel"),
      qliste_("qliste"),
      qcercalista_("qcercalista") {
    // The listeners are attached once, before any store is open: every cursor move on qfiles
    // reopens qquery, and each move on qquery in turn reopens qmodel.
    wireMasterDetail();
}

Catalog::~Catalog() {
    close();
}

void Catalog::openHome(const std::filesystem::path& home) {
    const std::filesystem::path db = home / "data.db", mdb = home / "data.mdb";
    std::error_code ec;
    // The import runs only when data.db is missing and data.mdb exists; with an error_code a
    // failed check returns false instead of throwing, so an unreadable path counts as absent.
    if (!std::filesystem::exists(db, ec) && std::filesystem::exists(mdb, ec))
        importMessage_ = importCatalogue(accessCatalogueConnection(mdb), db);
    // data.db is opened whether or not an import ran, so an empty importMessage_ means none did.
    open(std::make_unique<SqliteCatalogStore>(db));
}

void Catalog::open(const std::filesystem::path& home, const std::string& catalogConnection) {
    if (catalogConnection.empty())
        openHome(home);
    else
        open(openPostgresCatalogStore(catalogConnection));
}

void Catalog::open(std::unique_ptr<CatalogStore> store) {
    // Closing first detaches every row set from the old store before it is destroyed, so none is
    // left pointing at it.
    close();
    store_ = std::move(store);
    for (CatalogRowSet* rows : {&qfiles_, &qquery_, &qmodel_, &qliste_, &qcercalista_})
        rows->setStore(store_.get());
}

// The row sets are detached before store_ is released; setStore also closes each one, dropping its
// rows and any pending edit without writing it.
void Catalog::close() {
    for (CatalogRowSet* rows : {&qfiles_, &qquery_, &qmodel_, &qliste_, &qcercalista_})
        rows->setStore(nullptr);
    store_.reset();
}

CatalogStore& Catalog::store() {
    if (!store_) throw Error("Il catalogo non è aperto.");
    return *store_;
}

void Catalog::wireMasterDetail() {
    // Each listener ignores the row set it is given and reads the current id from the master
    // through currentDatabaseId or currentQueryId.
    qfiles_.addScrollListener([this](CatalogRowSet&) { openQueriesOfCurrentDatabase(); });
    qquery_.addScrollListener([this](CatalogRowSet&) { openModelsOfCurrentQuery(); });
}

// Opening qfiles already runs S5 on qquery through the scroll listener; S6 then reopens qquery by
// name, and its cursor placement runs S8. The result comes from S2's row set, not from whether
// qfiles found databases.
bool Catalog::applyGroup(const std::string& group) {
    findGroup(group);
    openDatabases(group);
    if (!qfiles_.isEmpty()) openQueriesByName();
    return !qcercalista_.isEmpty();
}

void Catalog::openGroupList() {
    qliste_.open({"select distinct query_list_name from manager", {}, {}});
}

void Catalog::findGroup(const std::string& group) {
    qcercalista_.open({"select query_list_name from manager where query_list_name=:group",
                       {{":group", Value(group)}},
                       {}});
}

void Catalog::openDatabases(const std::string& group) {
    qfiles_.open({"select * from manager where query_list_name=:group",
                  {{":group", Value(group)}},
                  "manager"});
}

void Catalog::openDatabasesSorted(const std::string& group, const std::string& field,
                                  SortDirection direction) {
    qfiles_.open({"select * from manager where query_list_name=:group order by " +
                      checkedSortField("manager", field) + " " + sortDirectionText(direction),
                  {{":group", Value(group)}},
                  "manager"});
}

void Catalog::openQueriesOfCurrentDatabase() {
    qquery_.open({"select * from query\nwhere id_manager=:id",
                  {{":id", idValue(currentDatabaseId())}},
                  "query"});
}

void Catalog::openQueriesByName() {
    qquery_.open({"select * from query where id_manager=:id order by query_name",
                  {{":id", idValue(currentDatabaseId())}},
                  "query"});
}

void Catalog::openQueriesSorted(const std::string& field, SortDirection direction) {
    qquery_.open({"select * from query where id_manager=:id order by " +
                      checkedSortField("query", field) + " " + sortDirectionText(direction),
                  {{":id", idValue(currentDatabaseId())}},
                  "query"});
}

void Catalog::openModelsOfCurrentQuery() {
    qmodel_.open({"select * from printmodel\nwhere id_query=:id",
                  {{":id", idValue(currentQueryId())}},
                  "printmodel"});
}

std::vector<std::string> Catalog::groups() {
    openGroupList();
    std::vector<std::string> names;
    for (qliste_.first(); !qliste_.eof(); qliste_.next())
        if (!qliste_.value("query_list_name").isNull())
            names.push_back(qliste_.text("query_list_name"));
    // The group box sorts without regard to case.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lowered(a), lb = lowered(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

namespace {

std::optional<std::int64_t> currentId(const CatalogRowSet& rows) {
    // A closed row set, or a statement without an id column, gives nothing instead of the error
    // requireField would throw.
    if (!rows.isOpen() || rows.fieldIndex("id") < 0) return std::nullopt;
    return rows.id();
}

}  // namespace

std::optional<std::int64_t> Catalog::currentDatabaseId() const {
    return currentId(qfiles_);
}

std::optional<std::int64_t> Catalog::currentQueryId() const {
    return currentId(qquery_);
}

}  // namespace quarnel
