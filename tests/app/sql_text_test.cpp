// The SQL editor's logic without windows: the scanner that colours the text,
// what Ctrl+Enter runs, the completion words from a real schema, the tables
// of a hand-typed query, the run history, and totals shown in the form of
// the column they add up.
#include "workbench/sql_text.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cstring>
#include <fstream>

#include "data/connection.h"
#include "workbench/result_table_model.h"
#include "workbench/run_history.h"
#include "workbench/shared_connection.h"
#include "workbench/total_formats.h"
#include "workbench_fixture.h"

namespace quarnel {
namespace {

// The scan written as "kind:text" pieces.
std::string pieces(const QString& text, int state = kSqlPlain, int* endState = nullptr) {
    const SqlScan scan = scanSql(text, state);
    if (endState) *endState = scan.endState;
    std::string out;
    for (const SqlToken& token : scan.tokens) {
        const char* kind = "";
        switch (token.kind) {
            case SqlTokenKind::Keyword:
                kind = "K";
                break;
            case SqlTokenKind::String:
                kind = "S";
                break;
            case SqlTokenKind::Comment:
                kind = "C";
                break;
            case SqlTokenKind::Number:
                kind = "N";
                break;
            case SqlTokenKind::Identifier:
                kind = "I";
                break;
            case SqlTokenKind::Punctuation:
                kind = "P";
                break;
        }
        out += std::string(out.empty() ? "" : " ") + kind + ":" +
               text.mid(token.start, token.length).toStdString();
    }
    return out;
}

TEST(SqlScanTest, ColoursKeywordsStringsCommentsAndNumbers) {
    struct Case {
        const char* text;
        int state;
        const char* expected;
        int endState;
    };
    const Case cases[] = {
        {"select nome, 1.5e3 from t1 -- from x", kSqlPlain,
         "K:select I:nome P:, N:1.5e3 K:from I:t1 C:-- from x", kSqlPlain},
        {"where a = 'it''s -- no' and b=.5", kSqlPlain,
         "K:where I:a P:= S:'it''s -- no' K:and I:b P:= N:.5", kSqlPlain},
        // Quoted names are names, whatever they hold; "1abc" is a name.
        {"\"select\" [from] `x y` 1abc", kSqlPlain, "I:\"select\" I:[from] I:`x y` I:1abc",
         kSqlPlain},
        // What a line leaves open carries to the next one.
        {"a /* open", kSqlPlain, "I:a C:/* open", kSqlInComment},
        {"still */ select", kSqlInComment, "C:still */ K:select", kSqlPlain},
        {"no end here", kSqlInComment, "C:no end here", kSqlInComment},
        {"x = 'open", kSqlPlain, "I:x P:= S:'open", kSqlInString},
        {"it''s' , 2", kSqlInString, "S:it''s' P:, N:2", kSqlPlain},
        {"", kSqlInString, "", kSqlInString},
    };
    for (const Case& c : cases) {
        int end = -1;
        EXPECT_EQ(pieces(QString::fromUtf8(c.text), c.state, &end), c.expected) << c.text;
        EXPECT_EQ(end, c.endState) << c.text;
    }
    EXPECT_TRUE(isSqlKeyword(u"Group"));
    EXPECT_FALSE(isSqlKeyword(u"clienti"));

    // Nothing is completed inside comments and strings.
    const struct {
        const char* line;
        int state;
        bool inside;
    } places[] = {
        {"select cli", kSqlPlain, false},
        {"where a = 'cli", kSqlPlain, true},
        {"where a = 'x' and cli", kSqlPlain, false},
        {"a -- cli", kSqlPlain, true},
        {"a /* cli", kSqlPlain, true},
        {"a /* x */ cli", kSqlPlain, false},
        {"still cli", kSqlInComment, true},
        {"done */ cli", kSqlInComment, false},
    };
    for (const auto& place : places)
        EXPECT_EQ(insideCommentOrString(QString::fromUtf8(place.line), place.state,
                                        static_cast<int>(std::strlen(place.line))),
                  place.inside)
            << place.line;
}

TEST(SqlScanTest, CtrlEnterRunsTheSelectionOrTheWholeText) {
    EXPECT_EQ(statementToRun("select 1;\n", ""), "select 1");
    EXPECT_EQ(statementToRun("select 1;\nselect 2", "  "), "select 1;\nselect 2");
    // A selection in the editor separates its lines with U+2029.
    EXPECT_EQ(statementToRun("select 1;\nselect a\nfrom t;",
                             QString("select a") + QChar::ParagraphSeparator + "from t;"),
              "select a\nfrom t");
    EXPECT_EQ(statementToRun("  ;  ", ""), "");
}

TEST(SqlScanTest, CompletionOffersTablesColumnsAndQualifiedColumns) {
    EXPECT_EQ(completionPrefix(u"select cli", 10), "cli");
    EXPECT_EQ(completionPrefix(u"select clienti.no from", 17), "clienti.no");
    EXPECT_EQ(completionPrefix(u"a, ", 3), "");
    EXPECT_EQ(completionPrefix(u"abc", 99), "abc");

    test::TempHome home;
    Connection db(test::makeSalesDatabase(home.path() / "vendite.db"));
    EXPECT_TRUE(schemaCompletionWords(db).isEmpty());  // closed: nothing, no error
    db.open();
    const QStringList words = schemaCompletionWords(db);
    for (const char* word : {"clienti", "ordini", "nome", "clienti.nome", "ordini.totale"})
        EXPECT_TRUE(words.contains(word)) << word;
    EXPECT_EQ(words.count("id"), 1);  // a column of both tables once
    EXPECT_LT(words.indexOf("citta"), words.indexOf("clienti"));

    // A folder of files offers its tables without loading them for their columns.
    std::ofstream(home.path() / "prezzi.csv") << "articolo,prezzo\nvite,0.10\n";
    Connection folder("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + home.path().string() +
                      ";Extended Properties=\"text;HDR=YES\";FMT=Delimited;");
    folder.open();
    const QStringList fileWords = schemaCompletionWords(folder);
    EXPECT_TRUE(fileWords.contains("prezzi.csv")) << fileWords.join(' ').toStdString();
    EXPECT_FALSE(fileWords.contains("articolo"));
}

TEST(SqlScanTest, TablesOfAHandTypedQuery) {
    struct Case {
        const char* sql;
        std::vector<std::string> tables;
    };
    const Case cases[] = {
        {"select * from clienti", {"clienti"}},
        {"SELECT c.nome FROM clienti c, ordini AS o WHERE c.id = o.id_cliente",
         {"clienti", "ordini"}},
        {"select * from clienti c inner join ordini o on c.id = o.id_cliente left join "
         "\"Righe ordine\" r on 1=1",
         {"clienti", "ordini", "Righe ordine"}},
        {"select * from vendite.public.ordini, [Listino prezzi]",
         {"vendite.public.ordini", "Listino prezzi"}},
        // Subqueries give their own tables; comments and strings give none.
        {"select * from (select id from ordini) x join clienti on 1=1 -- from commenti\n"
         "where nome = 'from stringhe'",
         {"ordini", "clienti"}},
        {"select 1", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tablesOfSql(c.sql), c.tables) << c.sql;
}

TEST(RunHistoryTest, KeepsEachStatementOnceNewestFirst) {
    RunHistory history;
    history.add("select 1");
    history.add("  select 2\n");
    history.add("");
    history.add("select 1");
    EXPECT_EQ(history.statements(), QStringList({"select 1", "select 2"}));
    for (int i = 0; i < RunHistory::kLimit + 5; ++i) history.add(QString("select %1").arg(i + 10));
    EXPECT_EQ(history.statements().size(), RunHistory::kLimit);
    EXPECT_EQ(history.statements().front(), QString("select %1").arg(RunHistory::kLimit + 14));

    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(runSummary(0.254, 3, true), "Righe lette: 3 (totale 3) · eseguita in 0,25 s");
    EXPECT_EQ(runSummary(12.34, 2048, false),
              "Righe lette: 2048 (altre da leggere) · eseguita in 12,3 s");
    QLocale::setDefault(QLocale::c());
}

// SUM over a currency column of SQLite comes back as a float with binary
// noise; shown, it keeps the column's money form and decimals.
TEST(TotalFormatsTest, TotalsShowWithTheDecimalsOfTheColumnTheyAddUp) {
    test::TempHome home;
    const std::string cs = "Provider=SQLite;Data Source=" + (home.path() / "t.db").string();
    std::ofstream(home.path() / "t.db").flush();  // an empty file is an empty database
    {
        Connection db(cs);
        db.open();
        db.execute(
            "CREATE TABLE righe (id INTEGER PRIMARY KEY, gruppo TEXT, importo CURRENCY, "
            "prezzo DECIMAL(10,3), quantita INTEGER, peso REAL);"
            "INSERT INTO righe (gruppo, importo, prezzo, quantita, peso) VALUES "
            "('a', 6294.9, 0.1, 2, 1.25), ('a', 0.1, 0.2, 3, 2.5), ('b', 0.7, 1, 1, 1)");
    }
    const RunResult run =
        executeRun({cs,
                    "select gruppo, sum(importo) as totale, avg(prezzo), sum(quantita), sum(peso), "
                    "sum(importo * quantita) from righe /* totali */ where id > 0 group by gruppo "
                    "order by gruppo",
                    {}});
    ASSERT_EQ(run.totals.size(), 2u);
    EXPECT_EQ(run.totals[0].column, 1);
    EXPECT_TRUE(run.totals[0].currency);
    EXPECT_EQ(run.totals[1].column, 2);
    EXPECT_EQ(run.totals[1].decimals, 3);
    EXPECT_FALSE(run.totals[1].currency);
    EXPECT_EQ(run.request.sql.substr(0, 14), "select gruppo,");

    SharedConnection data(FormatSettings::italian());
    data.adopt(executeRun({cs, run.request.sql, {}}));
    ResultTableModel model;
    model.setDataset(data.query());
    model.setTotalFormats(data.totals());
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), "6.295,00 €");
    EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), "0,150");
    // Integers, floats and expressions keep the database's own form.
    EXPECT_EQ(model.data(model.index(0, 3), Qt::DisplayRole).toString(), "5");
    EXPECT_EQ(model.data(model.index(0, 4), Qt::DisplayRole).toString(), "3,75");

    // The builder's test run goes through the shared connection's own query.
    data.ConnectDB(cs);
    data.openQuery("select sum(importo) from righe", {});
    ASSERT_EQ(data.totals().size(), 1u);
    EXPECT_EQ(data.lastSql(), "select sum(importo) from righe");
    // Statements the scan cannot follow show as before, without an error.
    data.openQuery("with x as (select importo from righe) select sum(importo) from x", {});
    EXPECT_TRUE(data.totals().empty());
}

}  // namespace
}  // namespace quarnel
