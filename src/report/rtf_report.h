// TRwRTF: the report component. Given a template (InFile) and datasets it
// compiles the template's tags, runs them over the datasets and writes the
// finished RTF document to OutFile or a caller's stream.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/dataset.h"
#include "report/base_report.h"
#include "report/document_inserts.h"
#include "report/picture/image_format.h"
#include "report/report_limits.h"
#include "report/scans.h"

namespace quarnel {

class TRwRTF : public TRwBaseRTFReport {
public:
    TRwRTF();
    ~TRwRTF() override;

    using TRwOnScanEvent = std::function<void(TRwScanInfo& ScanInfo)>;
    TRwOnScanEvent OnScanBefore;
    TRwOnScanEvent OnScanRecord;
    TRwOnScanEvent OnScanEof;
    bool DisableControls = true;
    // Called for each picture before it is written, to size, scale or frame it.
    TRwOnImageFormat OnImageFormat;
    ReportLimits Limits;

    // Runs and writes OutFile.
    virtual void Execute(const std::vector<Dataset*>& datasets);
    // Runs, writes OutFile and opens it with the desktop's viewer.
    virtual void ExecuteAndShow(const std::vector<Dataset*>& datasets, int showCommand);
    // Runs and writes into the stream from its position 0; the stream is left at 0.
    virtual void ExecuteToStream(const std::vector<Dataset*>& datasets, std::ostream& stream);

    bool LastRunOk() const { return lastRunOk_; }
    const std::string& LastError() const { return lastError_; }

    // Where pictures and inserted documents are rendered.
    void setDocumentInserts(std::shared_ptr<DocumentInserts> inserts);
    DocumentInserts& documentInserts() { return *inserts_; }

protected:
    // The three passes, the final document going to out.
    virtual void Run(const std::vector<Dataset*>& datasets, std::ostream* stream);

private:
    enum class Mode { File, Show, Stream };
    void execute(const std::vector<Dataset*>& datasets, Mode mode, int showCommand,
                 std::ostream* stream);

    bool lastRunOk_ = false;
    std::string lastError_ = "No errors.";
    std::shared_ptr<DocumentInserts> inserts_;
};

}  // namespace quarnel
