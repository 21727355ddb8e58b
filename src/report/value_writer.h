// Writes values into the document: formatted by the tag's format function,
// escaped, prefixed with the language mark and followed by the tag's
// formatting codes; also missing variables and fields, and hyperlinks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dataset.h"
#include "report/command_stream.h"
#include "report/document_inserts.h"
#include "report/eval_entry.h"
#include "report/run_context.h"
#include "report/udf.h"

namespace quarnel {

class ValueWriter {
public:
    ValueWriter(RunContext& run, DocumentInserts& inserts);

    // A value, constant or field record of pass 2.
    void writeRecord(const Record& r);
    // An expression's result written by its result kind.
    void writeResult(const EvalEntry& result, TRwUDFResultType kind, const RowContentRef& content);

    void writeTextValue(std::string_view text, const FormatSpec& f, std::string_view formatting);
    void writeField(Field& field, const FormatSpec& f, std::string_view formatting);
    std::string fieldText(Field& field, const FormatSpec& f);
    std::string numberFormat(std::string_view text, int F, int P1, int P2);
    std::string formatNumber(double value, int F, int P1, int P2);
    void writeHyperlink(std::string_view value, std::string_view formatting);

    // The field of a field record, resolved once per run; nullptr when missing.
    Field* resolveField(const Record& r, Dataset*& dataset);
    Field* resolveField(const Record& r, const RowContentRef& content, Dataset*& dataset);

private:
    void writeEscaped(std::string_view text, std::string_view formatting);
    void writeMissing(const RowContentRef& c);
    std::string_view dateTimeFormat(int poolIndex);
    std::string formatDate(DateTime value, int poolIndex);

    RunContext& run_;
    DocumentInserts& inserts_;
    EvalValues values_;
    Dataset* datasetOf(const Record& r, const RowContentRef& content);

    // The dataset of each field record, in the order first met, and where
    // each record's entry is; a scan meets its records in the same order at
    // every repetition, so the entry after the last one found is tried first.
    std::vector<std::pair<std::size_t, Dataset*>> datasets_;
    std::unordered_map<std::size_t, std::size_t> datasetAt_;  // by field record offset
    std::size_t nextDataset_ = 0;
    // Date patterns written as literals, by pool index; a pattern held in a
    // variable is read each time, as the variable may change.
    std::vector<std::optional<std::string>> literalDateFormats_;
    std::string variableDateFormat_;
};

}  // namespace quarnel
