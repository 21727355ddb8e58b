// A read-only list over a catalogue row set: the databases list and the
// queries list of the main window. The owner calls reload() after the row
// set was run again; the model never moves the row set's cursor itself.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "data/catalog/catalog_row_set.h"

namespace quarnel {

struct CatalogColumn {
    QString title;
    std::string field;
    int width = 0;  // 0: takes what is left
};

class CatalogTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    CatalogTableModel(CatalogRowSet& rows, std::vector<CatalogColumn> columns,
                      QObject* parent = nullptr);

    const std::vector<CatalogColumn>& columns() const { return columns_; }
    CatalogRowSet& rowSet() { return rows_; }
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    CatalogRowSet& rows_;
    std::vector<CatalogColumn> columns_;
    std::vector<int> fieldIndexes_;
};

// Text of a catalogue value as the lists show it (Booleans as True/False).
QString catalogCellText(const Value& value, bool boolean);

}  // namespace quarnel
