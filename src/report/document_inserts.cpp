// Default handling of pictures and inserted documents.
#include "report/document_inserts.h"

#include "core/rtf_text.h"
#include "report/picture/picture_renderer.h"
#include "report/rtf_insert/insert_document.h"
#include "report/run_context.h"

namespace quarnel {

// Each instance starts with its own renderer, which the picture methods below forward to.
DocumentInserts::DocumentInserts() : pictures_(std::make_unique<PictureRenderer>()) {}

// Defined here, where PictureRenderer is a complete type, so unique_ptr can delete it.
DocumentInserts::~DocumentInserts() = default;

void DocumentInserts::setScreenPixelsPerInch(int ppi) {
    // The value is stored on the renderer that draws the pictures.
    pictures_->screenPpi = ppi;
}

bool DocumentInserts::writePictureFile(RunContext& run, const std::string& fileName,
                                       const FormatSpec& format) {
    return pictures_->writeFile(run, fileName, format);
}

void DocumentInserts::writePictureField(RunContext& run, Field& field, const FormatSpec& format) {
    pictures_->writeField(run, field, format);
}

void DocumentInserts::writePictureBytes(RunContext& run, std::string_view bytes,
                                        const FormatSpec& format) {
    pictures_->writeBytes(run, bytes, format);
}

void DocumentInserts::insertDocument(RunContext& run, std::string_view document, bool keepLastPar) {
    // Delegates to InsertDocument; unlike pictures, this needs no member state.
    InsertDocument(run, document, keepLastPar);
}

}  // namespace quarnel
