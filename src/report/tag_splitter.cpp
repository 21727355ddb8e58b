// Splitting raw tags.
#include "report/tag_splitter.h"

#include "report/quotes.h"
#include "report/text_util.h"

namespace quarnel {

namespace {

// Returns -1 for a non-hex byte. backslash() then leaves the \' to the generic control-word path.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes kept as tag text: printable ASCII except '\\', '^', '{' and '}', plus the four listed
// bytes above 127. Everything else, including line breaks, '}' and other bytes above 127, goes to
// the formatting.
bool textByte(unsigned char c) {
    return (c >= 32 && c <= '[') || c == ']' || c == '_' || c == '`' || (c >= 'a' && c <= 'z') ||
           c == '|' || c == '~' || c == 147 || c == 148 || c == 171 || c == 187;
}

class FirstPass {
public:
    FirstPass(std::string_view raw, const CodePage& cp) : raw_(raw), cp_(cp) {}

    // Each byte is routed once. Backslash sequences and '{' groups are decoded by their handlers,
    // and plain bytes go to text or formatting by textByte.
    void run(SplitTagResult& out) {
        while (i_ < raw_.size()) {
            unsigned char c = static_cast<unsigned char>(raw_[i_]);
            if (c == '\\') {
                backslash(out);
            } else if (c == '{') {
                openBrace(out);
            } else if (textByte(c)) {
                // A byte above 127 is decoded through the template's code page and appended as
                // UTF-8.
                if (c < 128)
                    out.text += static_cast<char>(c);
                else
                    utf8Append(out.text, cp_.toUnicode(c));
                ++i_;
            } else {
                out.formatting += static_cast<char>(c);
                ++i_;
            }
        }
        // A high surrogate still pending at the end of the tag becomes U+FFFD.
        flushSurrogate(out);
    }

private:
    void flushSurrogate(SplitTagResult& out) {
        if (highSurrogate_) utf8Append(out.text, 0xFFFD);
        highSurrogate_ = 0;
    }

    void appendUnit(SplitTagResult& out, char32_t unit) {
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            flushSurrogate(out);
            highSurrogate_ = unit;
            return;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_) {
            utf8Append(out.text, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
            highSurrogate_ = 0;
            return;
        }
        flushSurrogate(out);
        utf8Append(out.text, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }

    // Compares the bytes right after the backslash, with case sensitivity.
    bool wordAt(std::string_view word) const { return raw_.substr(i_ + 1, word.size()) == word; }

    // A \uN was read: skip the one fallback character that follows.
    void skipFallback() {
        if (i_ < raw_.size() && raw_[i_] == ' ') ++i_;
        if (i_ + 3 < raw_.size() && raw_[i_] == '\\' && raw_[i_ + 1] == '\'') {
            i_ += 4;
        } else if (i_ < raw_.size() && raw_[i_] != '\\' && raw_[i_] != '{' && raw_[i_] != '}') {
            ++i_;
        }
    }

    void backslash(SplitTagResult& out) {
        // '\0' stands for "nothing follows" when the backslash is the last byte.
        char n = i_ + 1 < raw_.size() ? raw_[i_ + 1] : '\0';
        if (n == '\'' && i_ + 3 < raw_.size() && hexValue(raw_[i_ + 2]) >= 0 &&
            hexValue(raw_[i_ + 3]) >= 0) {
            int byte = hexValue(raw_[i_ + 2]) * 16 + hexValue(raw_[i_ + 3]);
            // \'00 adds nothing to the text.
            if (byte != 0) appendUnit(out, cp_.toUnicode(static_cast<unsigned char>(byte)));
            i_ += 4;
            return;
        }
        if (n == '\\' || n == '{' || n == '}') {
            out.text += n;
            i_ += 2;
            return;
        }
        if (n == '~') {
            out.text += ' ';
            i_ += 2;
            return;
        }
        // A quote word counts only when no letter follows it, so a longer word that merely begins
        // the same way falls through. Both single-quote words give an apostrophe.
        for (const auto& [word, ch] : {std::pair<const char*, char32_t>{"lquote", '\''},
                                       {"rquote", '\''},
                                       {"ldblquote", 0x201C},
                                       {"rdblquote", 0x201D}}) {
            std::string_view w(word);
            if (wordAt(w) &&
                !isAsciiLetter(i_ + 1 + w.size() < raw_.size() ? raw_[i_ + 1 + w.size()] : ' ')) {
                appendUnit(out, ch);
                i_ += 1 + w.size();
                if (i_ < raw_.size() && raw_[i_] == ' ') ++i_;
                return;
            }
        }
        if (n == 'u' && i_ + 2 < raw_.size() &&
            (isAsciiDigit(raw_[i_ + 2]) ||
             (raw_[i_ + 2] == '-' && i_ + 3 < raw_.size() && isAsciiDigit(raw_[i_ + 3])))) {
            std::size_t j = i_ + 2;
            bool negative = raw_[j] == '-';
            if (negative) ++j;
            long value = 0;
            while (j < raw_.size() && isAsciiDigit(raw_[j]) && value < 1000000)
                value = value * 10 + (raw_[j++] - '0');
            if (negative) value = 65536 - value;
            i_ = j;
            appendUnit(out, static_cast<char32_t>(value & 0xFFFF));
            skipFallback();
            return;
        }
        // Any other control word goes to the formatting with its delimiting space.
        std::size_t j = i_ + 1;
        // At least one byte past the backslash is always taken, so a control symbol such as \* or
        // \- is consumed whole.
        if (j < raw_.size()) ++j;  // a control symbol or the word's first letter
        while (j < raw_.size() && raw_[j] != '\\' && raw_[j] != ' ' && raw_[j] != '{' &&
               raw_[j] != '}')
            ++j;
        // The space that delimits a control word belongs to it, so it does not reach the tag text.
        if (j < raw_.size() && raw_[j] == ' ') ++j;
        out.formatting.append(raw_, i_, j - i_);
        i_ = j;
    }

    // A {\*\pn...} group is copied whole to the formatting, braces counted raw, so its text never
    // reaches the tag text. Any other '{' goes to the formatting alone, and its contents are split
    // as usual.
    void openBrace(SplitTagResult& out) {
        if (raw_.substr(i_, 6) == "{\\*\\pn" && i_ + 6 < raw_.size() &&
            (raw_[i_ + 6] == ' ' || isAsciiLetter(raw_[i_ + 6]))) {
            std::size_t j = i_;
            int depth = 0;
            do {
                if (raw_[j] == '{') ++depth;
                if (raw_[j] == '}') --depth;
                ++j;
            } while (j < raw_.size() && depth > 0);
            out.formatting.append(raw_, i_, j - i_);
            i_ = j;
            return;
        }
        out.formatting += '{';
        ++i_;
    }

    std::string_view raw_;
    const CodePage& cp_;
    std::size_t i_ = 0;
    char32_t highSurrogate_ = 0;
};

// Keeps quoted strings whole, drops square brackets and the spaces outside them.
std::string squeeze(std::string_view text) {
    std::string out;
    bool inBrackets = false;
    for (std::size_t i = 0; i < text.size();) {
        // A quoted string is copied unchanged, spaces and brackets included. An unterminated one
        // runs to the end of the text.
        if (quoteAt(text, i).length > 0) {
            std::size_t end = quotedStringEnd(text, i);
            if (end == std::string_view::npos) end = text.size();
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        char c = text[i++];
        // Brackets themselves are dropped. Inside them, spaces are kept. For example, a b [c d]
        // becomes abc d.
        if (c == '[') {
            inBrackets = true;
        } else if (c == ']') {
            inBrackets = false;
        } else if (c != ' ' || inBrackets) {
            out += c;
        }
    }
    return std::string(trimmed(out));
}

}  // namespace

// The text is trimmed before squeezing, and squeeze trims its own result again. The formatting is
// passed through as collected.
SplitTagResult SplitTag(std::string_view raw, const CodePage& codePage) {
    SplitTagResult first;
    FirstPass(raw, codePage).run(first);
    return {squeeze(trimmed(first.text)), std::move(first.formatting)};
}

}  // namespace quarnel
