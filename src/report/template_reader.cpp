// Reading and scanning a template.
#include "report/template_reader.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/error.h"
#include "report/huge_pages.h"
#include "report/quote_forms.h"
#include "report/report_errors.h"
#include "report/tag_splitter.h"
#include "report/text_util.h"

namespace quarnel {

namespace {

// Bounds how many bytes one tag body may collect. A body that reaches it without a closing
// delimiter is not a tag.
constexpr int kMaxTagLength = 10000;
constexpr unsigned char kEndMark = 26;

// Bytes below 32 other than tab are passed over by ReadChar, peekAt, Advance and lookahead.
bool isControl(unsigned char c) {
    return c < 32 && c != 9;
}

bool isLineBreak(unsigned char c) {
    return c == '\n' || c == '\r';
}

// Bytes read after a backslash to tell control words, tags and rows apart.
constexpr int kBackslashLookahead = 7;

// Only the first 64 KiB are searched for \ansicpg. The number stops growing at 100000. A missing
// keyword or a value of 0 gives 1252.
int codePageOf(const std::string& buffer) {
    std::size_t limit = std::min<std::size_t>(buffer.size(), 65536);
    std::string_view head(buffer.data(), limit);
    auto at = head.find("\\ansicpg");
    if (at == std::string_view::npos) return 1252;
    int n = 0;
    for (std::size_t i = at + 8; i < head.size() && isAsciiDigit(head[i]) && n < 100000; ++i)
        n = n * 10 + (head[i] - '0');
    return n > 0 ? n : 1252;
}

// Only these four code page numbers are treated as double-byte. leadByteAt then decides which \'XX
// bytes lead a two-byte character.
bool isDoubleByteCodePage(int number) {
    return number == 932 || number == 936 || number == 949 || number == 950;
}

int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // OR-ing 0x20 folds upper-case letters to lower case. Digits were already handled above.
    c = static_cast<unsigned char>(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

// Positions are 1-based throughout the reader: pos_ 1 is buffer_[0]. The size is taken by seeking
// to the end. A short read clears the buffer and throws. An EIOError thrown inside the try is
// rethrown as it is.
void TemplateReader::load(const std::string& fileName) {
    buffer_.clear();
    pos_ = 1;
    nextBrace_ = kUnknown;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EIOError("Can't read report template from file: " + fileName);
    try {
        in.seekg(0, std::ios::end);
        auto expected = static_cast<std::streamoff>(in.tellg());
        in.seekg(0, std::ios::beg);
        auto bytes = static_cast<std::size_t>(std::max<std::streamoff>(expected, 0));
        // The capacity is reserved first so that adviseHugePages is given the address the file
        // will be read into.
        buffer_.reserve(bytes);
        adviseHugePages(buffer_.data(), bytes);
        buffer_.resize(bytes);
        in.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        if (in.bad()) throw Error("read");
        if (in.gcount() < expected) {
            buffer_.clear();
            throw EIOError("Can't read report template from file: " + fileName);
        }
    } catch (const EIOError&) {
        throw;
    } catch (const std::exception&) {
        buffer_.clear();
        throw EIOError("Can't read file " + fileName);
    }
    startScan();
}

void TemplateReader::loadBytes(std::string bytes) {
    buffer_ = std::move(bytes);
    pos_ = 1;
    nextBrace_ = kUnknown;
    startScan();
}

// Everything here is derived from the buffer's bytes, so load and loadBytes both call it after
// setting the buffer.
void TemplateReader::startScan() {
    codePageNumber_ = codePageOf(buffer_);
    codePage_ = CodePage(codePageNumber_);
    doubleByte_ = isDoubleByteCodePage(codePageNumber_);
    bodyStart_ = 1;
    sites_.reset();
}

// Passes over control bytes except '\n'. Line feeds reach the caller, and carriage returns do not.
// Past the end it returns kEndMark without moving pos_ further.
int TemplateReader::ReadChar() {
    while (pos_ <= size() && isControl(static_cast<unsigned char>(buffer_[pos_ - 1])) &&
           buffer_[pos_ - 1] != '\n')
        ++pos_;
    if (pos_ > size()) return kEndMark;
    return static_cast<unsigned char>(buffer_[pos_++ - 1]);
}

// Returns the n-th byte ahead without moving. Here every control byte, including '\n', is passed
// over. The last byte of the buffer is returned even if it is a control byte.
unsigned char TemplateReader::peekAt(int n) const {
    std::int32_t p = pos_;
    for (int seen = 0;; ++p) {
        while (p < size() && isControl(static_cast<unsigned char>(buffer_[p - 1]))) ++p;
        if (p > size()) return kEndMark;
        if (seen++ == n) return static_cast<unsigned char>(buffer_[p - 1]);
    }
}

// Always fills count bytes, padding with kEndMark past the end, and always returns count. With
// keepLineBreaks, CR and LF are kept in the result and not passed over.
int TemplateReader::lookahead(int count, unsigned char* out, bool keepLineBreaks) const {
    // One pass over the next bytes, passing over control bytes as peekAt does;
    // the buffer's last byte is never passed over, so the pass stops short of it.
    auto passed = [keepLineBreaks](unsigned char c) {
        return isControl(c) && !(keepLineBreaks && isLineBreak(c));
    };
    // Fast path: walks the buffer with a pointer while enough bytes remain before the last one.
    if (pos_ >= 1 && pos_ < size()) {
        const auto* at = reinterpret_cast<const unsigned char*>(buffer_.data()) + (pos_ - 1);
        const auto* last = reinterpret_cast<const unsigned char*>(buffer_.data()) + size() - 1;
        int got = 0;
        while (got < count && at < last) {
            unsigned char c = *at++;
            if (!passed(c)) out[got++] = c;
        }
        // If the fast path ran short, the slow path starts again from pos_. It can return the last
        // byte and pad past the end.
        if (got == count) return count;
    }
    std::int32_t p = pos_;
    int got = 0;
    while (got < count) {
        while (p < size() && passed(static_cast<unsigned char>(buffer_[p - 1]))) ++p;
        out[got++] = p > size() ? kEndMark : static_cast<unsigned char>(buffer_[p - 1]);
        if (p > size()) break;
        ++p;
    }
    while (got < count) out[got++] = kEndMark;
    return count;
}

// ahead must hold at least text.size() bytes. With ignoreCase only ASCII letters are folded.
static bool matchAt(const unsigned char* ahead, std::string_view text, bool ignoreCase) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = ahead[i];
        char want = text[i];
        if (ignoreCase && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        if (ignoreCase && want >= 'a' && want <= 'z') want = static_cast<char>(want - 32);
        if (c != static_cast<unsigned char>(want)) return false;
    }
    return true;
}

bool TemplateReader::peekText(int offset, std::string_view text, bool ignoreCase) const {
    unsigned char ahead[kMaxLookahead];
    int n = offset + static_cast<int>(text.size());
    // Looks that reach past kMaxLookahead bytes are answered with false rather than read.
    if (n > kMaxLookahead) return false;
    lookahead(n, ahead);
    return matchAt(ahead + offset, text, ignoreCase);
}

bool TemplateReader::peekWord(int offset, std::string_view word) const {
    unsigned char ahead[kMaxLookahead];
    // One byte more than the word is read, and it must not be a letter. So \INFO does not match a
    // longer word that merely starts with it. The words passed include their backslashes.
    int n = offset + static_cast<int>(word.size()) + 1;
    if (n > kMaxLookahead) return false;
    lookahead(n, ahead);
    return matchAt(ahead + offset, word, true) && !isAsciiLetter(static_cast<char>(ahead[n - 1]));
}

// Each step passes over control bytes first and then one byte. The buffer's last byte is always
// taken as a step. Steps stop once pos_ is past the end.
void TemplateReader::Advance(int n) {
    for (int i = 0; i < n && pos_ <= size(); ++i) {
        while (pos_ < size() && isControl(static_cast<unsigned char>(buffer_[pos_ - 1]))) ++pos_;
        ++pos_;
    }
}

// ahead holds the bytes after a backslash (kBackslashLookahead of them).
// word is in capitals and all letters: clearing bit 5 folds only a letter's case onto them.
static bool wordAt(const unsigned char* ahead, std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((ahead[i] & 0xDF) != static_cast<unsigned char>(word[i])) return false;
    // The byte after the word must not be a letter, so ROW does not match \rowd. Clearing bit 5 of
    // a non-letter only moves it around outside 'A'..'Z' in ASCII.
    unsigned char after = ahead[word.size()] & 0xDF;
    return after < 'A' || after > 'Z';
}

static bool delimiterAt(const unsigned char* ahead) {
    // A tag opens with a second backslash not followed by '*', or with the hex escape \'5c in
    // either case. ahead starts at the byte after the first backslash.
    if (ahead[0] == '\\') return ahead[1] != '*';
    return ahead[0] == '\'' && ahead[1] == '5' && (ahead[2] == 'c' || ahead[2] == 'C');
}

static bool breakWordAt(const unsigned char* ahead) {
    // A backslash before a line break is a paragraph mark (TextEdit ends
    // every paragraph so).
    if (isLineBreak(ahead[0])) return true;
    // Paragraph, line, cell, row, row-definition, page and section words. \pard is not a break,
    // because PAR must not be followed by a letter.
    switch (ahead[0] & 0xDF) {  // letters in upper case
        case 'T':
            return wordAt(ahead, "TROWD");
        case 'R':
            return wordAt(ahead, "ROW");
        case 'C':
            return wordAt(ahead, "CELL");
        case 'P':
            return wordAt(ahead, "PAGE") || wordAt(ahead, "PAR");
        case 'S':
            return wordAt(ahead, "SECT");
        case 'L':
            return wordAt(ahead, "LINE");
        default:
            return false;
    }
}

// The next '\' or '{' at or after from, or end. Braces are rare in long
// texts, so where the next one lies is kept until the scan passes it.
std::size_t TemplateReader::nextSpecial(std::size_t from) {
    const char* data = buffer_.data();
    const std::size_t end = buffer_.size();
    // The cached brace position is searched again when unknown, already passed, or when the scan
    // has moved back before the last search. readTagBody moving pos_ back is one such case.
    if (nextBrace_ == kUnknown || nextBrace_ < from || from < braceSearchFrom_) {
        braceSearchFrom_ = from;
        const void* brace = std::memchr(data + from, '{', end - from);
        nextBrace_ = brace ? static_cast<std::size_t>(static_cast<const char*>(brace) - data) : end;
    }
    const std::size_t stop = std::min(nextBrace_, end);
    // The backslash is searched only up to the next brace. For example, in ab\c{d from index 0 the
    // brace is at 4, and the backslash at 2 is found within [0,4).
    const void* backslash = std::memchr(data + from, '\\', stop - from);
    return backslash ? static_cast<std::size_t>(static_cast<const char*>(backslash) - data) : stop;
}

bool TemplateReader::atDelimiter() const {
    unsigned char ahead[3];
    lookahead(3, ahead, true);
    return delimiterAt(ahead);
}

bool TemplateReader::atClosingDelimiter() const {
    // The "*" rule guards openings only: a tag closed right before a "*" is
    // still closed.
    unsigned char ahead[3];
    lookahead(3, ahead, true);
    // A second backslash always closes. The '*' exclusion of delimiterAt applies only to openings.
    return ahead[0] == '\\' || delimiterAt(ahead);
}

bool TemplateReader::breakWordFollows() const {
    unsigned char ahead[kBackslashLookahead];
    lookahead(kBackslashLookahead, ahead, true);
    return breakWordAt(ahead);
}

bool TemplateReader::rawGroupFollows() const {
    // Called after a '{' has been read. Field, picture, object and shape-result groups are passed
    // over by passRawGroup without being searched for tags.
    if (peekAt(0) != '\\') return false;
    for (std::string_view w : {"\\FIELD", "\\PICT", "\\OBJECT", "\\SHPRSLT"})
        if (peekWord(0, w)) return true;
    return false;
}

bool TemplateReader::leadByteAt(const unsigned char* ahead) const {
    // ahead starts after a backslash and must read \'XX. The valid lead-byte range depends on
    // which of the double-byte code pages is in force.
    if (!doubleByte_ || ahead[0] != '\'') return false;
    int high = hexValue(ahead[1]), low = hexValue(ahead[2]);
    if (high < 0 || low < 0) return false;
    int byte = high * 16 + low;
    if (codePageNumber_ == 932)
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    return byte >= 0x81 && byte <= 0xFE;
}

bool TemplateReader::passDoubleByteChar(const unsigned char* ahead) {
    if (!leadByteAt(ahead)) return false;
    // Passes the quote and the two hex digits of the lead byte.
    Advance(3);
    // The trail byte, written \'XX (as word processors write 5c) or as itself.
    // A \\ after a lead is left to the tag scanner: in a run of a Western
    // font the "lead" may be a letter of its own, and \\ a tag's delimiter.
    unsigned char trail[2];
    lookahead(2, trail);
    // The trail is taken when it is written as \'XX (4 bytes) or as a single byte other than a
    // backslash or a brace.
    if (trail[0] == '\\' && trail[1] == '\'')
        Advance(4);
    else if (trail[0] != '\\' && trail[0] != '{' && trail[0] != '}' && !AtEnd())
        Advance(1);
    // The whole pair is copied as text, so a trail such as \'5c is never read as a tag delimiter.
    stream_.writeTextCopy(pos_);
    return true;
}

// Returns the raw body of the next closed tag. Every byte before it goes to stream_ as text
// copies, header-table records, row marks or raw groups. Returns nullopt once the template ends
// with no further tag.
std::optional<std::string> TemplateReader::ScanToTag() {
    while (!AtEnd()) {
        // Plain text runs to the next '\' or '{' and costs one merged record.
        std::size_t i = static_cast<std::size_t>(pos_ - 1);
        std::size_t j = nextSpecial(i);
        // A run of plain text is one copy record, however long.
        if (j > i) {
            pos_ = static_cast<std::int32_t>(j) + 1;
            stream_.writeTextCopy(pos_);
            if (AtEnd()) break;
        }
        int c = ReadChar();
        std::int32_t at = pos_ - 1;
        // One look at the bytes after a backslash serves every test below.
        unsigned char ahead[kBackslashLookahead];
        if (c == '\\') {
            lookahead(kBackslashLookahead, ahead, true);
            // lastBreak_ holds the backslash of the latest break word. ParagraphRemainder takes it
            // as the start of the current paragraph.
            if (breakWordAt(ahead)) lastBreak_ = at;
            if (passDoubleByteChar(ahead)) continue;
        }
        if (c == '{') {
            // Each header table is taken only once, by its seen flag. A later group of the same
            // name passes as text. The Advance counts in the readers equal the destination word's
            // length, for example \stylesheet is 11 bytes and \*\listoverridetable is 20.
            if (!fontSeen_ && peekWord(0, "\\FONTTBL")) {
                readFontTable();
                continue;
            }
            if (!colorSeen_ && peekWord(0, "\\COLORTBL")) {
                readColorTable();
                continue;
            }
            if (!styleSeen_ && peekWord(0, "\\STYLESHEET")) {
                readGroups(11, tables_.styles);
                stream_.writeEmpty(Opcode::Stylesheet, pos_);
                styleSeen_ = true;
                noteHeaderEnd();
                continue;
            }
            if (!tables_.listTableSeen && peekWord(0, "\\*\\LISTTABLE")) {
                readGroups(12, tables_.lists);
                stream_.writeEmpty(Opcode::ListTable, pos_);
                tables_.listTableSeen = true;
                noteHeaderEnd();
                continue;
            }
            // Too long a word to look at whole; no other header group starts so.
            if (!tables_.listOverrideTableSeen && peekText(0, "\\*\\LISTOVERRIDE", true)) {
                readGroups(20, tables_.listOverrides);
                stream_.writeEmpty(Opcode::ListOverrideTable, pos_);
                tables_.listOverrideTableSeen = true;
                noteHeaderEnd();
                continue;
            }
            if (!infoSeen_ && peekWord(0, "\\INFO")) {
                readGroups(5, tables_.info);
                stream_.writeEmpty(Opcode::InfoGroup, pos_);
                infoSeen_ = true;
                noteHeaderEnd();
                continue;
            }
            if (rawGroupFollows()) {
                passRawGroup();
                stream_.writeEmpty(Opcode::RawGroup, pos_);
                continue;
            }
        } else if (c == '\\') {
            const unsigned char first = ahead[0] & 0xDF;  // letters in upper case
            // The RowStart record is placed at the backslash, and the stream is then caught up to
            // the read position. The word itself is copied as ordinary text. rowDefinition_ keeps
            // the row open until \row.
            if (first == 'T' && wordAt(ahead, "TROWD")) {
                stream_.writeEmpty(Opcode::RowStart, at);
                inRow_ = rowDefinition_ = true;
                stream_.writeTextCopy(at + 1);
                continue;
            }
            if (first == 'R' && wordAt(ahead, "ROW")) {
                // Passes "row", so the RowEnd record falls after the word.
                Advance(3);
                stream_.writeTextCopy(pos_);
                stream_.writeEmpty(Opcode::RowEnd, pos_);
                inRow_ = rowDefinition_ = false;
                continue;
            }
            // Matched as a prefix, with no check of the byte after it. A row begun here is not a
            // row definition, so \pard can end it.
            if (first == 'I' && matchAt(ahead, "INTBL", true)) {
                stream_.writeEmpty(Opcode::RowStart, at);
                inRow_ = true;
                stream_.writeTextCopy(at + 1);
                continue;
            }
            // Only a row opened by \intbl ends at \pard. Inside a \trowd definition the row stays
            // open until \row.
            if (first == 'P' && inRow_ && !rowDefinition_ && matchAt(ahead, "PARD", true)) {
                Advance(4);
                stream_.writeTextCopy(pos_);
                stream_.writeEmpty(Opcode::RowEnd, pos_);
                inRow_ = false;
                continue;
            }
            if (delimiterAt(ahead)) {
                // tagStart_ is kept for sites_ and for ParagraphRemainder's check of text before
                // the tag.
                tagStart_ = at;
                std::string raw;
                bool closed = false;
                readTagBody(raw, closed);
                if (closed) {
                    sites_.add(tagStart_, pos_);
                    return raw;
                }
                // An unclosed body has already been rewound and copied by readTagBody. The scan
                // resumes right after its opening backslash.
                continue;
            }
        }
        // Any other backslash or brace is copied as plain text.
        stream_.writeTextCopy(pos_);
    }
    return std::nullopt;
}

void TemplateReader::readTagBody(std::string& raw, bool& closed) {
    // The opening delimiter's second byte has been taken by ReadChar. For the \'5c form,
    // Advance(2) then passes the "5c".
    if (ReadChar() == '\'') Advance(2);
    std::int32_t bodyStart = pos_;
    raw.clear();
    closed = false;
    int count = 0;
    // Whether a lead byte starts here is decided before reading. This keeps a double-byte
    // character's \'XX trail with it, so the trail is not taken as a closing delimiter.
    auto appendEscape = [&](int c) {
        // \'XX and \~ stay as written; so does a double-byte character's trail.
        unsigned char ahead[3];
        lookahead(3, ahead);
        bool lead = leadByteAt(ahead);
        raw += static_cast<char>(c);
        int n = ReadChar();
        raw += static_cast<char>(n);
        count += 2;
        if (n == '\'') {
            raw += static_cast<char>(ReadChar());
            raw += static_cast<char>(ReadChar());
            count += 2;
        }
        if (lead && peekAt(0) == '\\' && peekAt(1) == '\'') {
            for (int i = 0; i < 4; ++i) raw += static_cast<char>(ReadChar());
            count += 4;
        }
    };
    while (count < kMaxTagLength && !AtEnd()) {
        int c = ReadChar();
        // Outside quotes, a delimiter closes the tag. Inside quotes, only the matching closing
        // quote form ends the quote.
        if (quoteKind_ == 0) {
            if (const QuoteForm* f = openingQuoteAt(*this, static_cast<unsigned char>(c))) {
                raw += f->token;
                Advance(f->length - 1);
                count += f->length;
                quoteKind_ = f->kind;
                continue;
            }
            if (c == '\\' && atClosingDelimiter()) {
                closed = true;
                break;
            }
            if (c == '\\' && (peekAt(0) == '\'' || peekAt(0) == '~')) {
                appendEscape(c);
                continue;
            }
            raw += static_cast<char>(c);
            ++count;
            // A break word or raw group inside the body means this was not a tag. The loop stops
            // with closed false.
            if ((c == '\\' && breakWordFollows()) || (c == '{' && rawGroupFollows())) break;
            continue;
        }
        if (const QuoteForm* f = closingQuoteAt(*this, static_cast<unsigned char>(c), quoteKind_)) {
            raw += f->token;
            Advance(f->length - 1);
            count += f->length;
            // For two of the quote kinds, a space after the closing quote is kept in the body.
            if ((quoteKind_ == 2 || quoteKind_ == 8) && peekAt(0) == ' ') {
                ReadChar();
                raw += ' ';
            }
            quoteKind_ = 0;
            continue;
        }
        // Inside quotes, a delimiter is kept as text together with its next byte, so it cannot
        // close the tag.
        if (c == '\\' && (atDelimiter() || peekAt(0) == '\'' || peekAt(0) == '~')) {
            appendEscape(c);
            continue;
        }
        raw += static_cast<char>(c);
        ++count;
    }
    // Cleared so that an unclosed quote cannot carry over into the next tag.
    quoteKind_ = 0;
    if (closed) {
        // The closing delimiter is consumed in the same way as the opening one.
        if (ReadChar() == '\'') Advance(2);
        return;
    }
    // Not a tag: its opening backslash is plain text.
    pos_ = bodyStart;
    stream_.writeTextCopy(pos_);
}

std::string TemplateReader::collectGroup() {
    // The '{' has been read; collect up to the matching '}'.
    std::string group = "{";
    int depth = 1;
    while (depth > 0 && !AtEnd()) {
        int c = ReadChar();
        // The end mark returned past the end is not appended.
        if (c == kEndMark && AtEnd()) break;
        group += static_cast<char>(c);
        if (c == '{') ++depth;
        // Braces are counted as read, escaped or not.
        if (c == '}') --depth;
    }
    return group;
}

// After the destination word is skipped, each nested group up to the table's closing '}' is
// collected whole. Bytes between groups are dropped.
void TemplateReader::readGroups(int skip, std::vector<std::string>& into) {
    Advance(skip);
    while (!AtEnd()) {
        int c = ReadChar();
        if (c == '}') break;
        if (c == '{') into.push_back(collectGroup());
    }
}

void TemplateReader::readFontTable() {
    Advance(8);
    // Entries come in braces, or (TextEdit) one after another, each ended by ";".
    std::string loose;
    while (!AtEnd()) {
        int c = ReadChar();
        if (c == '}') {
            if (!loose.empty()) tables_.fonts.push_back("{" + loose + "}");
            break;
        }
        if (c == '{') {
            tables_.fonts.push_back(collectGroup());
        } else if (c == ';' && !loose.empty()) {
            tables_.fonts.push_back("{" + loose + ";}");
            loose.clear();
        } else if (c == '\\' || !loose.empty()) {
            loose += static_cast<char>(c);
        }
    }
    // The default character set (1) keeps the document's own: a font that
    // names none is read in the document's code page anyway. A set chosen by
    // the user applies to every font.
    if (charset_ != 1) {
        for (auto& font : tables_.fonts) {
            auto at = font.find("fcharset");
            if (at == std::string::npos) continue;
            std::size_t digits = at + 8, end = digits;
            while (end < font.size() && isAsciiDigit(font[end])) ++end;
            // An \fcharset keyword without digits stops the run. Otherwise the digits are
            // replaced, so with charset_ 0, \fcharset238 becomes \fcharset0.
            if (end == digits) throw EBadRtfFormat("Can't read font table from input file");
            font.replace(digits, end - digits, std::to_string(charset_));
        }
    }
    stream_.writeEmpty(Opcode::FontTable, pos_);
    fontSeen_ = true;
    noteHeaderEnd();
}

void TemplateReader::readColorTable() {
    Advance(9);
    std::string text;
    // The opening '{' has been read. The table text keeps its closing '}', and reaching the end
    // before it balances throws.
    int depth = 1;
    while (depth > 0) {
        if (AtEnd()) throw EBadRtfFormat("Can't read color table from input file");
        int c = ReadChar();
        text += static_cast<char>(c);
        if (c == '{') ++depth;
        if (c == '}') --depth;
    }
    addColorEntries(text, tables_.colors);
    tables_.colorTableSeen = true;
    stream_.writeEmpty(Opcode::ColorTable, pos_);
    colorSeen_ = true;
    noteHeaderEnd();
}

void TemplateReader::passRawGroup() {
    // The '{' has been read; braces are counted raw, \binN data is skipped.
    int depth = 1;
    // Walks the buffer directly rather than through ReadChar, so control bytes are counted as
    // positions too.
    std::int32_t p = pos_;
    const std::int32_t n = size();
    while (p <= n && depth > 0) {
        char c = buffer_[p - 1];
        if (c == '{') ++depth;
        if (c == '}') --depth;
        // p is the 1-based position of the backslash, so index p is the byte after it. The first
        // digit stands at position p + 4.
        if (c == '\\' && buffer_.compare(p, 3, "bin") == 0) {
            std::int32_t q = p + 4;
            long long count = 0;
            while (q <= n && isAsciiDigit(buffer_[q - 1]) && count < (1LL << 31))
                count = count * 10 + (buffer_[q++ - 1] - '0');
            if (q > p + 4) {
                // Passes the digits, one delimiter and count raw bytes, capped at one past the
                // end. For example, a backslash at 10 in \bin3 xyz gives q = 15 and p = 19, just
                // after "xyz".
                p = static_cast<std::int32_t>(std::min<long long>(n + 1, q + 1 + count));
                continue;
            }
        }
        ++p;
    }
    pos_ = p;
}

bool TemplateReader::textBefore(std::int32_t from, std::int32_t to) const {
    std::string_view span = std::string_view(buffer_).substr(from - 1, to - from);
    // Whether [from, to) shows any text once formatting is split off. The ignorable-group pass is
    // used only at the body start before any break has been seen.
    if (from != bodyStart_ || lastBreak_ >= 0) return !SplitTag(span, codePage_).text.empty();
    // Between the header and the first paragraph's text stand ignorable
    // destinations ({\*\generator ...} and the like), which show nothing.
    std::string shown;
    for (std::size_t i = 0; i < span.size();) {
        if (span.compare(i, 3, "{\\*") == 0) {
            int depth = 0;
            do {
                // A backslash skips the byte after it, so escaped braces do not change the depth.
                if (span[i] == '\\')
                    ++i;
                else if (span[i] == '{')
                    ++depth;
                else if (span[i] == '}')
                    --depth;
                ++i;
            } while (i < span.size() && depth > 0);
            continue;
        }
        shown += span[i++];
    }
    return !SplitTag(shown, codePage_).text.empty();
}

// When a tag stands alone in its paragraph, and the rest up to the next \par or
// backslash-line-break shows no text, the rest is returned. The paragraph mark is then consumed,
// so the paragraph leaves no empty line. Otherwise pos_ is restored and an empty string is
// returned.
std::string TemplateReader::ParagraphRemainder() {
    std::int32_t remembered = pos_;
    // Before the first break, the paragraph begins where the header ends.
    std::int32_t paragraphStart = lastBreak_ >= 0 ? lastBreak_ : bodyStart_;
    // A tag at the very start of its paragraph counts as alone without any check.
    bool alone = !(paragraphStart < tagStart_ && textBefore(paragraphStart, tagStart_));
    std::string collected;
    bool found = false;
    bool lineBreakMark = false;
    while (!AtEnd()) {
        int c = ReadChar();
        collected += static_cast<char>(c);
        if (c != '\\') continue;
        unsigned char ahead[4];
        lookahead(4, ahead, true);
        if (isLineBreak(ahead[0])) {
            found = lineBreakMark = true;
            break;
        }
        // \par counts only when neither a letter nor a digit follows, so \pard and similar words
        // are not paragraph marks.
        if (matchAt(ahead, "PAR", true) && !isAsciiLetter(static_cast<char>(ahead[3])) &&
            !isAsciiDigit(static_cast<char>(ahead[3]))) {
            found = true;
            break;
        }
    }
    if (found) {
        // Drops the mark's backslash, which was collected before the mark was recognised.
        collected.pop_back();
        if (alone && SplitTag(collected, codePage_).text.empty()) {
            // The mark's backslash becomes the start of the next paragraph.
            lastBreak_ = pos_ - 1;
            if (lineBreakMark) {
                // The mark is the backslash and one line break (CR LF, LF or CR).
                if (pos_ <= size() && buffer_[pos_ - 1] == '\r') ++pos_;
                if (pos_ <= size() && buffer_[pos_ - 1] == '\n') ++pos_;
            } else {
                // Passes "par" and its one delimiting space.
                Advance(3);
                if (peekAt(0) == ' ') ReadChar();
            }
            return collected;
        }
    }
    pos_ = remembered;
    return std::string();
}

RtfTextTarget TemplateReader::textTarget(std::int32_t recordPosition) const {
    const TagSite* site = sites_.before(buffer_, recordPosition);
    // With no tag ending before the record, the fallback count defaults to 1. The flag is set when
    // the template's code page is not supported.
    return RtfTextTarget{&codePage_, !codePage_.supported(), site ? site->fallback : 1};
}

std::string TemplateReader::tagPlace(std::int32_t recordPosition) const {
    const TagSite* site = sites_.before(buffer_, recordPosition);
    // Line and column come from the tag that ends at or before the record, and are 1-based.
    if (!site) return std::string();
    return " (riga " + std::to_string(site->line) + ", carattere " + std::to_string(site->column) +
           ")";
}

std::string TemplateReader::tagText(std::int32_t recordPosition) const {
    const TagSite* site = sites_.before(buffer_, recordPosition);
    if (!site) return std::string();
    // The span runs from the tag's first backslash to just after its closing delimiter, and it is
    // split like any raw tag.
    auto span = std::string_view(buffer_).substr(static_cast<std::size_t>(site->start - 1),
                                                 static_cast<std::size_t>(site->end - site->start));
    return SplitTag(span, codePage_).text;
}

}  // namespace quarnel
