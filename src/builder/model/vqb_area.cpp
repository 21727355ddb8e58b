// Panels and links on the canvas: lookup, linking, link marks.
#include "builder/model/vqb_area.h"

#include <algorithm>

#include "builder/model/link_geometry.h"
#include "core/error.h"

namespace quarnel {

namespace {

// Finds an owned element by raw pointer; the caller must test the result against end().
template <typename List, typename Item>
auto findIn(List& list, const Item* item) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == item; });
}

// Item 0 is never a field, so index 0 and any index at or above itemCount are refused, as is a
// null table.
bool validField(const TVQBTable* table, int index) {
    return table && index >= 1 && index < table->itemCount();
}

}  // namespace

TVQBTable& TVQBArea::addTable() {
    // The new panel goes last, which is the top of the stacking order.
    tables_.push_back(std::make_unique<TVQBTable>());
    return *tables_.back();
}

void TVQBArea::removeTable(const TVQBTable* table) {
    auto it = findIn(tables_, table);
    if (it != tables_.end()) tables_.erase(it);
}

void TVQBArea::BringToFront(const TVQBTable* table) {
    auto it = findIn(tables_, table);
    // The panel moves to the end, the top of the stack, and the others keep their relative order.
    if (it != tables_.end()) std::rotate(it, it + 1, tables_.end());
}

TVQBTable* TVQBArea::TableByName(const std::string& name) const {
    // Searching from the back finds the top-most of any panels with the same name; the match is
    // exact, not case-insensitive.
    for (auto it = tables_.rbegin(); it != tables_.rend(); ++it)
        if ((*it)->TableName == name) return it->get();
    return nullptr;
}

bool TVQBArea::contains(const TVQBTable* table) const {
    return std::any_of(tables_.begin(), tables_.end(),
                       [&](const auto& t) { return t.get() == table; });
}

// Links are undirected here: A.1–B.2 and B.2–A.1 count as the same link.
bool TVQBArea::sameEnds(const TVQBLink& a, const TVQBLink& b) const {
    const bool same = a.Table1 == b.Table1 && a.FieldIndex1 == b.FieldIndex1 &&
                      a.Table2 == b.Table2 && a.FieldIndex2 == b.FieldIndex2;
    const bool opposite = a.Table1 == b.Table2 && a.FieldIndex1 == b.FieldIndex2 &&
                          a.Table2 == b.Table1 && a.FieldIndex2 == b.FieldIndex1;
    return same || opposite;
}

bool TVQBArea::LinkExists(const TVQBLink& link) const {
    return std::any_of(links_.begin(), links_.end(), [&](const auto& other) {
        // The link itself is skipped, so a link already in the list is not counted as its own
        // duplicate.
        return other.get() != &link && sameEnds(*other, link);
    });
}

bool TVQBArea::FieldStillLinked(const TVQBLink* link, const TVQBTable* table, int index) const {
    return std::any_of(links_.begin(), links_.end(), [&](const auto& other) {
        return other.get() != link && ((other->Table1 == table && other->FieldIndex1 == index) ||
                                       (other->Table2 == table && other->FieldIndex2 == index));
    });
}

TVQBLink* TVQBArea::ConnectFields(TVQBTable* table1, TVQBTable* table2, int index2, int index1) {
    if (!validField(table1, index1) || !validField(table2, index2))
        throw Error("Campo non valido per il collegamento.");
    // The link is built first so that LinkExists can compare it. Field names are copied from Items
    // at the moment of linking.
    auto link = std::make_unique<TVQBLink>();
    link->Table1 = table1;
    link->Table2 = table2;
    link->FieldIndex1 = index1;
    link->FieldIndex2 = index2;
    link->FieldName1 = table1->Items[index1];
    link->FieldName2 = table2->Items[index2];
    if (LinkExists(*link)) return nullptr;
    // Marks are set only for a new link, so a duplicate leaves marks and placement unchanged.
    table1->LinkMarks[index1] = 1;
    table2->LinkMarks[index2] = 1;
    PlaceLink(*link);
    links_.push_back(std::move(link));
    return links_.back().get();
}

void TVQBArea::PlaceTableLinks(const TVQBTable* table) {
    for (auto& link : links_)
        if (link->Table1 == table || link->Table2 == table) PlaceLink(*link);
}

void TVQBArea::RemoveLink(const TVQBLink* link) {
    auto it = findIn(links_, link);
    if (it == links_.end()) return;
    // The link is taken out of the list before the marks are checked, so it cannot count as still
    // using its own fields.
    std::unique_ptr<TVQBLink> owned = std::move(*it);
    links_.erase(it);
    if (!FieldStillLinked(owned.get(), owned->Table1, owned->FieldIndex1))
        owned->Table1->LinkMarks[owned->FieldIndex1] = 0;
    if (!FieldStillLinked(owned.get(), owned->Table2, owned->FieldIndex2))
        owned->Table2->LinkMarks[owned->FieldIndex2] = 0;
}

void TVQBArea::RemoveTableLinks(const TVQBTable* table) {
    // The loop goes backward because RemoveLink erases from links_, which shifts the later
    // elements.
    for (std::size_t i = links_.size(); i-- > 0;)
        if (links_[i]->Table1 == table || links_[i]->Table2 == table) RemoveLink(links_[i].get());
}

void TVQBArea::moveTable(TVQBTable* table, int left, int top) {
    table->Left = left;
    table->Top = top;
    PlaceTableLinks(table);
}

void TVQBArea::clear() {
    // Links go first; they hold raw pointers to the panels.
    links_.clear();
    tables_.clear();
}

}  // namespace quarnel
