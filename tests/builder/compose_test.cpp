// Composing SQL from designs: the worked example and the edge cases of the
// clause rules, each a small design built through the model's operations.
#include <gtest/gtest.h>

#include "builder/model/sql_names.h"
#include "builder/model/structure_file.h"
#include "builder_fixture.h"

namespace quarnel {
namespace {

// The design comes from BuilderFixture, with the sample tables in memory and the table list
// loaded. The helpers below place tables and check fields through the model's own operations.
class Compose : public ::testing::Test, public BuilderFixture {
protected:
    TVQBTable* table(const std::string& name, int x = 0, int y = 0) {
        TVQBTable* t = design.PlaceTable(name, x, y);
        // A table that fails to place is reported without stopping the test, and nullptr is
        // returned.
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    static int item(const TVQBTable* t, const std::string& field) {
        return indexOfText(t->Items, field);
    }
    // Checks a field (a new grid column) and makes that column the current one.
    int check(TVQBTable* t, const std::string& field) {
        design.setFieldChecked(t, item(t, field), true);
        const int column = design.grid().lastColumn();
        // Selecting the new column's field cell makes the grid's later calls act on it, such as
        // chooseSort, chooseFunction, setCurrentText and toggleShow.
        design.grid().cellMenu(column, RowField);
        return column;
    }
    std::string compose() {
        EXPECT_TRUE(design.ComposeQuery())
            << (prompter.warnings.empty() ? "" : prompter.warnings[0]);
        return design.sqlText();
    }
    // The worked example; returns the link so a variant can change it.
    TVQBLink* workedExample() {
        TVQBTable* clienti = table("Clienti", 10, 10);
        TVQBTable* ordini = table("Ordini", 200, 10);
        TVQBLink* link =
            design.linkFields(clienti, ordini, item(ordini, "id_cliente"), item(clienti, "id"));
        check(clienti, "nome");
        // Sort choice 2 gives an ascending ORDER BY and choice 3 gives DESC; function 6 gives SUM.
        design.grid().chooseSort(2);
        design.grid().toggleGroup();
        check(ordini, "importo");
        design.grid().chooseFunction(6);
        design.grid().setCurrentText(RowLabel, "Totale");
        check(clienti, "citta");
        // Hiding citta keeps it out of SELECT while its criterion still reaches WHERE.
        design.grid().toggleShow();
        design.grid().setCurrentText(RowWhere, "='Roma'");
        return link;
    }
};

// An inner link puts its condition first in WHERE, before the criteria. The engine keeps one SQL
// line per clause, five here.
TEST_F(Compose, WorkedExampleInnerJoin) {
    workedExample();
    EXPECT_EQ(compose(),
              "SELECT  c.nome, SUM(o.importo) AS Totale\r\n"
              "FROM  clienti c, ordini o\r\n"
              "WHERE  c.id=o.id_cliente AND c.citta='Roma'\r\n"
              "GROUP BY  c.nome\r\n"
              "ORDER BY  c.nome\r\n");
    EXPECT_EQ(engine.SelectTables, (StringList{"c", "o"}));
    EXPECT_EQ(engine.SqlLines.size(), 5u);
    EXPECT_EQ(design.sqlTextLines(), engine.SqlLines);
}

TEST_F(Compose, WorkedExampleLeftOuterJoin) {
    // Operator 0 is = and kind 1 is a left outer join, which moves the condition into an ON
    // clause.
    QueryDesign::setLinkOptions(*workedExample(), 0, 1);
    EXPECT_EQ(compose(),
              "SELECT  c.nome, SUM(o.importo) AS Totale\r\n"
              "FROM  clienti c LEFT OUTER JOIN ordini o ON c.id=o.id_cliente\r\n"
              "WHERE  c.citta='Roma'\r\n"
              "GROUP BY  c.nome\r\n"
              "ORDER BY  c.nome\r\n");
}

// FROM follows the stacking order, and bringToFront moves clienti to the end. Ordini is listed
// although none of its fields is checked.
TEST_F(Compose, FromOrderFollowsStackingAndBringToFront) {
    TVQBTable* clienti = table("Clienti");
    table("Ordini");
    check(clienti, "nome");
    EXPECT_EQ(compose(), "SELECT  c.nome\r\nFROM  clienti c, ordini o\r\n");
    design.bringToFront(clienti);
    EXPECT_EQ(compose(), "SELECT  c.nome\r\nFROM  ordini o, clienti c\r\n");
}

TEST_F(Compose, SelectItemsWithFunctionsLabelsAndStar) {
    TVQBTable* ordini = table("Ordini");
    // Item 0 of every table is "*", which writes o.*.
    design.setFieldChecked(ordini, 0, true);
    EXPECT_EQ(compose(), "SELECT  o.*\r\nFROM  ordini o\r\n");
    check(ordini, "importo");
    design.grid().chooseFunction(3);  // Count
    design.grid().setCurrentText(RowLabel, "N");
    EXPECT_EQ(compose(), "SELECT  o.*, COUNT(o.importo) AS N\r\nFROM  ordini o\r\n");
}

TEST_F(Compose, OrderByGridNumberForAggregatesAndDesc) {
    TVQBTable* ordini = table("Ordini");
    check(ordini, "id");
    // With id hidden, importo is grid column 3 but select item 2. The aggregate is sorted by its
    // grid number, 3.
    design.grid().toggleShow();  // hidden: grid numbers and select positions differ
    check(ordini, "id_cliente");
    design.grid().chooseSort(3);
    check(ordini, "importo");
    design.grid().chooseFunction(5);  // Min
    design.grid().chooseSort(3);
    // The group cell of column 2 must be current before setCell, and any text there turns grouping
    // on.
    design.grid().cellMenu(2, RowGroup);
    design.grid().setCell(2, RowGroup, "x");  // any text groups
    EXPECT_EQ(compose(),
              "SELECT  o.id_cliente, MIN(o.importo)\r\n"
              "FROM  ordini o\r\n"
              "GROUP BY  o.id_cliente\r\n"
              "ORDER BY  o.id_cliente DESC, 3 DESC\r\n");
}

TEST_F(Compose, JoinOperatorsAndKinds) {
    struct Case {
        int op, kind;
        const char* from;
        const char* where;
    } cases[] = {
        {1, 0, "FROM  clienti c, ordini o", "WHERE  c.id<o.id_cliente"},
        {2, 0, "FROM  clienti c, ordini o", "WHERE  c.id>o.id_cliente"},
        {3, 0, "FROM  clienti c, ordini o", "WHERE  c.id=<o.id_cliente"},
        {4, 0, "FROM  clienti c, ordini o", "WHERE  c.id=>o.id_cliente"},
        {5, 0, "FROM  clienti c, ordini o", "WHERE  c.id<>o.id_cliente"},
        {0, 2, "FROM  clienti c RIGHT OUTER JOIN ordini o ON c.id=o.id_cliente", nullptr},
        {3, 3, "FROM  clienti c FULL OUTER JOIN ordini o ON c.id=<o.id_cliente", nullptr},
    };
    TVQBTable* clienti = table("Clienti");
    TVQBTable* ordini = table("Ordini");
    // Items start with "*" at 0, so index 2 in Ordini is id_cliente and index 1 in Clienti is id.
    TVQBLink* link = design.linkFields(clienti, ordini, 2, 1);
    check(clienti, "nome");
    // Operators 1 to 5 give <, >, =<, => and <>. Kind 0 keeps the condition in WHERE, while kinds
    // 2 and 3 give right and full outer joins with an ON clause.
    for (const Case& c : cases) {
        QueryDesign::setLinkOptions(*link, c.op, c.kind);
        std::string expected = std::string("SELECT  c.nome\r\n") + c.from + "\r\n";
        if (c.where) expected += std::string(c.where) + "\r\n";
        EXPECT_EQ(compose(), expected) << c.op << "/" << c.kind;
    }
}

TEST_F(Compose, AliasesOffUsesLowerCasedTableNames) {
    // Without aliases, the lowercased table names qualify every column. The outer-linked pair is
    // written first, and inner-linked clienti follows after a comma.
    engine.UseTableAliases = false;
    TVQBTable* clienti = table("Clienti");
    TVQBTable* ordini = table("Ordini");
    TVQBTable* articoli = table("Articoli");
    design.linkFields(clienti, ordini, 2, 1);
    QueryDesign::setLinkOptions(*design.linkFields(ordini, articoli, 1, 1), 0, 1);
    check(clienti, "nome");
    EXPECT_EQ(compose(),
              "SELECT  clienti.nome\r\n"
              "FROM  ordini LEFT OUTER JOIN articoli ON ordini.id=articoli.codice, clienti\r\n"
              "WHERE  clienti.id=ordini.id_cliente\r\n");
}

TEST_F(Compose, TwoOuterLinksSharingATableThenTheRest) {
    TVQBTable* articoli = table("Articoli");
    TVQBTable* clienti = table("Clienti");
    TVQBTable* ordini = table("Ordini");
    // Each outer link is written as its own join, and its tables are repeated. Articoli, in no
    // link, comes last.
    QueryDesign::setLinkOptions(*design.linkFields(clienti, ordini, 2, 1), 0, 1);
    QueryDesign::setLinkOptions(*design.linkFields(ordini, clienti, 3, 1), 4, 2);
    check(articoli, "codice");
    // The FROM line passes 70 characters after the second join, so it is cut there and continues
    // with two spaces.
    EXPECT_EQ(compose(),
              "SELECT  a.codice\r\n"
              "FROM  clienti c LEFT OUTER JOIN ordini o ON c.id=o.id_cliente, "
              "ordini o RIGHT OUTER JOIN clienti c ON o.id=>c.citta, \r\n"
              "  articoli a\r\n");
}

TEST_F(Compose, CriteriaKeepCaseAndSpacingForShownAndHiddenColumns) {
    TVQBTable* clienti = table("Clienti");
    check(clienti, "nome");
    // Criteria are copied verbatim. The two trailing spaces plus the joining space give three
    // spaces before AND, and :Citta keeps its capital.
    design.grid().setCurrentText(RowWhere, " LIKE 'Ro%'  ");
    check(clienti, "citta");
    design.grid().toggleShow();
    design.grid().setCurrentText(RowWhere, "<>:Citta");
    EXPECT_EQ(
        compose(),
        "SELECT  c.nome\r\nFROM  clienti c\r\nWHERE  c.nome LIKE 'Ro%'   AND c.citta<>:Citta\r\n");
}

TEST_F(Compose, NothingToComposeKeepsTheText) {
    TVQBTable* clienti = table("Clienti");
    // An empty grid fails and warns.
    EXPECT_FALSE(design.ComposeQuery());  // empty grid
    ASSERT_EQ(prompter.warnings, (StringList{"Nessuna colonna selezionata."}));
    check(clienti, "nome");
    const std::string before = compose();
    design.grid().toggleShow();
    // After the only column is hidden, composing fails again: the text stays as it was and the
    // clause lists are emptied.
    EXPECT_FALSE(design.ComposeQuery());
    EXPECT_EQ(prompter.warnings.size(), 2u);
    EXPECT_EQ(design.sqlText(), before);
    EXPECT_TRUE(engine.SelectFields.empty());
    EXPECT_TRUE(engine.FromItems.empty());
}

TEST_F(Compose, NamesThatCannotStandBareAreQuotedAsTheyAre) {
    schema.addTable("Righe Ordine", {"id", "Prezzo unitario", "order"});
    schema.addTable("listino.csv", {"codice", "descrizione"});
    design.LoadTableList();
    TVQBTable* righe = table("Righe Ordine");
    TVQBTable* listino = table("listino.csv", 200);
    TVQBLink* link =
        design.linkFields(righe, listino, item(listino, "codice"), item(righe, "order"));
    QueryDesign::setLinkOptions(*link, 0, 1);
    check(righe, "Prezzo unitario");
    design.grid().setCurrentText(RowLabel, "Prezzo al pezzo");
    check(listino, "descrizione");
    design.grid().chooseSort(2);
    design.grid().setCurrentText(RowLabel, "Voce");
    // Names with a space or a dot, and the reserved word order, are double-quoted as written,
    // while plain names are lowercased. Aliases are the first letters, r and l.
    EXPECT_EQ(compose(),
              "SELECT  r.\"Prezzo unitario\" AS \"Prezzo al pezzo\", l.descrizione AS Voce\r\n"
              "FROM  \"Righe Ordine\" r LEFT OUTER JOIN \"listino.csv\" l ON "
              "r.\"order\"=l.codice\r\n"
              "ORDER BY  l.descrizione\r\n");

    engine.UseTableAliases = false;
    QueryDesign::setLinkOptions(*link, 0, 0);
    // Without aliases, the quoted table names qualify each column, and the inner link moves its
    // condition into WHERE.
    EXPECT_EQ(compose(),
              "SELECT  \"Righe Ordine\".\"Prezzo unitario\" AS \"Prezzo al pezzo\", "
              "\"listino.csv\".descrizione AS Voce\r\n"
              "FROM  \"Righe Ordine\", \"listino.csv\"\r\n"
              "WHERE  \"Righe Ordine\".\"order\"=\"listino.csv\".codice\r\n"
              "ORDER BY  \"listino.csv\".descrizione\r\n");
}

TEST(SqlNames, BareWhenPlainQuotedInTheDialectOtherwise) {
    const SqlNameQuoting dq = SqlNameQuoting::doubleQuotes();
    const SqlNameQuoting pg = SqlNameQuoting::postgreSql();
    const SqlNameQuoting my = SqlNameQuoting::backQuotes();
    const SqlNameQuoting ms = SqlNameQuoting::brackets();
    struct Case {
        const char* name;
        const SqlNameQuoting* quoting;
        const char* written;
    } cases[] = {
        {"Clienti", &dq, "clienti"},
        {"_tmp$1", &dq, "_tmp$1"},
        {"città", &dq, "città"},
        {"*", &dq, "*"},
        {"listino.csv", &dq, "\"listino.csv\""},
        {"ordini-2024$", &ms, "[ordini-2024$]"},
        {"Righe ordine", &my, "`Righe ordine`"},
        {"ORDER", &dq, "\"ORDER\""},
        {"2024", &dq, "\"2024\""},
        {"", &dq, "\"\""},
        {"a\"b", &dq, "\"a\"\"b\""},
        {"a]b", &ms, "[a]]b]"},
        {"Clienti", &pg, "\"Clienti\""},
        {"clienti", &pg, "clienti"},
    };
    for (const Case& c : cases) EXPECT_EQ(sqlName(c.name, *c.quoting), c.written) << c.name;

    struct LabelCase {
        const char* label;
        const char* written;
    } labels[] = {
        {"Totale", "Totale"},
        {"Totale vendite", "\"Totale vendite\""},
        {"\"Già quotata\"", "\"Già quotata\""},
        {"[Già quotata]", "[Già quotata]"},
        {"from", "\"from\""},
    };
    for (const LabelCase& c : labels) EXPECT_EQ(sqlLabel(c.label, pg), c.written) << c.label;
}

TEST(ComposeSql, LinesAreCutAfterTheItemPassingSeventyCharacters) {
    MemorySchema schema;
    MemoryEngine engine(schema);
    // The clause lists are filled directly, so ComposeSql runs without any design.
    for (int i = 0; i < 8; ++i) {
        engine.SelectFields.push_back("t.campo_numero_" + std::to_string(i));
        engine.SelectFunctions.push_back("");
        engine.SelectLabels.push_back("");
    }
    engine.WhereItems = {"a.x=1"};
    // "SELECT  " + 4 items of 16 characters with ", " = 80 > 70 after the 4th.
    EXPECT_EQ(engine.ComposeSql(),
              "SELECT  t.campo_numero_0, t.campo_numero_1, t.campo_numero_2, t.campo_numero_3, \r\n"
              "  t.campo_numero_4, t.campo_numero_5, t.campo_numero_6, t.campo_numero_7\r\n"
              "WHERE  a.x=1\r\n");
    // A line of exactly 70 characters (72 bytes) is not cut.
    const std::string long60 = "èè." + std::string(57, 'x');
    engine.SelectFields = {long60, "è"};
    engine.WhereItems.clear();
    EXPECT_EQ(engine.ComposeSql(), "SELECT  " + long60 + ", è\r\n");
    // With every list emptied, the result is an empty string and no lines.
    engine.clearClauseLists();
    EXPECT_EQ(engine.ComposeSql(), "");
    EXPECT_TRUE(engine.SqlLines.empty());
}

// Each alias is the name's first character in its own case. A later name whose first letter
// matches, ignoring case, gets the next free number: "A2x" becomes A2, "Alfa" A3 and "alfa2" a4.
// Non-ASCII letters are kept whole, and an empty name gets an empty alias.
TEST(BuildAliases, FirstLetterThenTheNextFreeNumber) {
    struct Case {
        StringList tables;
        StringList aliases;
    } cases[] = {
        {{"Anagrafica", "articoli", "Banche"}, {"A", "a2", "B"}},
        {{"Clienti", "categorie"}, {"C", "c2"}},
        {{"A", "A2x", "Alfa", "alfa2"}, {"A", "A2", "A3", "a4"}},
        {{"Città", "Übersicht", ""}, {"C", "Ü", ""}},
    };
    MemorySchema schema;
    MemoryEngine engine(schema);
    for (const Case& c : cases) {
        engine.TableNames = c.tables;
        engine.BuildAliases();
        EXPECT_EQ(engine.Aliases, c.aliases);
    }
}

}  // namespace
}  // namespace quarnel
