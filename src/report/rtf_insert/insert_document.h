// Inserting a value that holds an RTF document (format function FRTF) into a
// report: its body at the tag's place, its fonts, colours and styles joined
// into the report's tables so that they reach the finished document's header.
#pragma once

#include <string>
#include <string_view>

#include "core/encoding.h"
#include "report/header_tables.h"

namespace quarnel {

struct RunContext;

// True when document starts with "{\rtf".
bool IsRtfDocument(std::string_view document);

// Appends the body of an RTF document to output and joins its tables into
// tables; keepLastPar keeps the body's final paragraph mark. False, with
// nothing written, when document is not RTF.
bool InsertDocument(HeaderTables& tables, std::string& output, std::string_view document,
                    bool keepLastPar, const CodePage& codePage);

// The same at the current output position of a run; a value that is not an
// RTF document is written as escaped text.
void InsertDocument(RunContext& run, std::string_view document, bool keepLastPar);

}  // namespace quarnel
