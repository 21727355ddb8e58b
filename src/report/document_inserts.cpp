// Default handling of pictures and inserted documents.
#include "report/document_inserts.h"

#include "report/rtf_insert/insert_document.h"
#include "report/rtf_text.h"
#include "report/run_context.h"

namespace quarnel {

bool DocumentInserts::writePictureFile(RunContext&, const std::string&, const FormatSpec&) {
    return false;
}

void DocumentInserts::writePictureField(RunContext&, Field&, const FormatSpec&) {}

void DocumentInserts::writePictureBytes(RunContext&, std::string_view, const FormatSpec&) {}

void DocumentInserts::insertDocument(RunContext& run, std::string_view document, bool keepLastPar) {
    InsertDocument(run, document, keepLastPar);
}

}  // namespace quarnel
