// TVQBArea: the canvas as the model keeps it. Panels are held in stacking
// order (bottom-most first), links in the order they were made; the canvas's
// child order is all links, then all panels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "builder/model/vqb_link.h"
#include "builder/model/vqb_table.h"

namespace quarnel {

class TVQBArea {
public:
    using Tables = std::vector<std::unique_ptr<TVQBTable>>;
    using Links = std::vector<std::unique_ptr<TVQBLink>>;

    const Tables& tables() const { return tables_; }
    const Links& links() const { return links_; }

    // A new hidden panel on top of the others.
    TVQBTable& addTable();
    void removeTable(const TVQBTable* table);  // its links must be gone already
    void BringToFront(const TVQBTable* table);
    // The top-most panel whose TableName equals the name exactly; null when none.
    TVQBTable* TableByName(const std::string& name) const;
    bool contains(const TVQBTable* table) const;

    // Makes a link (marks both fields) unless the two fields are already
    // linked; null then. Indexes must name fields (1..items-1).
    TVQBLink* ConnectFields(TVQBTable* table1, TVQBTable* table2, int index2, int index1);
    bool LinkExists(const TVQBLink& link) const;
    bool FieldStillLinked(const TVQBLink* link, const TVQBTable* table, int index) const;
    void PlaceTableLinks(const TVQBTable* table);
    // Removes a link; a field end no other link uses loses its mark.
    void RemoveLink(const TVQBLink* link);
    void RemoveTableLinks(const TVQBTable* table);
    // Moves a panel (canvas coordinates) and re-places its links.
    void moveTable(TVQBTable* table, int left, int top);
    void clear();

private:
    bool sameEnds(const TVQBLink& a, const TVQBLink& b) const;
    Tables tables_;
    Links links_;
};

}  // namespace quarnel
