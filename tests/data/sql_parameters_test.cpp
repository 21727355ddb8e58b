// ":name" parameters: found outside quotes and comments only, listed once per
// name, and replaced by placeholders without touching the rest of the text.
#include <gtest/gtest.h>

#include "data/sql_parameters.h"

namespace quarnel {
namespace {

// One SQL text paired with the parameter names expected from it, in order.
struct NamesCase {
    const char* sql;
    std::vector<std::string> names;
};

TEST(SqlParametersTest, FindsNamesOutsideQuotesAndComments) {
    // Names match without regard to case and keep their first spelling. "::", ":=", a lone ":" and
    // ":1" are not parameters. Dollar-quoted text counts as quoted, and an unterminated quote or
    // comment hides the rest of the text.
    const NamesCase cases[] = {
        {"select * from t where a = :a and b = :B", {"a", "B"}},
        {"select * from t where a = :Cliente or b = :cliente", {"Cliente"}},
        {"select ':no', \":no\", `:no`, [:no] from t where x = :yes", {"yes"}},
        {"select 'it''s :no' from t where x = :yes", {"yes"}},
        {"select 1 -- :no\n, :yes /* :no\n :no */ from t", {"yes"}},
        {"select x::int, y := 1 from t where z = :p", {"p"}},
        {"select $$ :no $$, $tag$ :no $tag$, :yes", {"yes"}},
        {"select '10:30', :città, :_x1 from t", {"città", "_x1"}},
        {"select : from t where a = :1", {}},
        {"select ':unterminated", {}},
        {"/* unterminated :no", {}},
    };
    for (const NamesCase& c : cases) EXPECT_EQ(sqlParameterNames(c.sql), c.names) << c.sql;
}

// References list every occurrence, 3 here, while names list each name once; the replacer gets the
// index of the name.
TEST(SqlParametersTest, ReplacesEachOccurrence) {
    std::string sql = "select ':a' from t where a = :a and b = :b or a2 = :A -- :a";
    auto refs = findSqlParameters(sql);
    std::vector<std::string> names = sqlParameterNames(sql);
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0].offset, sql.find(":a and"));
    std::string numbered = replaceSqlParameters(
        sql, refs, names, [](std::size_t i) { return "?" + std::to_string(i + 1); });
    // :A and :a share name index 0, so both become ?1, and the quoted and commented :a stay as
    // they are.
    EXPECT_EQ(numbered, "select ':a' from t where a = ?1 and b = ?2 or a2 = ?1 -- :a");
}

}  // namespace
}  // namespace quarnel
