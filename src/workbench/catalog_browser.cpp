// The main window's catalogue operations.
#include "workbench/catalog_browser.h"

namespace quarnel {

void CatalogBrowser::applyGroup(const std::string& text) {
    groupText_ = text;
    // S2 and S3; the queries and print models follow the current database.
    groupKnown_ = catalog_.applyGroup(text);
}

void CatalogBrowser::fillGroups() {
    groupItems_ = catalog_.groups();
    // An empty text with a non-empty list takes the first group name; a non-empty text is kept
    // even when the refreshed list no longer holds it.
    if (groupText_.empty() && !groupItems_.empty()) groupText_ = groupItems_.front();
    applyGroup(groupText_);
}

void CatalogBrowser::newGroup() {
    applyGroup(kNewGroupText);
}

void CatalogBrowser::toggleDirection() {
    // Any direction other than Descending becomes Descending, so starting from Ascending the first
    // sort is descending and the second ascending.
    direction_ = direction_ != SortDirection::Descending ? SortDirection::Descending
                                                         : SortDirection::Ascending;
}

void CatalogBrowser::sortDatabases(const std::string& field) {
    // The direction is toggled before each sort and is shared by both lists, so sorting the
    // databases and then the queries gives the queries the opposite direction.
    toggleDirection();
    catalog_.openDatabasesSorted(groupText_, field, direction_);
}

void CatalogBrowser::sortQueries(const std::string& field) {
    toggleDirection();
    catalog_.openQueriesSorted(field, direction_);
}

void CatalogBrowser::setActive(bool active) {
    CatalogRowSet& files = catalog_.qfiles();
    files.edit();
    files.setValue("attivo", Value(active));
    files.post();
    // After the flag is posted, the group list is read again and the current text is applied once
    // more.
    databaseStored();
}

void CatalogBrowser::removeDatabase() {
    catalog_.qfiles().deleteRecord();
}

void CatalogBrowser::removeQuery() {
    catalog_.qquery().deleteRecord();
}

void CatalogBrowser::removeModel() {
    catalog_.qmodel().deleteRecord();
}

}  // namespace quarnel
