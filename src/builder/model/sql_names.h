// Table, alias, field and label names as composed SQL writes them. A plain
// name is written lower-cased and bare, as it always was; any other name (a
// text file such as listino.csv, a sheet such as ordini-2024$, a name with a
// space or a reserved word) is enclosed in the quotes of the database's SQL
// and keeps its letters as they are.
#pragma once

#include <string>
#include <string_view>

namespace quarnel {

struct SqlNameQuoting {
    char open = '"';
    char close = '"';
    // The database reads a bare name lower-cased (PostgreSQL), so a name with
    // capitals has to be quoted to be found.
    bool bareNamesFoldToLower = false;

    static SqlNameQuoting doubleQuotes() { return {}; }
    static SqlNameQuoting backQuotes() { return {'`', '`', false}; }
    static SqlNameQuoting brackets() { return {'[', ']', false}; }
    static SqlNameQuoting postgreSql() { return {'"', '"', true}; }
};

// True when the name can stand bare: a letter or "_" first, then letters,
// digits, "_" or "$", and no reserved word.
bool isPlainSqlName(std::string_view name, const SqlNameQuoting& quoting);

// A table, alias or field name: lower-cased when plain, else quoted as it is.
// "*" stays as it is.
std::string sqlName(std::string_view name, const SqlNameQuoting& quoting);

// A column label: as typed when plain or already quoted by the user, else quoted.
std::string sqlLabel(std::string_view label, const SqlNameQuoting& quoting);

}  // namespace quarnel
