// The Jet 4 writer's files as the program reads them (through libmdb): every
// column kind with nulls, accents and limits, tables over several pages, an
// empty table; and the values and tables the format cannot hold.
#include <gtest/gtest.h>

#include <cmath>

#include "access/jet_database.h"
#include "filedata_fixture.h"

namespace quarnel {
namespace {

using demo::JetColumn;
using demo::JetTable;
using demo::JetType;
using demo::JetValue;
using Row = std::vector<JetValue>;

// A day count held as a real number, the same form the DateTime cells below use; it is passed as
// writeJetDatabase's third argument, so every file these tests write carries the same value.
constexpr double kCreated = 45454.0;  // 2024-06-11

// Three rows over every column kind. The first has accented text, a CR LF memo and three
// characters in a Text 3 column, so the limit counts characters, not UTF-8 bytes. The second is
// all nulls except the key and a false Boolean. The third sits at the limits: the smallest
// LongInteger, a text exactly 20 long, 32767, and whole numbers given to Currency and Double
// columns, which the writer accepts.
JetTable everyKind() {
    return {"Prova",
            {{"Id", JetType::LongInteger},
             {"Nome", JetType::Text, 20},
             {"Piccolo", JetType::Integer},
             {"Prezzo", JetType::Currency},
             {"Peso", JetType::Double},
             {"Dal", JetType::DateTime},
             {"Attivo", JetType::Boolean},
             {"Note", JetType::Memo},
             {"Città", JetType::Text, 3}},
            {Row{std::int64_t{1}, std::string("Caffè à Forlì"), std::int64_t{-32768}, 1234.5678,
                 -0.125, 45454.75, true, std::string("Perché no?\r\nSì."), std::string("Ùè€")},
             Row{std::int64_t{2147483647}, {}, {}, {}, {}, {}, false, {}, {}},
             Row{std::int64_t{-2147483647 - 1}, std::string("12345678901234567890"),
                 std::int64_t{32767}, std::int64_t{-7}, std::int64_t{3}, -1.5, true,
                 std::string(1500, 'x'), std::string("a")}}};
}

class JetDatabaseTest : public FileDataTest {
protected:
    // Writes the tables to prova.mdb in the fixture's directory and returns a Jet OLE DB
    // connection string naming that file, which is what Connection opens.
    std::string write(const std::vector<JetTable>& tables) {
        const std::filesystem::path file = dir_ / "prova.mdb";
        demo::writeJetDatabase(file, tables, kCreated);
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string();
    }
};

TEST_F(JetDatabaseTest, EveryColumnKindReadsBackWithNullsAndLimits) {
    Connection connection(write({everyKind()}));
    connection.open();
    EXPECT_EQ(connection.tableNames(), std::vector<std::string>{"Prova"});
    // Ordering on Piccolo puts the null row first, then -32768, then 32767. The fraction of a
    // DateTime value is the time of day: 45454.75 reads back at 18:00 because 0.75 × 24 = 18, and
    // -1.5 reads back at 12:00.
    EXPECT_EQ(rows(connection, "SELECT * FROM Prova ORDER BY Piccolo"),
              (std::vector<std::string>{
                  "2147483647|NULL|NULL|NULL|NULL|NULL|False|NULL|NULL",
                  "1|Caffè à Forlì|-32768|1234.5678|-0.125|2024-06-11 18:00:00|True|"
                  "Perché no?\r\nSì.|Ùè€",
                  "-2147483648|12345678901234567890|32767|-7|3|1899-12-29 12:00:00|True|" +
                      std::string(1500, 'x') + "|a"}));
    auto result = connection.openQuery("SELECT * FROM Prova");
    // The kind each of the nine columns must report, in declaration order: LongInteger reads as
    // Integer, Text as String and Double as Float.
    const std::vector<FieldKind> kinds = {
        FieldKind::Integer,  FieldKind::String, FieldKind::Integer,
        FieldKind::Currency, FieldKind::Float,  FieldKind::DateTime,
        FieldKind::Boolean,  FieldKind::Memo,   FieldKind::String};
    for (int i = 0; i < result->fieldCount(); ++i)
        EXPECT_EQ(result->field(i).kind(), kinds[static_cast<std::size_t>(i)]) << i;
}

// Rows fill page after page; a table of fixed columns only and an empty
// table sit beside it.
TEST_F(JetDatabaseTest, TablesOverManyPagesBesideFixedOnlyAndEmptyTables) {
    // 3000 rows with texts of up to 200 characters cannot fit on one data page, so reading them
    // back exercises the table's chain of pages.
    JetTable many{"Righe", {{"N", JetType::LongInteger}, {"Testo", JetType::Text, 200}}, {}};
    for (std::int64_t n = 0; n < 3000; ++n)
        many.rows.push_back({n, std::string(static_cast<std::size_t>(n % 200), 'e') + "é"});
    JetTable fixed{"Numeri", {{"A", JetType::Double}, {"B", JetType::Boolean}}, {}};
    for (int n = 0; n < 400; ++n) fixed.rows.push_back({n / 4.0, n % 3 == 0});
    JetTable empty{"Vuota", {{"X", JetType::Text, 5}}, {}};
    Connection connection(write({many, fixed, empty}));
    connection.open();
    // The names come back in name order, not in the order the tables were written.
    EXPECT_EQ(connection.tableNames(), (std::vector<std::string>{"Numeri", "Righe", "Vuota"}));
    // N runs from 0 to 2999, so SUM(N) = 2999 × 3000 / 2 = 4498500. Each text has n % 200 'e's
    // plus one é, so 15 full cycles give 15 × 19900 + 3000 = 301500 characters, and the longest is
    // 199 + 1 = 200, with é counted as one character.
    EXPECT_EQ(rows(connection,
                   "SELECT COUNT(*), SUM(N), SUM(LENGTH(Testo)), MAX(LENGTH(Testo)) FROM Righe"),
              std::vector<std::string>{"3000|4498500|301500|200"});
    EXPECT_EQ(rows(connection, "SELECT Testo FROM Righe WHERE N = 2999"),
              std::vector<std::string>{std::string(199, 'e') + "é"});
    // SUM(A) = (0 + … + 399) / 4 = 79800 / 4 = 19950; B is true for n = 0, 3, …, 399, which is 134
    // rows.
    EXPECT_EQ(rows(connection, "SELECT COUNT(*), SUM(A), SUM(B) FROM Numeri"),
              std::vector<std::string>{"400|19950|134"});
    EXPECT_EQ(rows(connection, "SELECT COUNT(*) FROM Vuota"), std::vector<std::string>{"0"});
}

TEST_F(JetDatabaseTest, WhatTheFormatCannotHoldIsRefusedAndNoFileIsLeft) {
    struct Case {
        const char* what;
        JetTable table;
    };
    const JetColumn text{"T", JetType::Text, 3};
    const JetColumn whole{"I", JetType::Integer};
    const JetColumn memo{"M", JetType::Memo};
    // Each 1900-character memo fits on a page by itself, but 600 of them need more pages than the
    // table's usage map can point to.
    JetTable tooManyPages{"Grande", {memo}, {}};
    for (int n = 0; n < 600; ++n) tooManyPages.rows.push_back({std::string(1900, 'm')});
    // Whole numbers are accepted in real columns, as everyKind shows, but 2.5 in an Integer column
    // is refused. 32768 is one past the Integer maximum. A 2100-character memo is refused while
    // the 1500-character one in everyKind is accepted.
    const std::vector<Case> cases = {
        {"text longer than its column", {"T", {text}, {Row{std::string("abcd")}}}},
        {"a text length over 255", {"T", {{"T", JetType::Text, 256}}, {}}},
        {"a number in a text column", {"T", {text}, {Row{std::int64_t{1}}}}},
        {"an integer out of range", {"T", {whole}, {Row{std::int64_t{32768}}}}},
        {"a real number in a whole column", {"T", {whole}, {Row{2.5}}}},
        {"an infinite double", {"T", {{"D", JetType::Double}}, {Row{HUGE_VAL}}}},
        {"a memo bigger than a page", {"T", {memo}, {Row{std::string(2100, 'm')}}}},
        {"a row with too few values", {"T", {text, whole}, {Row{std::string("a")}}}},
        {"no columns", {"T", {}, {}}},
        {"an empty table name", {"", {text}, {}}},
        {"an empty column name", {"T", {{"", JetType::Double}}, {}}},
        {"more pages than a usage map reaches", tooManyPages},
    };
    // Every case must throw and leave neither the final file nor its .part companion, so a failed
    // write removes whatever it had started.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(write({c.table}), std::runtime_error);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "prova.mdb"));
        EXPECT_FALSE(std::filesystem::exists(dir_ / "prova.mdb.part"));
    }
}

}  // namespace
}  // namespace quarnel
