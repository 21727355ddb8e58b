// What the main window does with the catalogue, without the window: the
// group box (its list, text and whether the text names a known group),
// applying a group, sorting both lists with the shared direction, the active
// flag, removals and "Nuovo gruppo".
#pragma once

#include <string>
#include <vector>

#include "data/catalog/catalog.h"

namespace quarnel {

inline constexpr const char* kInitialGroupText = "Seleziona o scrivi nuovo gruppo";
inline constexpr const char* kNewGroupText = "Nuovo gruppo query";

class CatalogBrowser {
public:
    explicit CatalogBrowser(Catalog& catalog) : catalog_(catalog) {}

    Catalog& catalog() { return catalog_; }

    // The group box.
    const std::string& groupText() const { return groupText_; }
    const std::vector<std::string>& groupItems() const { return groupItems_; }
    bool groupKnown() const { return groupKnown_; }

    // ListaGruppiChange: the text becomes the current group; S2 tells whether
    // it is known, S3 lists its databases, the queries and models follow.
    void applyGroup(const std::string& text);
    // btn_caricalistaClick: S1 afresh into the list (the text is kept, or
    // becomes the first name when empty), then the group is applied.
    void fillGroups();
    // Nuovogruppo1Click.
    void newGroup();
    // Text set from the program without applying it.
    void setGroupText(const std::string& text) { groupText_ = text; }

    // The sort direction shared by both lists ("ASC" at start).
    SortDirection direction() const { return direction_; }
    void sortDatabases(const std::string& field);
    void sortQueries(const std::string& field);

    // Attiva / Disattiva on the current database; the group box is filled again.
    void setActive(bool active);
    // After a database row was stored: the list is refilled and the group reapplied.
    void databaseStored() { fillGroups(); }

    void removeDatabase();
    void removeQuery();
    void removeModel();

private:
    void toggleDirection();

    Catalog& catalog_;
    std::string groupText_;
    std::vector<std::string> groupItems_;
    bool groupKnown_ = false;
    SortDirection direction_ = SortDirection::Ascending;
};

}  // namespace quarnel
