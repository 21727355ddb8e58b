// Reading and writing ADO / OLE DB connection strings.
#include "data/connection_string.h"
#include "data/quoting.h"

#include <algorithm>

namespace quarnel {

namespace {

// Only ASCII letters are lowered; other bytes, including UTF-8 sequences, compare as they are.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Walks the text once through pos_; parse calls skipSeparators, then readKey, then readValue, and
// each call leaves pos_ where the next one must start.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }

    // Whitespace counts as a separator too, so empty pieces such as ";; ;" are skipped entirely.
    void skipSeparators() {
        while (!atEnd() && (isSpace(text_[pos_]) || text_[pos_] == ';')) ++pos_;
    }

    // The key up to "=" ("==" stands for a literal "="); false when the piece has no "=".
    bool readKey(std::string& key) {
        // Example: "a==b=c" gives the key "a=b" and leaves pos_ on "c". For "Trusted;" the loop
        // stops on the ";" without consuming it and returns false.
        key.clear();
        while (!atEnd()) {
            char c = text_[pos_];
            if (c == ';') break;
            if (c == '=') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '=') {
                    key += '=';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                key = std::string(trim(key));
                return true;
            }
            key += c;
            ++pos_;
        }
        key = std::string(trim(key));
        return false;
    }

    std::string readValue() {
        while (!atEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        if (atEnd()) return {};
        char c = text_[pos_];
        std::string value;
        if (c == '"' || c == '\'') {
            readEnclosed(c, c, value);
        } else if (c == '{') {
            readEnclosed('{', '}', value);
        } else {
            // An unquoted value runs to the next ";" and keeps any "=" inside it, so a ";" can
            // only be part of a value when the value is quoted.
            std::size_t end = text_.find(';', pos_);
            if (end == std::string_view::npos) end = text_.size();
            value = std::string(trim(text_.substr(pos_, end - pos_)));
            pos_ = end;
            return value;
        }
        // Anything between the closing quote and the next ";" is kept rather than lost.
        std::size_t end = text_.find(';', pos_);
        if (end == std::string_view::npos) end = text_.size();
        value += trim(text_.substr(pos_, end - pos_));
        pos_ = end;
        return value;
    }

private:
    // From the opening character to the closing one; a doubled closing character
    // stands for itself. An unterminated value runs to the end of the text.
    void readEnclosed(char open, char close, std::string& value) {
        (void)open;
        // Skips the opening character, which the caller has already matched; open itself is not
        // needed.
        ++pos_;
        while (!atEnd()) {
            char c = text_[pos_++];
            // Example: 'it''s' reads as it's, and {a}}b} reads as a}b. Inside braces an opening
            // "{" is an ordinary character.
            if (c == close) {
                if (!atEnd() && text_[pos_] == close) {
                    value += close;
                    ++pos_;
                    continue;
                }
                return;
            }
            value += c;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool endsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

// A piece without "=" is kept with an empty value, e.g. "Trusted" becomes the pair ("Trusted",
// ""). A piece whose key is empty is dropped after its value has been consumed.
ConnectionString ConnectionString::parse(std::string_view text) {
    ConnectionString result;
    Reader reader(text);
    std::string key;
    while (true) {
        reader.skipSeparators();
        if (reader.atEnd()) break;
        bool hasValue = reader.readKey(key);
        std::string value = hasValue ? reader.readValue() : std::string();
        if (key.empty()) continue;
        result.pairs_.push_back({key, std::move(value)});
    }
    return result;
}

bool ConnectionString::contains(std::string_view key) const {
    return std::any_of(pairs_.begin(), pairs_.end(),
                       [&](const Pair& p) { return equalsIgnoreCase(p.key, key); });
}

std::string ConnectionString::value(std::string_view key, std::string_view fallback) const {
    // As in OLE DB, the last of repeated keys wins.
    for (auto it = pairs_.rbegin(); it != pairs_.rend(); ++it) {
        if (equalsIgnoreCase(it->key, key)) return it->value;
    }
    return std::string(fallback);
}

// The order of the keys argument decides, not their position in the string. A key that is present
// with an empty value still wins over the later synonyms.
std::string ConnectionString::valueOf(std::initializer_list<std::string_view> keys,
                                      std::string_view fallback) const {
    for (std::string_view key : keys) {
        if (contains(key)) return value(key);
    }
    return std::string(fallback);
}

// Only the last occurrence is replaced, which is the one value() reads; earlier duplicates stay as
// they are.
void ConnectionString::set(std::string_view key, std::string value) {
    for (auto it = pairs_.rbegin(); it != pairs_.rend(); ++it) {
        if (equalsIgnoreCase(it->key, key)) {
            it->value = std::move(value);
            return;
        }
    }
    pairs_.push_back({std::string(key), std::move(value)});
}

// Removes every occurrence of the key, not just the last one.
void ConnectionString::remove(std::string_view key) {
    std::erase_if(pairs_, [&](const Pair& p) { return equalsIgnoreCase(p.key, key); });
}

// Example: "Jet OLEDB:Database Password" contains "password" and is secret. "PWD" must match the
// whole trimmed key, so "PWDX" is not secret.
bool ConnectionString::isSecretKey(std::string_view key) {
    std::string lower(trim(key));
    std::transform(lower.begin(), lower.end(), lower.begin(), lowerAscii);
    return lower == "pwd" || lower.find("password") != std::string::npos;
}

std::string quoteConnectionValue(std::string_view value) {
    // A leading or trailing space would be trimmed by readValue, and a leading quote or brace
    // would be read as an enclosed value, so these cases are quoted. An empty value is never
    // quoted.
    bool needsQuotes = !value.empty() &&
                       (isSpace(value.front()) || isSpace(value.back()) || value.front() == '"' ||
                        value.front() == '\'' || value.front() == '=' || value.front() == '{');
    needsQuotes = needsQuotes || value.find(';') != std::string_view::npos;
    if (!needsQuotes) return std::string(value);
    // Double quotes are used unless the value contains one; single quotes are used then, unless it
    // holds both kinds, when double quotes are used again. Example: say "hi"; becomes 'say "hi";'.
    char quote = value.find('"') == std::string_view::npos ? '"' : '\'';
    if (quote == '\'' && value.find('\'') != std::string_view::npos) quote = '"';
    return enclose(value, quote, quote);
}

// Each "=" in a key is doubled, matching readKey. Pairs are joined by ";" with none at the end,
// and a masked secret is "***" whatever its length, even when it is empty.
std::string ConnectionString::compose(bool maskSecrets) const {
    std::string out;
    for (const Pair& pair : pairs_) {
        if (!out.empty()) out += ';';
        for (char c : pair.key) {
            out += c;
            if (c == '=') out += '=';
        }
        out += '=';
        out += (maskSecrets && isSecretKey(pair.key)) ? std::string("***")
                                                      : quoteConnectionValue(pair.value);
    }
    return out;
}

std::string ConnectionString::toString() const {
    return compose(false);
}

std::string ConnectionString::masked() const {
    return compose(true);
}

}  // namespace quarnel
