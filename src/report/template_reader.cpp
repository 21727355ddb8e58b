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

constexpr int kMaxTagLength = 10000;
constexpr unsigned char kEndMark = 26;

bool isControl(unsigned char c) {
    return c < 32 && c != 9;
}

// Bytes read after a backslash to tell control words, tags and rows apart.
constexpr int kBackslashLookahead = 7;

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

// The font character set that goes with a Windows code page.
int charsetOfCodePage(int codePage) {
    switch (codePage) {
        case 1250:
            return 238;
        case 1251:
            return 204;
        case 1253:
            return 161;
        case 1254:
            return 162;
        case 1255:
            return 177;
        case 1256:
            return 178;
        case 1257:
            return 186;
        case 1258:
            return 163;
        case 874:
            return 222;
        default:
            return 0;
    }
}

}  // namespace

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
    codePage_ = CodePage(codePageOf(buffer_));
}

void TemplateReader::loadBytes(std::string bytes) {
    buffer_ = std::move(bytes);
    pos_ = 1;
    nextBrace_ = kUnknown;
    codePage_ = CodePage(codePageOf(buffer_));
}

int TemplateReader::ReadChar() {
    while (pos_ <= size() && isControl(static_cast<unsigned char>(buffer_[pos_ - 1])) &&
           buffer_[pos_ - 1] != '\n')
        ++pos_;
    if (pos_ > size()) return kEndMark;
    return static_cast<unsigned char>(buffer_[pos_++ - 1]);
}

unsigned char TemplateReader::peekAt(int n) const {
    std::int32_t p = pos_;
    for (int seen = 0;; ++p) {
        while (p < size() && isControl(static_cast<unsigned char>(buffer_[p - 1]))) ++p;
        if (p > size()) return kEndMark;
        if (seen++ == n) return static_cast<unsigned char>(buffer_[p - 1]);
    }
}

int TemplateReader::lookahead(int count, unsigned char* out) const {
    // One pass over the next bytes, passing over control bytes as peekAt does;
    // the buffer's last byte is never passed over, so the pass stops short of it.
    if (pos_ >= 1 && pos_ < size()) {
        const auto* at = reinterpret_cast<const unsigned char*>(buffer_.data()) + (pos_ - 1);
        const auto* last = reinterpret_cast<const unsigned char*>(buffer_.data()) + size() - 1;
        int got = 0;
        while (got < count && at < last) {
            unsigned char c = *at++;
            if (!isControl(c)) out[got++] = c;
        }
        if (got == count) return count;
    }
    std::int32_t p = pos_;
    int got = 0;
    while (got < count) {
        while (p < size() && isControl(static_cast<unsigned char>(buffer_[p - 1]))) ++p;
        out[got++] = p > size() ? kEndMark : static_cast<unsigned char>(buffer_[p - 1]);
        if (p > size()) break;
        ++p;
    }
    while (got < count) out[got++] = kEndMark;
    return count;
}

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
    if (n > kMaxLookahead) return false;
    lookahead(n, ahead);
    return matchAt(ahead + offset, text, ignoreCase);
}

bool TemplateReader::peekWord(int offset, std::string_view word) const {
    unsigned char ahead[kMaxLookahead];
    int n = offset + static_cast<int>(word.size()) + 1;
    if (n > kMaxLookahead) return false;
    lookahead(n, ahead);
    return matchAt(ahead + offset, word, true) && !isAsciiLetter(static_cast<char>(ahead[n - 1]));
}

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
    unsigned char after = ahead[word.size()] & 0xDF;
    return after < 'A' || after > 'Z';
}

static bool delimiterAt(const unsigned char* ahead) {
    if (ahead[0] == '\\') return ahead[1] != '*';
    return ahead[0] == '\'' && ahead[1] == '5' && (ahead[2] == 'c' || ahead[2] == 'C');
}

static bool breakWordAt(const unsigned char* ahead) {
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
    if (nextBrace_ == kUnknown || nextBrace_ < from || from < braceSearchFrom_) {
        braceSearchFrom_ = from;
        const void* brace = std::memchr(data + from, '{', end - from);
        nextBrace_ = brace ? static_cast<std::size_t>(static_cast<const char*>(brace) - data) : end;
    }
    const std::size_t stop = std::min(nextBrace_, end);
    const void* backslash = std::memchr(data + from, '\\', stop - from);
    return backslash ? static_cast<std::size_t>(static_cast<const char*>(backslash) - data) : stop;
}

bool TemplateReader::atDelimiter() const {
    unsigned char ahead[3];
    lookahead(3, ahead);
    return delimiterAt(ahead);
}

bool TemplateReader::breakWordFollows() const {
    unsigned char ahead[kBackslashLookahead];
    lookahead(kBackslashLookahead, ahead);
    return breakWordAt(ahead);
}

bool TemplateReader::rawGroupFollows() const {
    if (peekAt(0) != '\\') return false;
    for (std::string_view w : {"\\FIELD", "\\PICT", "\\OBJECT", "\\SHPRSLT"})
        if (peekWord(0, w)) return true;
    return false;
}

std::optional<std::string> TemplateReader::ScanToTag() {
    while (!AtEnd()) {
        // Plain text runs to the next '\' or '{' and costs one merged record.
        std::size_t i = static_cast<std::size_t>(pos_ - 1);
        std::size_t j = nextSpecial(i);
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
            lookahead(kBackslashLookahead, ahead);
            if (breakWordAt(ahead)) lastBreak_ = at;
        }
        if (c == '{') {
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
                continue;
            }
            if (!tables_.listTableSeen && peekWord(0, "\\*\\LISTTABLE")) {
                readGroups(12, tables_.lists);
                stream_.writeEmpty(Opcode::ListTable, pos_);
                tables_.listTableSeen = true;
                continue;
            }
            // Too long a word to look at whole; no other header group starts so.
            if (!tables_.listOverrideTableSeen && peekText(0, "\\*\\LISTOVERRIDE", true)) {
                readGroups(20, tables_.listOverrides);
                stream_.writeEmpty(Opcode::ListOverrideTable, pos_);
                tables_.listOverrideTableSeen = true;
                continue;
            }
            if (!infoSeen_ && peekWord(0, "\\INFO")) {
                readGroups(5, tables_.info);
                stream_.writeEmpty(Opcode::InfoGroup, pos_);
                infoSeen_ = true;
                continue;
            }
            if (rawGroupFollows()) {
                passRawGroup();
                stream_.writeEmpty(Opcode::RawGroup, pos_);
                continue;
            }
        } else if (c == '\\') {
            const unsigned char first = ahead[0] & 0xDF;  // letters in upper case
            if (first == 'T' && wordAt(ahead, "TROWD")) {
                stream_.writeEmpty(Opcode::RowStart, at);
                inRow_ = rowDefinition_ = true;
                stream_.writeTextCopy(at + 1);
                continue;
            }
            if (first == 'R' && wordAt(ahead, "ROW")) {
                Advance(3);
                stream_.writeTextCopy(pos_);
                stream_.writeEmpty(Opcode::RowEnd, pos_);
                inRow_ = rowDefinition_ = false;
                continue;
            }
            if (first == 'I' && matchAt(ahead, "INTBL", true)) {
                stream_.writeEmpty(Opcode::RowStart, at);
                inRow_ = true;
                stream_.writeTextCopy(at + 1);
                continue;
            }
            if (first == 'P' && inRow_ && !rowDefinition_ && matchAt(ahead, "PARD", true)) {
                Advance(4);
                stream_.writeTextCopy(pos_);
                stream_.writeEmpty(Opcode::RowEnd, pos_);
                inRow_ = false;
                continue;
            }
            if (delimiterAt(ahead)) {
                tagStart_ = at;
                std::string raw;
                bool closed = false;
                readTagBody(raw, closed);
                if (closed) return raw;
                continue;
            }
        }
        stream_.writeTextCopy(pos_);
    }
    return std::nullopt;
}

void TemplateReader::readTagBody(std::string& raw, bool& closed) {
    if (ReadChar() == '\'') Advance(2);
    std::int32_t bodyStart = pos_;
    raw.clear();
    closed = false;
    int count = 0;
    auto appendEscape = [&](int c) {
        // \'XX and \~ stay as written.
        raw += static_cast<char>(c);
        int n = ReadChar();
        raw += static_cast<char>(n);
        count += 2;
        if (n == '\'') {
            raw += static_cast<char>(ReadChar());
            raw += static_cast<char>(ReadChar());
            count += 2;
        }
    };
    while (count < kMaxTagLength && !AtEnd()) {
        int c = ReadChar();
        if (quoteKind_ == 0) {
            if (const QuoteForm* f = openingQuoteAt(*this, static_cast<unsigned char>(c))) {
                raw += f->token;
                Advance(f->length - 1);
                count += f->length;
                quoteKind_ = f->kind;
                continue;
            }
            if (c == '\\' && atDelimiter()) {
                closed = true;
                break;
            }
            if (c == '\\' && (peekAt(0) == '\'' || peekAt(0) == '~')) {
                appendEscape(c);
                continue;
            }
            raw += static_cast<char>(c);
            ++count;
            if ((c == '\\' && breakWordFollows()) || (c == '{' && rawGroupFollows())) break;
            continue;
        }
        if (const QuoteForm* f = closingQuoteAt(*this, static_cast<unsigned char>(c), quoteKind_)) {
            raw += f->token;
            Advance(f->length - 1);
            count += f->length;
            if ((quoteKind_ == 2 || quoteKind_ == 8) && peekAt(0) == ' ') {
                ReadChar();
                raw += ' ';
            }
            quoteKind_ = 0;
            continue;
        }
        if (c == '\\' && (atDelimiter() || peekAt(0) == '\'' || peekAt(0) == '~')) {
            appendEscape(c);
            continue;
        }
        raw += static_cast<char>(c);
        ++count;
    }
    quoteKind_ = 0;
    if (closed) {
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
        if (c == kEndMark && AtEnd()) break;
        group += static_cast<char>(c);
        if (c == '{') ++depth;
        if (c == '}') --depth;
    }
    return group;
}

void TemplateReader::readGroups(int skip, std::vector<std::string>& into) {
    Advance(skip);
    while (!AtEnd()) {
        int c = ReadChar();
        if (c == '}') break;
        if (c == '{') into.push_back(collectGroup());
    }
}

void TemplateReader::readFontTable() {
    readGroups(8, tables_.fonts);
    // The default character set (1) stands for the system's code page, which
    // here is the template's own: readers then decode \'XX as it was written.
    int charset = charset_ == 1 ? charsetOfCodePage(codePage_.number()) : charset_;
    for (auto& font : tables_.fonts) {
        auto at = font.find("fcharset");
        if (at == std::string::npos) continue;
        std::size_t digits = at + 8, end = digits;
        while (end < font.size() && isAsciiDigit(font[end])) ++end;
        if (end == digits) throw EBadRtfFormat("Can't read font table from input file");
        font.replace(digits, end - digits, std::to_string(charset));
    }
    stream_.writeEmpty(Opcode::FontTable, pos_);
    fontSeen_ = true;
}

void TemplateReader::readColorTable() {
    Advance(9);
    std::string text;
    int depth = 1;
    while (depth > 0) {
        if (AtEnd()) throw EBadRtfFormat("Can't read color table from input file");
        int c = ReadChar();
        text += static_cast<char>(c);
        if (c == '{') ++depth;
        if (c == '}') --depth;
    }
    auto firstBackslash = text.find('\\');
    std::string before = text.substr(0, std::min(firstBackslash, text.size() - 1));
    if (!before.empty()) tables_.colors.push_back(before);
    auto numberAfter = [&](std::size_t at) {
        std::size_t end = at;
        while (end < text.size() && isAsciiDigit(text[end])) ++end;
        if (end == at || end - at > 9) throw ConvertError("'' is not a valid integer value");
        return std::stoi(text.substr(at, end - at)) % 256;
    };
    for (std::size_t red = text.find("red"); red != std::string::npos;
         red = text.find("red", red + 3)) {
        auto green = text.find("green", red);
        auto blue = text.find("blue", red);
        if (green == std::string::npos || blue == std::string::npos)
            throw ConvertError("'' is not a valid integer value");
        tables_.colors.push_back("\\red" + std::to_string(numberAfter(red + 3)) + "\\green" +
                                 std::to_string(numberAfter(green + 5)) + "\\blue" +
                                 std::to_string(numberAfter(blue + 4)) + ";");
    }
    tables_.colorTableSeen = true;
    stream_.writeEmpty(Opcode::ColorTable, pos_);
    colorSeen_ = true;
}

void TemplateReader::passRawGroup() {
    // The '{' has been read; braces are counted raw, \binN data is skipped.
    int depth = 1;
    std::int32_t p = pos_;
    const std::int32_t n = size();
    while (p <= n && depth > 0) {
        char c = buffer_[p - 1];
        if (c == '{') ++depth;
        if (c == '}') --depth;
        if (c == '\\' && buffer_.compare(p, 3, "bin") == 0) {
            std::int32_t q = p + 4;
            long long count = 0;
            while (q <= n && isAsciiDigit(buffer_[q - 1]) && count < (1LL << 31))
                count = count * 10 + (buffer_[q++ - 1] - '0');
            if (q > p + 4) {
                p = static_cast<std::int32_t>(std::min<long long>(n + 1, q + 1 + count));
                continue;
            }
        }
        ++p;
    }
    pos_ = p;
}

std::string TemplateReader::ParagraphRemainder() {
    std::int32_t remembered = pos_;
    bool alone = true;
    if (lastBreak_ >= 0 && lastBreak_ < tagStart_) {
        auto before = std::string_view(buffer_).substr(lastBreak_ - 1, tagStart_ - lastBreak_);
        if (!SplitTag(before, codePage_).text.empty()) alone = false;
    }
    std::string collected;
    bool found = false;
    while (!AtEnd()) {
        int c = ReadChar();
        collected += static_cast<char>(c);
        if (c == '\\' && peekText(0, "PAR", true)) {
            char after = static_cast<char>(peekAt(3));
            if (!isAsciiLetter(after) && !isAsciiDigit(after)) {
                found = true;
                break;
            }
        }
    }
    if (found) {
        collected.pop_back();
        if (alone && SplitTag(collected, codePage_).text.empty()) {
            lastBreak_ = pos_ - 1;
            Advance(3);
            if (peekAt(0) == ' ') ReadChar();
            return collected;
        }
    }
    pos_ = remembered;
    return std::string();
}

}  // namespace quarnel
