// The console grid's model over a result dataset. Cells are read straight
// from the columnar store, so only the rows on screen cost anything and a
// million-row result scrolls smoothly. Boolean columns are check boxes. One
// row at a time is edited through the dataset's edit buffer; it is written
// when the caller submits it (the grid does so when the cursor leaves the row
// or on Enter). A refused write leaves the row in edit state with the user's
// values. A result read in part grows as the grid asks for more rows; sorting
// it is left to the database (sortRequested), since the rows on screen are
// not all of them. One whose statement holds its connection (a database
// server's) is read on while the grid is idle, batch by batch, so that its
// statement ends soon: held open, it would keep locks other sessions wait on
// and meet the server's timeouts. It is also read whole before a row is
// written, and rows read into it because the connection was wanted for
// something else come into the grid as they are told.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <vector>

#include "core/memory_dataset.h"
#include "data/batched_result.h"
#include "workbench/total_formats.h"

namespace quarnel {

class ResultTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultTableModel(QObject* parent = nullptr);
    ~ResultTableModel() override;

    // The dataset shown (nullptr: nothing); not owned. With batches, the
    // dataset is the one they fill and may not be read whole yet.
    void setDataset(MemoryDataset* dataset, BatchedResult* batches = nullptr);
    MemoryDataset* dataset() const { return dataset_; }
    // Aggregate columns shown in the form of the column they add up.
    void setTotalFormats(std::vector<TotalFormat> formats) { totals_ = std::move(formats); }
    // Whether every row of the result is in the grid.
    bool complete() const;
    // Reads the rest of the result into the grid (before an export or a print).
    bool fetchAll();

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Orders the rows on screen by one column; the result itself keeps its
    // order. A row in edit state is written first. A result read in part is
    // sorted by running it again (sortRequested), or, when it cannot be run
    // again alone, read whole and sorted here.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    bool editable() const;
    // Why the result cannot be changed ("" when it can).
    QString readOnlyReason() const;
    // The row in edit state, or -1.
    int editingRow() const { return editingRow_; }
    // Writes the row in edit state; false (error in lastError()) when refused.
    bool submitRow();
    // Drops the changes of the row in edit state.
    void revertRow();
    // Deletes a row in the database and the grid; false when refused.
    bool removeRecord(int row);
    const QString& lastError() const { return lastError_; }

signals:
    // A value typed into a cell could not be taken (the grid's editor ignores
    // the answer of setData, so the refusal is told this way).
    void refused(const QString& message);
    // The result should be run again, sorted by the database.
    void sortRequested(int column, Qt::SortOrder order);

private:
    bool fail(const QString& message);
    void moveToRow(std::int64_t row);
    bool isBooleanColumn(int column) const;
    QVariant checkState(const QModelIndex& index) const;
    // The result's record shown in a grid row.
    int recordOf(int row) const;
    const TotalFormat* totalFormat(int column) const;

    // Appends rows up to count more; false (error in lastError()) when the
    // read failed.
    bool readRows(std::int64_t count);
    // Rows read into the result because its connection was wanted elsewhere
    // are taken into the grid as they are told.
    void watchDrains(BatchedResult* batches);
    // A result that holds its connection is read whole before a row is
    // written over that connection.
    bool freeConnection();
    // Reads a further batch of a result that holds its connection when the
    // event loop is next idle, and so on to its end (up to a limit past
    // which the rest waits for the grid, so that memory stays bounded).
    void readOnWhenIdle();

    MemoryDataset* dataset_ = nullptr;
    BatchedResult* batches_ = nullptr;
    std::shared_ptr<ExclusiveRead> exclusive_;  // batches_'s, while watched
    int loaded_ = 0;                            // rows the grid knows of
    unsigned generation_ = 0;                   // of the dataset shown, for idle reads
    std::vector<int> order_;                    // grid row -> record; empty: the result's order
    std::vector<TotalFormat> totals_;
    int editingRow_ = -1;
    QString lastError_;
};

}  // namespace quarnel
