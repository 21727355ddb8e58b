// Showing catalogue rows in the main window's lists.
#include "workbench/catalog_table_model.h"

namespace quarnel {

// With boolean set, only the exact texts "1" and "True" count as true, any other string is false,
// and any non-zero number is true.
QString catalogCellText(const Value& value, bool boolean) {
    switch (value.kind()) {
        case ValueKind::String:
            if (boolean) return (value.text() == "1" || value.text() == "True") ? "True" : "False";
            return QString::fromStdString(value.text());
        case ValueKind::Number:
            if (boolean) return value.number() != 0 ? "True" : "False";
            // Fifteen significant digits drop binary noise, so 0.1 shows as "0.1" and 3 shows as
            // "3".
            return QString::number(value.number(), 'g', 15);
        case ValueKind::Boolean:
            return value.boolean() ? "True" : "False";
        default:
            // Other kinds, such as an empty value, show as blank cells.
            return {};
    }
}

CatalogTableModel::CatalogTableModel(CatalogRowSet& rows, std::vector<CatalogColumn> columns,
                                     QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), columns_(std::move(columns)) {}

void CatalogTableModel::reload() {
    beginResetModel();
    fieldIndexes_.clear();
    for (const CatalogColumn& column : columns_)
        fieldIndexes_.push_back(rows_.isOpen() ? rows_.fieldIndex(column.field) : -1);
    endResetModel();
}

int CatalogTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: child indexes have no rows, and a closed row set has none either.
    if (parent.isValid() || !rows_.isOpen()) return 0;
    return static_cast<int>(rows_.recordCount());
}

int CatalogTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant CatalogTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const auto column = static_cast<std::size_t>(index.column());
    // A column whose field the row set lacks stays blank instead of failing.
    if (column >= fieldIndexes_.size() || fieldIndexes_[column] < 0) return {};
    // The row being edited or appended shows its buffer, like a record grid.
    if (index.row() == rows_.recordIndex() && rows_.state() != RowSetState::Browse)
        return catalogCellText(rows_.value(columns_[column].field),
                               columns_[column].field == "attivo");
    return catalogCellText(rows_.cell(index.row(), fieldIndexes_[column]),
                           columns_[column].field == "attivo");
}

QVariant CatalogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    if (section < 0 || section >= static_cast<int>(columns_.size())) return {};
    return columns_[static_cast<std::size_t>(section)].title;
}

}  // namespace quarnel
