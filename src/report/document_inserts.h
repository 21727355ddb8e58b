// Seams for values that are not text: pictures (FIMG, graphic fields and
// picture results) and inserted RTF documents (FRTF). Until a renderer is
// installed, a picture file is reported as not loadable and an RTF document
// is written as text, so no value is lost.
#pragma once

#include <string>
#include <string_view>

#include "core/dataset.h"
#include "report/format_function.h"

namespace quarnel {

struct RunContext;

class DocumentInserts {
public:
    virtual ~DocumentInserts() = default;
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
};

}  // namespace quarnel
