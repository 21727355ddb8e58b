// ADO / OLE DB connection strings as users write them: ";"-separated
// key=value pairs, keys case-insensitive, values optionally quoted with " or '
// (a doubled quote inside) or, for ODBC, in {braces}.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

class ConnectionString {
public:
    struct Pair {
        std::string key;    // as written, spaces around it trimmed
        std::string value;  // unquoted: quotes, doubled quotes and braces resolved
    };

    ConnectionString() = default;
    // Never throws: malformed pieces are kept as well as they can be read.
    static ConnectionString parse(std::string_view text);

    const std::vector<Pair>& pairs() const { return pairs_; }
    bool empty() const { return pairs_.empty(); }
    bool contains(std::string_view key) const;
    // The value of a key (the last one when a key is repeated); fallback when missing.
    std::string value(std::string_view key, std::string_view fallback = {}) const;
    // The value of the first of several synonymous keys that is present.
    std::string valueOf(std::initializer_list<std::string_view> keys,
                        std::string_view fallback = {}) const;
    // Replaces the value of an existing key (keeping its place) or appends the pair.
    void set(std::string_view key, std::string value);
    void remove(std::string_view key);

    // The string again, values quoted where they need it.
    std::string toString() const;
    // The same with every password value written as "***": the only form that
    // may reach a log, an error text or a window title.
    std::string masked() const;

    // Password, PWD, "Jet OLEDB:Database Password", ...
    static bool isSecretKey(std::string_view key);

private:
    std::string compose(bool maskSecrets) const;
    std::vector<Pair> pairs_;
};

// Quotes a value for a connection string when it needs it (";", quotes, spaces at the ends).
std::string quoteConnectionValue(std::string_view value);
// Case-insensitive (ASCII) comparison of keys and provider names.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool endsWithIgnoreCase(std::string_view text, std::string_view suffix);

}  // namespace quarnel
