// Deciding when a name needs quotes, and quoting it.
#include "builder/model/sql_names.h"

#include <algorithm>
#include <iterator>

#include "builder/model/text_case.h"

namespace quarnel {

namespace {

// Words that no SQL dialect the builder talks to takes as a bare name in a
// select list or a FROM clause. Sorted, lower case.
constexpr std::string_view kReservedWords[] = {
    "all",        "alter",  "and",       "as",           "asc",          "between",
    "by",         "case",   "cast",      "check",        "collate",      "column",
    "constraint", "create", "cross",     "current_date", "current_time", "current_timestamp",
    "default",    "delete", "desc",      "distinct",     "drop",         "else",
    "end",        "escape", "except",    "exists",       "foreign",      "from",
    "full",       "grant",  "group",     "having",       "in",           "index",
    "inner",      "insert", "intersect", "into",         "is",           "join",
    "left",       "like",   "limit",     "natural",      "not",          "null",
    "on",         "or",     "order",     "outer",        "primary",      "references",
    "right",      "select", "set",       "table",        "then",         "union",
    "unique",     "update", "user",      "using",        "values",       "when",
    "where",      "with"};

bool isReservedWord(std::string_view name) {
    const std::string lower = sqlLower(name);
    return std::binary_search(std::begin(kReservedWords), std::end(kReservedWords),
                              std::string_view(lower));
}

bool isNameStart(unsigned char c) {
    // Bytes of non-ASCII letters (città) stand bare in every dialect we speak.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isNamePart(unsigned char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '$';
}

std::string quoted(std::string_view name, const SqlNameQuoting& quoting) {
    std::string out;
    out.reserve(name.size() + 2);
    out += quoting.open;
    for (char c : name) {
        out += c;
        if (c == quoting.close) out += c;
    }
    out += quoting.close;
    return out;
}

bool alreadyQuoted(std::string_view label) {
    if (label.size() < 2) return false;
    const char first = label.front();
    const char last = label.back();
    return (first == '"' && last == '"') || (first == '`' && last == '`') ||
           (first == '[' && last == ']') || (first == '\'' && last == '\'');
}

}  // namespace

bool isPlainSqlName(std::string_view name, const SqlNameQuoting& quoting) {
    if (name.empty() || !isNameStart(static_cast<unsigned char>(name.front()))) return false;
    for (char c : name) {
        if (!isNamePart(static_cast<unsigned char>(c))) return false;
        if (quoting.bareNamesFoldToLower && c >= 'A' && c <= 'Z') return false;
    }
    return !isReservedWord(name);
}

std::string sqlName(std::string_view name, const SqlNameQuoting& quoting) {
    if (name == "*" || isPlainSqlName(name, quoting)) return sqlLower(name);
    return quoted(name, quoting);
}

std::string sqlLabel(std::string_view label, const SqlNameQuoting& quoting) {
    // Capitals of a label are the user's choice of heading, not a reason to quote.
    SqlNameQuoting caseKept = quoting;
    caseKept.bareNamesFoldToLower = false;
    if (alreadyQuoted(label) || isPlainSqlName(label, caseKept)) return std::string(label);
    return quoted(label, quoting);
}

}  // namespace quarnel
