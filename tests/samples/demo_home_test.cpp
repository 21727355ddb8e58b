// The demo home as quarnel-demo makes it: every saved query's design loads in
// the builder and composes exactly the stored SQL, every database (the sales
// database and one of each file kind) opens and exports, and both print
// models fill a document.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "builder/ado/vqb_engine_ado.h"
#include "builder/model/query_design.h"
#include "data/connection.h"
#include "data/iso_datetime.h"
#include "process_runner.h"

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;

// One saved query, in the column order that queries() selects: database name, connection string,
// query name, SQL and stored design text, which is empty for an undesigned query.
struct SavedQuery {
    std::string database;
    std::string connection;
    std::string name;
    std::string sql;
    std::string structure;
};

// Rows of a SQLite file as texts (nulls as ""), read with sqlite3 so the
// check does not go through the code that wrote them.
std::vector<std::vector<std::string>> sqliteRows(const fs::path& file, const char* sql) {
    // Failures are recorded with EXPECT rather than ASSERT so the handles are still finalized and
    // closed. A failed prepare leaves stmt null, which skips the loop and returns no rows.
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    std::vector<std::vector<std::string>> rows;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string>& row = rows.emplace_back();
        // Every column is fetched as text, so numbers come back in SQLite's own text form.
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = sqlite3_column_text(stmt, i);
            row.push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// The catalogue of saved queries and print models is the data.db file in the home folder.
std::vector<std::vector<std::string>> catalogueRows(const fs::path& home, const char* sql) {
    return sqliteRows(home / "data.db", sql);
}

// Collects builder warnings so a design load can be checked for raising none. Informational
// messages are dropped, and any save-file prompt is answered with no file.
class RecordingPrompter : public VqbPrompter {
public:
    void warn(const std::string& text) override { warnings.push_back(text); }
    void inform(const std::string&) override {}
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::vector<std::string> warnings;
};

// Reads in binary so that RTF and XLS bytes and CR LF pairs come back unchanged.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The demo home is made once for the whole suite, and every test reads it. SetUp stops each test
// if the program that made the home failed.
class DemoHome : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch = std::make_unique<ScratchDir>("quarnel-samples-");
        home = scratch->path() / "home";
        // The demo program runs in the scratch folder and creates the home folder named in its
        // argument. Its result stays in made for SetUp to check.
        made = runProgram({QUARNEL_DEMO, home.string()}, scratch->path());
    }
    static void TearDownTestSuite() { scratch.reset(); }
    void SetUp() override { ASSERT_EQ(made.status, 0) << made.err; }

    // Joins each manager row of the 'Demo' list with its queries. Ordering by manager id and then
    // query id keeps the order stable.
    static std::vector<SavedQuery> queries() {
        std::vector<SavedQuery> saved;
        for (auto& row :
             catalogueRows(home,
                           "select m.query_name, m.ado_conn, q.query_name, q.query, q.query_struct "
                           "from manager m join query q on q.id_manager = m.id "
                           "where m.query_list_name = 'Demo' order by m.id, q.id"))
            saved.push_back({row[0], row[1], row[2], row[3], row[4]});
        return saved;
    }
    // Runs the command-line program on the demo home with the Italian locale forced, ahead of the
    // arguments the test gives.
    static ProcessResult quarnel(std::vector<std::string> args) {
        args.insert(args.begin(), {QUARNEL_CLI, "--home", home.string(), "--locale", "it-IT"});
        return runProgram(args, scratch->path());
    }

    // Inline statics let the suite-level setup share these values with every test without separate
    // definitions.
    static inline std::unique_ptr<ScratchDir> scratch;
    static inline fs::path home;
    static inline ProcessResult made;
};

// Each saved query's SQL must return rows on its own connection. Where a design is stored, it must
// start with the "# Quarnel" header line, load without warnings, place at least one table, and
// compose the stored SQL byte for byte.
TEST_F(DemoHome, EveryDesignComposesTheStoredSqlAndRuns) {
    const std::vector<SavedQuery> saved = queries();
    std::set<std::string> databases, undesigned;
    for (const SavedQuery& query : saved) {
        SCOPED_TRACE(query.database + " / " + query.name);
        databases.insert(query.database);
        Connection connection(query.connection);
        connection.open();
        EXPECT_GT(connection.openQuery(query.sql)->recordCount(), 0);
        if (query.structure.empty()) {
            undesigned.insert(query.name);
            continue;
        }
        ASSERT_EQ(query.structure.rfind("# Quarnel\r\n", 0), 0u);
        TVQBEngineADO engine;
        engine.setConnection(&connection);
        RecordingPrompter prompter;
        QueryDesign design(engine, prompter);
        design.loadStructureText(query.structure, "temp/temp.qrn");
        EXPECT_EQ(prompter.warnings, std::vector<std::string>{});
        EXPECT_FALSE(design.area().tables().empty());
        EXPECT_EQ(design.sqlText(), query.sql);
    }
    // No saved query may lack a design.
    EXPECT_EQ(undesigned, std::set<std::string>{});
    EXPECT_EQ(databases,
              (std::set<std::string>{"Vendite (demo)", "Clienti (dBase)", "Ordini 2024 (Excel)",
                                     "Prodotti (Paradox)", "Listino (testo)", "Vendite (Access)"}));
    // Ten queries in all, spread over the six databases.
    EXPECT_EQ(saved.size(), 10u);
}

// A join, an outer join, a criterion and an aggregate with its label come
// out as the builder writes them.
TEST_F(DemoHome, DesignsUseTheBuildersJoinsAndAggregates) {
    // SQL is indexed by query name. A name missing from the catalogue maps to an empty text, which
    // fails its find check.
    std::map<std::string, std::string> sql;
    for (const SavedQuery& query : queries()) sql[query.name] = query.sql;
    EXPECT_NE(sql["Clienti per città"].find(" LEFT OUTER JOIN citta "), std::string::npos);
    EXPECT_NE(sql["Ordini del 2024"].find("o.data_ordine between '2024-01-01' and '2024-12-31'"),
              std::string::npos);
    EXPECT_NE(sql["Fatturato per prodotto"].find("SUM(r.importo) AS importo"), std::string::npos);
    // The double space and the CR LF are part of what the builder writes.
    EXPECT_NE(sql["Fatturato per prodotto"].find("ORDER BY  4 DESC\r\n"), std::string::npos);
    EXPECT_NE(sql["Ordini da consegnare"].find("o.consegnato=0"), std::string::npos);
}

// Every file database (and the sales database) goes through `quarnel export`;
// accented names survive each kind's encoding.
TEST_F(DemoHome, EveryDatabaseExports) {
    // One text is expected in each database's CSV export. Most are accented, so each file kind's
    // encoding is tested.
    const std::map<std::string, std::string> expected = {
        {"Vendite (demo)", "Forlì"},
        {"Clienti (dBase)", "Forlì"},
        {"Ordini 2024 (Excel)", "2024"},
        {"Prodotti (Paradox)", "Caffè in grani 1 kg"},
        {"Listino (testo)", "Caffè in grani 1 kg"},
        {"Vendite (Access)", "@esempio.it"},
    };
    std::set<std::string> exported;
    for (const SavedQuery& query : queries()) {
        const auto want = expected.find(query.database);
        // Only the first query of each database is exported, since insert reports false for a
        // database already seen.
        if (want == expected.end() || !exported.insert(query.database).second) continue;
        SCOPED_TRACE(query.database);
        // Files are numbered by how many databases have been exported so far, so each database
        // writes its own pair.
        const fs::path csv = scratch->path() / (std::to_string(exported.size()) + ".csv");
        const fs::path xls = scratch->path() / (std::to_string(exported.size()) + ".xls");
        for (const auto& [format, file] : {std::pair{"csv", csv}, std::pair{"xls", xls}}) {
            const ProcessResult run =
                quarnel({"export", "--format", format, "--out", file.string(), "--connection",
                         query.connection, "--sql", query.sql});
            ASSERT_EQ(run.status, 0) << run.err;
        }
        EXPECT_NE(readFile(csv).find(want->second), std::string::npos) << readFile(csv);
        EXPECT_EQ(readFile(xls).substr(0, 2), "\x09\x08");  // the worksheet's BOF record
    }
    EXPECT_EQ(exported.size(), expected.size());
}

// The Access file written by the demo's own writer holds every value of the
// sales database it was made from, with the column kinds of Access.
TEST_F(DemoHome, AccessDatabaseHoldsTheSalesValues) {
    // Opens the .mdb the demo wrote under dati/access and expects exactly two tables.
    Connection connection("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                          (home / "dati" / "access" / "vendite.mdb").string());
    connection.open();
    EXPECT_EQ(connection.tableNames(), (std::vector<std::string>{"Clienti", "Prodotti"}));
    struct Table {
        const char* access;
        const char* sales;
        std::vector<FieldKind> kinds;
    };
    // Each entry pairs a query on the .mdb with the matching query on the source SQLite file and
    // lists the field kinds the .mdb must report. printf('%.4f') writes money with four decimals,
    // matching how Currency fields are formatted below. Customers are limited to the first 60 by
    // id.
    const Table tables[] = {
        {"SELECT * FROM Clienti ORDER BY id",
         "select c.id, c.ragione_sociale, ci.nome, ci.provincia, c.indirizzo, c.email, "
         "c.cliente_dal, printf('%.4f', c.fido), c.attivo from clienti c "
         "left join citta ci on ci.id = c.citta_id order by c.id limit 60",
         {FieldKind::Integer, FieldKind::String, FieldKind::String, FieldKind::String,
          FieldKind::String, FieldKind::String, FieldKind::DateTime, FieldKind::Currency,
          FieldKind::Boolean}},
        {"SELECT * FROM Prodotti ORDER BY id",
         "select id, codice, descrizione, categoria, printf('%.4f', prezzo), disponibile "
         "from prodotti order by id",
         {FieldKind::Integer, FieldKind::String, FieldKind::String, FieldKind::String,
          FieldKind::Currency, FieldKind::Boolean}},
    };
    for (const Table& table : tables) {
        SCOPED_TRACE(table.access);
        const auto expected = sqliteRows(home / "vendite.db", table.sales);
        std::vector<std::vector<std::string>> read;
        auto result = connection.openQuery(table.access);
        ASSERT_EQ(static_cast<std::size_t>(result->fieldCount()), table.kinds.size());
        for (result->first(); !result->eof(); result->next()) {
            std::vector<std::string>& row = read.emplace_back();
            for (int i = 0; i < result->fieldCount(); ++i) {
                Field& field = result->field(i);
                EXPECT_EQ(field.kind(), table.kinds[static_cast<std::size_t>(i)]) << i;
                char number[32];
                // Each value becomes the text sqliteRows would give: null as "", a date-time as
                // its ISO date only, currency with four decimals, and a boolean as 1 or 0.
                if (field.isNull())
                    row.push_back("");
                else if (field.kind() == FieldKind::DateTime)
                    row.push_back(formatIsoDateTime(field.asDateTime(), FieldKind::Date));
                else if (field.kind() == FieldKind::Currency)
                    row.push_back(
                        (std::snprintf(number, sizeof number, "%.4f", field.asFloat()), number));
                else if (field.kind() == FieldKind::Boolean)
                    row.push_back(field.asBoolean() ? "1" : "0");
                else
                    row.push_back(field.asString());
            }
        }
        // The whole table must match row for row, and at least 30 rows are needed for the
        // comparison to mean something.
        EXPECT_EQ(read, expected);
        EXPECT_GE(read.size(), 30u);
    }
    // The data holds what the comparison means to cover: null e-mails,
    // accented texts, both yes/no values.
    EXPECT_EQ(sqliteRows(home / "vendite.db",
                         "select (select count(*) from (select * from clienti order by id "
                         "limit 60) where email is null) > 0, (select count(*) from prodotti "
                         "where descrizione like '%è%') > 0, (select count(distinct "
                         "disponibile) from prodotti)"),
              (std::vector<std::vector<std::string>>{{"1", "1", "2"}}));
}

// Each print model is printed for its query on the sales database. The document must land in the
// home's temp folder, hold the expected texts, and contain no "\\" left by an unfilled tag.
TEST_F(DemoHome, BothPrintModelsFill) {
    const auto models =
        catalogueRows(home,
                      "select q.query_name, p.model_name, p.model_filename from printmodel p "
                      "join query q on q.id = p.id_query order by p.id");
    ASSERT_EQ(models.size(), 2u);
    // The product name carries è as an RTF hex escape, as fill writes it.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"Elenco clienti", {"Elenco clienti", "Totale fido: ", "(non attivo)"}},
        {"Catalogo con foto", {"Catalogo prodotti", "Caff\\'E8 in grani 1 kg", "{\\pict"}},
    };
    for (const auto& model : models) {
        const std::string &query = model[0], &name = model[1], &file = model[2];
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(file));
        const ProcessResult run =
            quarnel({"print", "Demo", "Vendite (demo)", query, "--model", name});
        ASSERT_EQ(run.status, 0) << run.err;
        // The print command's last output line is the path of the written document.
        const fs::path document = lastLine(run.out);
        EXPECT_EQ(document.parent_path(), home / "temp");
        const std::string text = readFile(document);
        for (const std::string& piece : expected.at(name))
            EXPECT_NE(text.find(piece), std::string::npos) << piece;
        EXPECT_EQ(text.find("\\\\"), std::string::npos) << "a tag left unfilled";
        if (name == "Catalogo con foto") {
            std::size_t pictures = 0;
            // Starting the next search one character past each match keeps the same "{\pict" from
            // being counted twice.
            for (std::size_t at = 0; (at = text.find("{\\pict", at)) != std::string::npos; ++at)
                ++pictures;
            EXPECT_EQ(pictures, 30u);  // every product has its photo
        }
    }
}

}  // namespace
}  // namespace quarnel::test
