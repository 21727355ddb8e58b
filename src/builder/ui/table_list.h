// The builder window's table list: the database's table names, dragged onto
// the canvas to place a table.
#pragma once

#include <QListWidget>

namespace quarnel {

class VqbTableList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 15;

    explicit VqbTableList(QWidget* parent = nullptr);
    void setTableNames(const QStringList& names);

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};

}  // namespace quarnel
