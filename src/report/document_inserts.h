// Values that are not text: pictures (FIMG, graphic fields and picture
// results) and inserted RTF documents (FRTF). A subclass may render them
// differently; the report keeps one instance from run to run.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/dataset.h"
#include "report/format_function.h"

namespace quarnel {

struct RunContext;
class PictureRenderer;

class DocumentInserts {
public:
    DocumentInserts();
    virtual ~DocumentInserts();
    DocumentInserts(const DocumentInserts&) = delete;
    DocumentInserts& operator=(const DocumentInserts&) = delete;

    // Writes the picture of a file; false when it cannot be loaded.
    virtual bool writePictureFile(RunContext& run, const std::string& fileName,
                                  const FormatSpec& format);
    // Writes the picture held by a blob or graphic field.
    virtual void writePictureField(RunContext& run, Field& field, const FormatSpec& format);
    // Writes picture bytes returned by a user-defined function.
    virtual void writePictureBytes(RunContext& run, std::string_view bytes,
                                   const FormatSpec& format);
    // Merges an RTF document into the output; keepLastPar keeps its final \par.
    virtual void insertDocument(RunContext& run, std::string_view document, bool keepLastPar);

    // The screen's pixels per inch that pictures are drawn for (96 unless the display says
    // otherwise).
    void setScreenPixelsPerInch(int ppi);

private:
    std::unique_ptr<PictureRenderer> pictures_;
};

}  // namespace quarnel
