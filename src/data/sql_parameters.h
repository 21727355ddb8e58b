// ADO-style named parameters in SQL text: ":name" outside quotes, quoted
// identifiers and comments. "::" (a PostgreSQL cast) is not a parameter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

struct SqlParameterRef {
    std::string name;
    std::size_t offset = 0;  // of the ":"
    std::size_t length = 0;  // ":" and name
};

// Every occurrence, in text order.
std::vector<SqlParameterRef> findSqlParameters(std::string_view sql);
// The distinct names (first spelling, case-insensitive), in order of first occurrence.
std::vector<std::string> sqlParameterNames(std::string_view sql);
// The index of the name among names (case-insensitive); names.size() when missing.
std::size_t sqlParameterIndex(const std::vector<std::string>& names, std::string_view name);

// The text with each occurrence replaced by placeholder(index of its name in
// names), e.g. "?1" for SQLite or "?" for positional drivers.
template <typename Placeholder>
std::string replaceSqlParameters(std::string_view sql, const std::vector<SqlParameterRef>& refs,
                                 const std::vector<std::string>& names, Placeholder placeholder) {
    std::string out;
    out.reserve(sql.size() + refs.size() * 4);
    std::size_t pos = 0;
    for (const SqlParameterRef& ref : refs) {
        out.append(sql.substr(pos, ref.offset - pos));
        out += placeholder(sqlParameterIndex(names, ref.name));
        pos = ref.offset + ref.length;
    }
    out.append(sql.substr(pos));
    return out;
}

}  // namespace quarnel
