// Reading, editing and deleting result rows for the console grid.
#include "workbench/result_table_model.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <numeric>

#include <QTimer>

#include "core/cell_conversion.h"
#include "core/format.h"
#include "workbench/shared_connection.h"

namespace quarnel {

namespace {

// Rows read without being asked for; a larger server result keeps the rest
// of its statement for the grid to ask for.
constexpr int kIdleReadRows = 1000000;

}  // namespace

ResultTableModel::ResultTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Clears the drained callback on the exclusive connection so it cannot call into this model once
// destroyed.
ResultTableModel::~ResultTableModel() {
    watchDrains(nullptr);
}

// Resets the whole model: the loaded count starts at the records the dataset already holds, sort
// order, totals, edited row and error are cleared, and the generation is raised so idle reads
// queued for the earlier dataset drop out.
void ResultTableModel::setDataset(MemoryDataset* dataset, BatchedResult* batches) {
    beginResetModel();
    dataset_ = dataset;
    batches_ = batches;
    watchDrains(batches);
    loaded_ =
        dataset != nullptr && dataset->isOpen() ? static_cast<int>(dataset->recordCount()) : 0;
    order_.clear();
    totals_.clear();
    editingRow_ = -1;
    lastError_.clear();
    ++generation_;
    endResetModel();
    readOnWhenIdle();
}

// Queues one batch read per event-loop turn while the result holds the connection and fewer than
// kIdleReadRows rows are loaded; each successful read queues the next, a failed one emits refused
// and ends the chain, and the captured generation stops a read queued before setDataset.
void ResultTableModel::readOnWhenIdle() {
    if (batches_ == nullptr || !batches_->holdsConnection() || loaded_ >= kIdleReadRows) return;
    QTimer::singleShot(0, this, [this, generation = generation_] {
        if (generation != generation_ || batches_ == nullptr || !batches_->holdsConnection())
            return;
        // A row being edited is written (reading the rest first) or reverted,
        // which goes on from there.
        if (editingRow_ >= 0) return;
        if (!readRows(kConsoleBatchRows)) return void(emit refused(lastError_));
        readOnWhenIdle();
    });
}

bool ResultTableModel::complete() const {
    // A plain dataset is complete; a broken batched result never is, even when it reports all rows
    // read.
    return batches_ == nullptr || (batches_->complete() && !batches_->broken);
}

bool ResultTableModel::canFetchMore(const QModelIndex& parent) const {
    // Only the top level of a batched result with rows still unread can fetch more.
    return !parent.isValid() && dataset_ != nullptr && batches_ != nullptr && !batches_->complete();
}

void ResultTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    if (!readRows(kConsoleBatchRows)) emit refused(lastError_);
}

bool ResultTableModel::fetchAll() {
    if (dataset_ == nullptr) return true;
    // Asks for as many rows as still fit in an int beside the loaded ones, so loaded_ cannot
    // overflow.
    return readRows(std::numeric_limits<int>::max() - loaded_);
}

// One model at a time owns the drained callback: the previous exclusive's is cleared before the
// new one is set, and the callback reads every remaining row, emitting refused on failure.
void ResultTableModel::watchDrains(BatchedResult* batches) {
    if (exclusive_) exclusive_->drained = nullptr;
    exclusive_ = batches != nullptr ? batches->exclusive : nullptr;
    if (exclusive_)
        exclusive_->drained = [this] {
            if (!fetchAll()) emit refused(lastError_);
        };
}

// True at once when nothing holds the connection; otherwise every remaining row is read before
// submitRow posts or removeRecord deletes.
bool ResultTableModel::freeConnection() {
    if (batches_ == nullptr || !batches_->holdsConnection()) return true;
    return fetchAll();
}

// A complete result returns true at once; an exception from readMore becomes lastError_ and false,
// yet rows read before it still go into the grid.
bool ResultTableModel::readRows(std::int64_t count) {
    if (batches_ == nullptr || batches_->complete()) return true;
    bool ok = true;
    try {
        batches_->readMore(count);
    } catch (const std::exception& e) {
        ok = fail(QString::fromUtf8(e.what()));
    }
    // The rows are taken into the grid after they are read, so that the
    // grid never counts a row it cannot show.
    const int rows = static_cast<int>(dataset_->recordCount());
    if (rows > loaded_) {
        beginInsertRows({}, loaded_, rows - 1);
        loaded_ = rows;
        endInsertRows();
    }
    return ok;
}

int ResultTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || dataset_ == nullptr || !dataset_->isOpen()) return 0;
    int rows = loaded_;
    // A row being appended shows as one extra row past the loaded ones.
    if (dataset_->state() == DatasetState::Insert) ++rows;
    return rows;
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || dataset_ == nullptr) return 0;
    return dataset_->fieldCount();
}

const TotalFormat* ResultTableModel::totalFormat(int column) const {
    for (const TotalFormat& total : totals_)
        if (total.column == column) return &total;
    return nullptr;
}

bool ResultTableModel::isBooleanColumn(int column) const {
    return dataset_->field(column).kind() == FieldKind::Boolean;
}

// A null flag is the grey third state, as database grids draw it.
QVariant ResultTableModel::checkState(const QModelIndex& index) const {
    // The edited row reads the edit buffer, the others the stored cell through the sort order.
    if (index.row() == editingRow_) {
        const Field& field = dataset_->field(index.column());
        if (field.isNull()) return Qt::PartiallyChecked;
        return field.asBoolean() ? Qt::Checked : Qt::Unchecked;
    }
    const Value value = dataset_->cell(recordOf(index.row()), index.column());
    if (value.isNull()) return Qt::PartiallyChecked;
    return cellAsBoolean(cellOf(value)) ? Qt::Checked : Qt::Unchecked;
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || dataset_ == nullptr) return {};
    // A boolean cell is its check box alone, without "True" or "False" beside it.
    if (isBooleanColumn(index.column()))
        return role == Qt::CheckStateRole ? checkState(index) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // The edited row shows the edit buffer, the others the stored cells.
    if (index.row() == editingRow_)
        return QString::fromStdString(dataset_->field(index.column()).displayText());
    // Columns with a total format show their number in the dataset's format settings with 15
    // digits, currency columns with the currency decimals and others with the total's decimals; a
    // null shows blank.
    if (const TotalFormat* total = totalFormat(index.column())) {
        const Value value = dataset_->cell(recordOf(index.row()), index.column());
        if (value.isNull()) return QString();
        const FormatSettings& fs = dataset_->formatSettings();
        const double number = cellAsFloat(cellOf(value), fs);
        const std::string text =
            total->currency
                ? floatToStrF(number, FloatFormat::Currency, 15, fs.currencyDecimals, fs)
                : floatToStrF(number, FloatFormat::Number, 15, total->decimals, fs);
        return QString::fromStdString(text);
    }
    return QString::fromStdString(dataset_->cellText(recordOf(index.row()), index.column()));
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || dataset_ == nullptr) return {};
    if (orientation == Qt::Vertical) return {};
    if (section < 0 || section >= dataset_->fieldCount()) return {};
    return QString::fromStdString(dataset_->field(section).name());
}

Qt::ItemFlags ResultTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid() || !editable()) return flags;
    // Boolean columns become checkable and others editable, and only on a dataset that can be
    // modified.
    return flags | (isBooleanColumn(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool ResultTableModel::editable() const {
    return dataset_ != nullptr && dataset_->isOpen() && dataset_->canModify();
}

QString ResultTableModel::readOnlyReason() const {
    if (dataset_ == nullptr || editable()) return {};
    return QString::fromStdString(dataset_->readOnlyReason());
}

void ResultTableModel::moveToRow(std::int64_t row) {
    // Steps from the nearest end or from where the cursor is: the dataset has
    // no direct jump, and a step is cheap.
    std::int64_t at = dataset_->recordIndex();
    const std::int64_t last = dataset_->recordCount() - 1;
    // Example: cursor at 900, last 999, row 100: 100 < 800 jumps to first, then 999-100=899 is not
    // below 100, so 100 nexts; row 950 from 10 instead jumps to last and steps 49 back.
    if (at < 0 || row < at - row) {
        dataset_->first();
        at = 0;
    }
    if (last - row < std::abs(at - row)) {
        dataset_->last();
        at = last;
    }
    for (; at < row; ++at) dataset_->next();
    for (; at > row; --at) dataset_->prior();
}

// Stores the message and returns false, so callers can fail and return in one statement.
bool ResultTableModel::fail(const QString& message) {
    lastError_ = message;
    return false;
}

// Changing another row first posts the edited one, returning false without refused when that
// fails; empty text stores null, other text is coerced to the field's kind, and a check box stores
// true only for Checked.
bool ResultTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || dataset_ == nullptr) return false;
    const bool checkBox = role == Qt::CheckStateRole && isBooleanColumn(index.column());
    if (role != Qt::EditRole && !checkBox) return false;
    if (!editable()) return fail(readOnlyReason());
    try {
        if (editingRow_ >= 0 && editingRow_ != index.row() && !submitRow()) return false;
        if (editingRow_ < 0) {
            moveToRow(recordOf(index.row()));
            dataset_->edit();
            editingRow_ = index.row();
        }
        Field& field = dataset_->field(index.column());
        if (checkBox) {
            field.setValue(Value(value.toInt() == Qt::Checked));
        } else {
            const std::string text = value.toString().toStdString();
            field.setValue(
                text.empty() ? Value::null()
                             : coerceToKind(Value(text), field.kind(), dataset_->formatSettings()));
        }
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        emit refused(lastError_);
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

// Post failure leaves editingRow_ set and the dataset in its state, with the reason in lastError_;
// a posted insert counts as one more loaded row.
bool ResultTableModel::submitRow() {
    if (editingRow_ < 0 || dataset_ == nullptr) return true;
    if (!freeConnection()) return false;
    const bool inserting = dataset_->state() == DatasetState::Insert;
    try {
        dataset_->post();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (inserting) ++loaded_;
    const int row = editingRow_;
    editingRow_ = -1;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

void ResultTableModel::revertRow() {
    if (editingRow_ < 0 || dataset_ == nullptr) return;
    dataset_->cancel();
    const int row = editingRow_;
    editingRow_ = -1;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    // Idle reading, held off while a row was edited, goes on.
    readOnWhenIdle();
}

// Any pending edit is reverted first; when the delete throws, the removal is closed, the error
// rethrown and the model reset, so the view reloads from the dataset.
bool ResultTableModel::removeRecord(int row) {
    if (dataset_ == nullptr || row < 0 || row >= dataset_->recordCount()) return false;
    if (!editable()) return fail(readOnlyReason());
    if (!freeConnection()) return false;
    try {
        revertRow();
        const int record = recordOf(row);
        moveToRow(record);
        beginRemoveRows({}, row, row);
        try {
            dataset_->deleteRecord();
        } catch (...) {
            endRemoveRows();
            throw;
        }
        // The removed row's entry leaves the order and higher record numbers drop by one: {2,0,1}
        // removing row 1 (record 0) gives {1,0}.
        if (!order_.empty()) {
            order_.erase(order_.begin() + row);
            for (int& other : order_)
                if (other > record) --other;
        }
        --loaded_;
        endRemoveRows();
    } catch (const std::exception& e) {
        beginResetModel();
        endResetModel();
        return fail(QString::fromUtf8(e.what()));
    }
    return true;
}

int ResultTableModel::recordOf(int row) const {
    // The row being appended lies past the stored ones and is not sorted.
    return row < static_cast<int>(order_.size()) ? order_[static_cast<std::size_t>(row)] : row;
}

namespace {

// Nulls first, then by kind; numbers, flags and date-times by value, texts
// and bytes by their bytes.
bool valueLess(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return a.kind() < b.kind();
    switch (a.kind()) {
        case ValueKind::String:
            return a.text() < b.text();
        case ValueKind::Number:
            return a.number() < b.number();
        case ValueKind::Boolean:
            return a.boolean() < b.boolean();
        case ValueKind::DateTime:
            return a.dateTime().days < b.dateTime().days;
        case ValueKind::Bytes:
            return a.bytes().data < b.bytes().data;
        default:
            return false;
    }
}

}  // namespace

// A pending edit is posted first; an incomplete result that can be reordered is handed back
// through sortRequested, any other incomplete one is read in full before sorting.
void ResultTableModel::sort(int column, Qt::SortOrder order) {
    if (dataset_ == nullptr || column < 0 || column >= columnCount()) return;
    if (!submitRow()) {
        emit refused(lastError_);
        return;
    }
    if (!complete()) {
        if (batches_->reorderable) {
            emit sortRequested(column, order);
            return;
        }
        if (!fetchAll()) {
            emit refused(lastError_);
            return;
        }
    }
    const int rows = static_cast<int>(dataset_->recordCount());
    std::vector<Value> keys;
    keys.reserve(static_cast<std::size_t>(rows));
    for (int record = 0; record < rows; ++record) keys.push_back(dataset_->cell(record, column));

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> records;
    records.reserve(static_cast<std::size_t>(before.size()));
    // Record numbers are taken before order_ is replaced, since recordOf reads the current order.
    for (const QModelIndex& index : before) records.push_back(recordOf(index.row()));

    std::vector<int> sorted(static_cast<std::size_t>(rows));
    std::iota(sorted.begin(), sorted.end(), 0);
    // stable_sort keeps equal keys in record order, and descending swaps the arguments so ties
    // keep that order too.
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? valueLess(keys[a], keys[b])
                                           : valueLess(keys[b], keys[a]);
    });
    order_ = std::move(sorted);
    std::vector<int> rowOf(static_cast<std::size_t>(rows));
    // The inverse of the order: {2,0,1} gives rowOf {1,2,0}; a persistent index past the stored
    // rows, such as the appended row, is kept as it was.
    for (int row = 0; row < rows; ++row) rowOf[static_cast<std::size_t>(order_[row])] = row;
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int record = records[static_cast<std::size_t>(i)];
        after << (record < rows ? index(rowOf[static_cast<std::size_t>(record)], before[i].column())
                                : before[i]);
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace quarnel
