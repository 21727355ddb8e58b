// The insertion of one RTF document into a report's output: the document's
// body is copied without its header, its references renumbered onto the
// report's tables, and its groups always closed, whatever state it is in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/encoding.h"
#include "report/header_tables.h"
#include "report/rtf_insert/color_strings.h"
#include "report/rtf_insert/font_strings.h"
#include "report/rtf_insert/renumber.h"
#include "report/rtf_insert/style_strings.h"

namespace quarnel {

class TRwStream {
public:
    // document must start with "{\rtf".
    TRwStream(std::string_view document, std::string& output, HeaderTables& tables,
              const CodePage& codePage);

    // Appends the document's body to the output and updates the report's
    // tables; the body's final paragraph mark is dropped unless keepLastPar.
    void InsertDocument(bool keepLastPar);

private:
    void merge();
    void openBody();
    void startInDefaultFont();
    void writeText(std::string_view text);
    void noteParMark(std::string_view raw);
    void noteVisible();
    void noteDropped();
    void joinTable(std::string_view name, std::string_view group);
    void joinUprTables(std::string_view group);

    std::string_view document_;
    std::string& output_;
    HeaderTables& tables_;
    const CodePage& codePage_;
    TRWFontStrings fonts_;
    TRWColorStrings colors_;
    TRWStyleStrings styles_;
    RenumberMaps maps_;
    // Styles usually come before the list tables that their \lsN refer to.
    bool listsJoined_ = false;
    std::optional<std::size_t> stylesAwaitingLists_;

    int depth_ = 0;
    int ignorableDepth_ = 0;  // depth of the outermost {\*\...} group being copied
    bool bodyOpen_ = false;
    // Whether the last thing written is a control word without its delimiter,
    // and whether something left out stood between it and what follows.
    enum class WordEnd { Delimited, Open, OpenAcrossDropped };
    WordEnd wordEnd_ = WordEnd::Delimited;
    std::size_t bodyAt_ = 0;  // where the body starts in the output
    std::int32_t defaultFont_ = 0;
    std::size_t parAt_ = std::string::npos;  // the final paragraph mark in the output
    std::size_t parLength_ = 0;
};

}  // namespace quarnel
