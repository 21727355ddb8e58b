// Finding ":name" parameters in SQL text, skipping quotes and comments.
#include "data/sql_parameters.h"

#include "data/connection_string.h"

namespace quarnel {

namespace {

// Bytes from 0x80 up count as name characters, so a UTF-8 encoded letter can start or continue a
// name; digits may only continue one, so ":1" is not a parameter.
bool isNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool isNameChar(unsigned char c) {
    return isNameStart(c) || (c >= '0' && c <= '9');
}

// The position after a literal that starts at pos with the given closing
// character; a doubled closing character stays inside the literal.
std::size_t skipQuoted(std::string_view sql, std::size_t pos, char close) {
    // Starts past the opening character; for "[" the caller passes "]" as the close. With no close
    // the rest of the text is skipped and sql.size() is returned. Example: "'it''s'" from 0 passes
    // the doubled quote at 3 and 4 and returns 7, just past the last quote.
    ++pos;
    while (pos < sql.size()) {
        if (sql[pos] == close) {
            if (pos + 1 < sql.size() && sql[pos + 1] == close) {
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        ++pos;
    }
    return pos;
}

// PostgreSQL's $tag$ ... $tag$ strings; returns pos unchanged when none starts here.
std::size_t skipDollarQuoted(std::string_view sql, std::size_t pos) {
    // A "$" right after a name character is part of an identifier, not the start of a tag.
    if (pos > 0 && isNameChar(static_cast<unsigned char>(sql[pos - 1]))) return pos;
    // The tag may be empty ("$$") but may not begin with a digit, so "$1" is left alone. For "$fn$
    // body $fn$" the tag is "$fn$" and the result is the index past its second occurrence; an
    // unclosed tag skips the rest of the text.
    std::size_t end = pos + 1;
    while (end < sql.size() && isNameChar(static_cast<unsigned char>(sql[end])) &&
           !(sql[end] >= '0' && sql[end] <= '9' && end == pos + 1)) {
        ++end;
    }
    if (end >= sql.size() || sql[end] != '$') return pos;
    std::string_view tag = sql.substr(pos, end - pos + 1);
    std::size_t close = sql.find(tag, end + 1);
    return close == std::string_view::npos ? sql.size() : close + tag.size();
}

}  // namespace

std::vector<SqlParameterRef> findSqlParameters(std::string_view sql) {
    std::vector<SqlParameterRef> refs;
    std::size_t pos = 0;
    // Each branch leaves pos past what it consumed; quotes, brackets, line comments and block
    // comments are skipped whole, so a ":x" inside them is never reported. Example: "WHERE id =
    // :Id AND x::int" yields one ref, name "Id", offset 11, length 3.
    while (pos < sql.size()) {
        char c = sql[pos];
        if (c == '\'' || c == '"' || c == '`') {
            pos = skipQuoted(sql, pos, c);
        } else if (c == '[') {
            pos = skipQuoted(sql, pos, ']');
        } else if (c == '-' && pos + 1 < sql.size() && sql[pos + 1] == '-') {
            std::size_t end = sql.find('\n', pos);
            pos = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (c == '/' && pos + 1 < sql.size() && sql[pos + 1] == '*') {
            std::size_t end = sql.find("*/", pos + 2);
            pos = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (c == '$') {
            std::size_t end = skipDollarQuoted(sql, pos);
            // When no dollar string starts here, only the "$" itself is consumed.
            pos = end == pos ? pos + 1 : end;
        } else if (c == ':') {
            if (pos + 1 < sql.size() && (sql[pos + 1] == ':' || sql[pos + 1] == '=')) {
                pos += 2;  // a cast or an assignment
                continue;
            }
            std::size_t end = pos + 1;
            // A ":" not followed by a name start, as in ":1" or ": x", is passed over without a
            // ref.
            if (end < sql.size() && isNameStart(static_cast<unsigned char>(sql[end]))) {
                while (end < sql.size() && isNameChar(static_cast<unsigned char>(sql[end]))) ++end;
                refs.push_back({std::string(sql.substr(pos + 1, end - pos - 1)), pos, end - pos});
            }
            pos = end;
        } else {
            ++pos;
        }
    }
    return refs;
}

// Linear, case-insensitive search; names.size() is the not-found value that callers compare
// against.
std::size_t sqlParameterIndex(const std::vector<std::string>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (equalsIgnoreCase(names[i], name)) return i;
    }
    return names.size();
}

std::vector<std::string> sqlParameterNames(std::string_view sql) {
    std::vector<std::string> names;
    // Keeps the first spelling: ":Id ... :ID" gives ["Id"]. The name is moved out only after the
    // lookup, and the vector of refs lives for the whole loop.
    for (SqlParameterRef& ref : findSqlParameters(sql)) {
        if (sqlParameterIndex(names, ref.name) == names.size())
            names.push_back(std::move(ref.name));
    }
    return names;
}

}  // namespace quarnel
