// Reads a template into memory and scans it: plain text becomes text-copy
// records, header groups are captured once each, fields, pictures and objects
// are passed over whole, table rows are followed, and tags are returned raw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/encoding.h"
#include "core/rtf_text.h"
#include "report/command_stream.h"
#include "report/header_tables.h"
#include "report/tag_sites.h"

namespace quarnel {

class TemplateReader {
public:
    TemplateReader(CommandStream& stream, HeaderTables& tables, std::uint8_t charset)
        : stream_(stream), tables_(tables), charset_(charset) {}

    // LoadTemplate: throws EIOError when the file cannot be read.
    void load(const std::string& fileName);
    void loadBytes(std::string bytes);
    const std::string& buffer() const { return buffer_; }
    std::int32_t size() const { return static_cast<std::int32_t>(buffer_.size()); }
    std::int32_t position() const { return pos_; }
    void setPosition(std::int32_t pos) { pos_ = pos; }
    bool AtEnd() const { return pos_ > size(); }
    // The code page named by \ansicpgN in the header (1252 by default).
    const CodePage& codePage() const { return codePage_; }
    // How a value is written where the tag that ends at recordPosition stood.
    RtfTextTarget textTarget(std::int32_t recordPosition) const;
    // Where the last tag ending at or before recordPosition stands, as
    // " (riga L, carattere C)", and its text as typed; empty before any tag.
    std::string tagPlace(std::int32_t recordPosition) const;
    std::string tagText(std::int32_t recordPosition) const;

    int ReadChar();
    // The byte n places ahead of the read position, passing over control bytes; 26 past the end.
    unsigned char peekAt(int n) const;
    // Whether the next bytes read word (upper-cased compare) and then a non-letter.
    bool peekWord(int offset, std::string_view word) const;
    bool peekText(int offset, std::string_view text, bool ignoreCase = false) const;
    // The next count bytes (control bytes passed over, 26 past the end);
    // keepLineBreaks keeps CR and LF, which end a control word.
    int lookahead(int count, unsigned char* out, bool keepLineBreaks = false) const;
    static constexpr int kMaxLookahead = 16;
    void Advance(int n);

    // The raw text of the next tag, or nothing when the template ended first.
    std::optional<std::string> ScanToTag();
    // For a command tag just read: the codes up to its paragraph mark when it
    // stands alone in its paragraph (the mark is consumed), else empty.
    std::string ParagraphRemainder();

    std::int32_t lastBreak() const { return lastBreak_; }
    std::int32_t tagStart() const { return tagStart_; }

private:
    std::size_t nextSpecial(std::size_t from);
    bool atDelimiter() const;  // after reading a backslash
    bool atClosingDelimiter() const;
    // At a backslash: passes over a double-byte character written \'XX and
    // its trail byte, which may be a backslash.
    bool passDoubleByteChar(const unsigned char* ahead);
    bool leadByteAt(const unsigned char* ahead) const;
    bool textBefore(std::int32_t from, std::int32_t to) const;
    bool breakWordFollows() const;
    bool rawGroupFollows() const;
    void readTagBody(std::string& raw, bool& closed);
    void readGroups(int skip, std::vector<std::string>& into);
    void readFontTable();
    void readColorTable();
    void passRawGroup();
    std::string collectGroup();
    void noteHeaderEnd() { bodyStart_ = pos_; }
    void startScan();

    CommandStream& stream_;
    HeaderTables& tables_;
    std::uint8_t charset_;
    std::string buffer_;
    std::int32_t pos_ = 1;
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    // No '{' lies from braceSearchFrom_ up to nextBrace_.
    std::size_t nextBrace_ = kUnknown;
    std::size_t braceSearchFrom_ = 0;
    CodePage codePage_;
    int codePageNumber_ = 1252;
    bool doubleByte_ = false;
    // Where the body begins: after the last header group read.
    std::int32_t bodyStart_ = 1;
    mutable TagSites sites_;  // worked out when asked for
    std::int32_t lastBreak_ = -1;
    std::int32_t tagStart_ = -1;
    bool fontSeen_ = false, colorSeen_ = false, styleSeen_ = false, infoSeen_ = false;
    bool inRow_ = false, rowDefinition_ = false;
    int quoteKind_ = 0;
};

}  // namespace quarnel
