// Drag data of table names and fields: the name in UTF-8, or the field's
// item index and its panel's table name on two lines.
#include "builder/ui/canvas/field_drag.h"

#include <QDropEvent>
#include <QMimeData>

#include "builder/model/vqb_area.h"
#include "builder/ui/canvas/vqb_area_view.h"

namespace quarnel {

// The caller owns the returned object until something such as a QDrag takes it.
QMimeData* makeTableNameMimeData(const QString& tableName) {
    auto* data = new QMimeData;
    data->setData(kVqbTableNameMimeType, tableName.toUtf8());
    return data;
}

QString tableNameFromMimeData(const QMimeData* data) {
    if (!data || !data->hasFormat(kVqbTableNameMimeType)) return {};
    return QString::fromUtf8(data->data(kVqbTableNameMimeType));
}

QMimeData* makeFieldMimeData(const TVQBTable& table, int index) {
    auto* data = new QMimeData;
    // For example, item 3 of "Orders" is encoded as "3\nOrders".
    data->setData(kVqbFieldMimeType,
                  QByteArray::number(index) + '\n' + QByteArray::fromStdString(table.TableName));
    return data;
}

bool isFieldDrag(const QMimeData* data) {
    return data && data->hasFormat(kVqbFieldMimeType);
}

bool answerDrag(QDropEvent* event, const char* mimeType) {
    // Events without the type are ignored so that Qt refuses the drop for this widget.
    if (!event->mimeData() || !event->mimeData()->hasFormat(mimeType)) {
        event->ignore();
        return false;
    }
    event->acceptProposedAction();
    return true;
}

DraggedField fieldFromMimeData(const QMimeData* data, const TVQBArea& area) {
    if (!isFieldDrag(data)) return {};
    const QByteArray bytes = data->data(kVqbFieldMimeType);
    // Only the first newline splits the data; everything after it is the table name.
    const qsizetype newline = bytes.indexOf('\n');
    if (newline < 0) return {};
    bool ok = false;
    const int index = bytes.left(newline).toInt(&ok);
    // The panel is looked up by name at drop time, so a table closed during the drag gives null.
    TVQBTable* table = area.TableByName(bytes.mid(newline + 1).toStdString());
    // A bad number, a missing panel or an index outside its field list all give an empty
    // DraggedField.
    if (!ok || !table || !table->validItem(index)) return {};
    return {table, index};
}

}  // namespace quarnel
