// TdxDataSetExport: the export component over a Dataset.
#pragma once

#include <vector>

#include "core/dataset.h"
#include "export/column_text.h"
#include "export/custom_export.h"

namespace quarnel {

// SourceReady is false while DataSet is null or closed; every other override dereferences DataSet
// without a check.
class TdxDataSetExport : public TdxCustomExport {
public:
    Dataset* DataSet = nullptr;

protected:
    bool SourceReady() override;
    void BeginRead() override;
    void EndRead() override;
    void GoFirst() override;
    bool AtEnd() override;
    int ColumnCount() override;
    bool ColumnVisible(int column) override;
    std::string ColumnCaption(int column) override;
    int ColumnWidth(int column) override;
    FieldKind ColumnKind(int column) override;
    void ReadRow(const ExportPlan& plan, ExportRow& row) override;
    std::int64_t CountRows() override;

private:
    // This is meaningful only while hasBookmark_ is set. It is taken in BeginRead and restored in
    // EndRead if it is still valid.
    Dataset::Bookmark bookmark_ = 0;
    bool hasBookmark_ = false;
    // ReadRow rebuilds this when its size differs from the plan, and GoFirst clears it so that
    // each run starts afresh.
    std::vector<ExportCellSource> sources_;  // by written column, for the run under way
};

}  // namespace quarnel
