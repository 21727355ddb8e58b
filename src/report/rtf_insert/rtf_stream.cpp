// The insertion of one RTF document into a report's output.
#include "report/rtf_insert/rtf_stream.h"

#include "core/rtf_text.h"
#include "report/rtf_insert/fragment_tables.h"
#include "report/rtf_insert/rtf_lexer.h"
#include "report/rtf_insert/rtf_words.h"

namespace quarnel {

TRwStream::TRwStream(std::string_view document, std::string& output, HeaderTables& tables,
                     const CodePage& codePage)
    : document_(document), output_(output), tables_(tables), codePage_(codePage) {}

void TRwStream::InsertDocument(bool keepLastPar) {
    fonts_.Load(tables_.fonts);
    colors_.Load(tables_.colors);
    styles_.Load(tables_.styles);
    merge();
    if (!keepLastPar && parAt_ != std::string::npos) output_.erase(parAt_, parLength_);
    startInDefaultFont();
    tables_.fonts = fonts_.Rebuild();
    tables_.colors = colors_.Rebuild();
    tables_.styles = styles_.Rebuild();
}

void TRwStream::merge() {
    RtfLexer lexer(document_);
    if (lexer.next().kind != RtfToken::GroupOpen) return;
    depth_ = 1;
    int skipFrom = 0;  // depth of a header group being read rather than copied
    std::size_t skipStart = 0;
    std::string_view skipName;
    for (RtfToken t = lexer.next(); t.kind != RtfToken::End; t = lexer.next()) {
        if (skipFrom != 0) {
            if (t.kind == RtfToken::GroupOpen) ++depth_;
            if (t.kind == RtfToken::GroupClose && --depth_ < skipFrom) {
                joinTable(skipName, document_.substr(skipStart, lexer.position() - skipStart));
                skipFrom = 0;
            }
            continue;
        }
        switch (t.kind) {
            case RtfToken::GroupOpen: {
                bool ignorable = false;
                std::string_view destination = lexer.destination(ignorable);
                if (depth_ == 1 && (IsHeaderDestination(destination) || destination == "upr")) {
                    skipFrom = ++depth_;
                    skipStart = t.start;
                    skipName = destination;
                    noteDropped();
                    continue;
                }
                openBody();
                output_ += '{';
                ++depth_;
                if (ignorable && ignorableDepth_ == 0) ignorableDepth_ = depth_;
                break;
            }
            case RtfToken::GroupClose:
                if (depth_ == 1) {
                    // The document's own end: whatever follows it is not part of it.
                    lexer = RtfLexer(document_, document_.size());
                    break;
                }
                output_ += '}';
                if (depth_ == ignorableDepth_) ignorableDepth_ = 0;
                --depth_;
                break;
            case RtfToken::Word: {
                WordRole role = RoleOfWord(t.name);
                if (role == WordRole::Document) {
                    if (t.name == "deff") defaultFont_ = t.number;
                    noteDropped();
                    continue;
                }
                openBody();
                if (role == WordRole::ParMark)
                    noteParMark(t.raw);
                else if (!AppendRenumbered(t, role, maps_, output_))
                    output_ += t.raw;
                if (role == WordRole::Visible) noteVisible();
                wordEnd_ = t.raw.back() == ' ' ? WordEnd::Delimited : WordEnd::Open;
                continue;
            }
            case RtfToken::Symbol:
                openBody();
                if (t.name[0] == '\r' || t.name[0] == '\n') {
                    noteParMark(t.raw);
                    break;
                }
                if (t.name[0] != '*') noteVisible();
                output_ += t.raw;
                break;
            case RtfToken::Hex:
                openBody();
                noteVisible();
                output_ += t.raw;
                break;
            case RtfToken::Binary:
                // The count written is the count of bytes that are really there,
                // so a reader never takes the report's own text for data.
                openBody();
                noteVisible();
                AppendWord(output_, "bin", static_cast<std::int32_t>(t.data.size()), true);
                output_ += t.data;
                break;
            case RtfToken::Text:
                writeText(t.raw);
                break;
            case RtfToken::Invalid:
                noteDropped();
                continue;
            case RtfToken::End:
                continue;
        }
        wordEnd_ = WordEnd::Delimited;
    }
    // A document cut inside a table still gives the entries read so far.
    if (skipFrom != 0) {
        joinTable(skipName, document_.substr(skipStart));
        depth_ = skipFrom - 1;  // the table's own groups were never written
    }
    if (!bodyOpen_) return;
    // Close what the document left open, then the group around its body.
    output_.append(static_cast<std::size_t>(depth_ - 1), '}');
    output_ += '}';
}

void TRwStream::openBody() {
    if (bodyOpen_) return;
    bodyOpen_ = true;
    // The body goes in a group of its own, so that its character formatting
    // does not run on into the report's text.
    output_ += '{';
    bodyAt_ = output_.size();
}

void TRwStream::startInDefaultFont() {
    // Known only once the font table is read, which some writers put after
    // words of their own: the one insertion happens at the end.
    auto font = maps_.fonts.find(defaultFont_);
    if (!bodyOpen_ || !font) return;
    std::string text;
    AppendWord(text, "f", *font, true);
    output_.insert(bodyAt_, text);
}

void TRwStream::writeText(std::string_view text) {
    bool blank = text.find_first_not_of("\r\n") == std::string_view::npos;
    if (blank) {
        if (bodyOpen_) output_ += text;
        return;
    }
    openBody();
    noteVisible();
    // A word whose delimiter was a dropped group or word must not run into the text.
    if (wordEnd_ == WordEnd::OpenAcrossDropped) output_ += ' ';
    // Bytes of 128 and above that form UTF-8 characters came from program text
    // and are written as characters; others are copied as the document's own.
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t high = i;
        while (high < text.size() && static_cast<unsigned char>(text[high]) < 128) ++high;
        output_.append(text.data() + i, high - i);
        if (high == text.size()) break;
        std::size_t end = high;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 128) ++end;
        std::string_view run = text.substr(high, end - high);
        if (utf8Valid(run)) {
            output_ += "{\\uc1 ";
            EscapeText(output_, run, codePage_);
            output_ += '}';
        } else {
            output_ += run;
        }
        i = end;
    }
}

void TRwStream::noteParMark(std::string_view raw) {
    if (ignorableDepth_ == 0) {
        parAt_ = output_.size();
        parLength_ = raw.size();
    }
    output_ += raw;
}

void TRwStream::noteDropped() {
    if (wordEnd_ == WordEnd::Open) wordEnd_ = WordEnd::OpenAcrossDropped;
}

void TRwStream::noteVisible() {
    if (ignorableDepth_ == 0) parAt_ = std::string::npos;
}

void TRwStream::joinUprTables(std::string_view group) {
    // {\upr{\fonttbl ...}{\*\ud{\fonttbl ...}}}: the same tables twice, the
    // second (Unicode) form for readers that know it; that one is taken.
    std::vector<std::pair<std::string_view, std::string_view>> own, unicode;
    RtfLexer lexer(group);
    int depth = 0;
    bool inUnicode = false;
    std::size_t start = 0;
    std::string_view name;
    for (RtfToken t = lexer.next(); t.kind != RtfToken::End; t = lexer.next()) {
        if (t.kind == RtfToken::GroupOpen) {
            ++depth;
            bool ignorable = false;
            std::string_view destination = lexer.destination(ignorable);
            if (depth == 2 && destination == "ud") {
                inUnicode = true;
            } else if (depth == (inUnicode ? 3 : 2)) {
                start = t.start;
                name = destination;
            }
        } else if (t.kind == RtfToken::GroupClose) {
            if (depth == (inUnicode ? 3 : 2) && IsHeaderDestination(name))
                (inUnicode ? unicode : own)
                    .emplace_back(name, group.substr(start, lexer.position() - start));
            if (depth == 2) inUnicode = false;
            --depth;
        }
    }
    for (const auto& [table, text] : unicode.empty() ? own : unicode) joinTable(table, text);
}

void TRwStream::joinTable(std::string_view name, std::string_view group) {
    if (name == "upr")
        joinUprTables(group);
    else if (name == "fonttbl")
        JoinFontTable(group, fonts_, maps_.fonts);
    else if (name == "colortbl")
        JoinColorTable(group, colors_, maps_.colors);
    else if (name == "stylesheet") {
        const std::size_t first = styles_.entries().size();
        JoinStylesheet(group, styles_, maps_);
        if (!listsJoined_) stylesAwaitingLists_ = first;
    } else if (name == "listtable")
        JoinListTable(group, tables_.lists, maps_);
    else if (name == "listoverridetable") {
        JoinListOverrideTable(group, tables_.listOverrides, maps_);
        listsJoined_ = true;
        if (stylesAwaitingLists_) RenumberStyleLists(styles_, *stylesAwaitingLists_, maps_.lists);
        stylesAwaitingLists_.reset();
    }
}

}  // namespace quarnel
