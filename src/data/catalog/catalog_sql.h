// Texts of the change statements the row sets issue, for every backend. The
// table and field names are checked against the fixed schema and quoted.
#pragma once

#include <string>
#include <vector>

namespace quarnel {

// "insert into T (a, b) values (?, ?)"; with no fields, default values.
std::string insertSql(const std::string& table, const std::vector<std::string>& fields);
// "update T set a = ?, b = ? where id = ?"
std::string updateSql(const std::string& table, const std::vector<std::string>& fields);
// "delete from T where id = ?"
std::string deleteSql(const std::string& table);

}  // namespace quarnel
