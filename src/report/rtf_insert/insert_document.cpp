// Inserting a value that holds an RTF document into a report.
#include "report/rtf_insert/insert_document.h"

#include "core/rtf_text.h"
#include "report/rtf_insert/rtf_stream.h"
#include "report/run_context.h"

namespace quarnel {

// Compares the first five bytes exactly and case-sensitively, so shorter input, leading blanks or
// a byte order mark make the value not RTF.
bool IsRtfDocument(std::string_view document) {
    return document.substr(0, 5) == "{\\rtf";
}

bool InsertDocument(HeaderTables& tables, std::string& output, std::string_view document,
                    bool keepLastPar, const CodePage& codePage) {
    if (!IsRtfDocument(document)) return false;
    // The stream writes the body into output and joins the tables through the references it is
    // built on; the temporary lives only for this call.
    TRwStream(document, output, tables, codePage).InsertDocument(keepLastPar);
    return true;
}

void InsertDocument(RunContext& run, std::string_view document, bool keepLastPar) {
    const CodePage& codePage = run.reader.codePage();
    // The text target is taken at the run's current record position.
    if (!InsertDocument(run.tables, run.output, document, keepLastPar, codePage))
        EscapeText(run.output, document, run.reader.textTarget(run.recordPosition));
}

}  // namespace quarnel
