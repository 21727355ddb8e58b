// The query-structure file: its exact text, round trips through a real file,
// and loads of damaged files that must end in a usable design and a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "builder/model/structure_file.h"
#include "builder_fixture.h"
#include "test_files.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the temp directory, named from the random seed and the test
// name. It is made in SetUp and removed with its contents in TearDown.
class Structure : public ::testing::Test, public BuilderFixture {
protected:
    fs::path dir =
        fs::temp_directory_path() /
        ("quarnel-builder-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = dir / "temp.qrn";
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // The worked example with a few more cells, in a normal window.
    void buildDesign(QueryDesign& d) {
        TVQBTable* clienti = d.PlaceTable("Clienti", 24, 16);
        TVQBTable* ordini = d.PlaceTable("Ordini", 250, 30);
        // Joins Clienti.id with Ordini.id_cliente (field indices given second panel first) and
        // sets the link's two options to 4 and 1, which are written at the end of its line.
        QueryDesign::setLinkOptions(*d.linkFields(clienti, ordini, 2, 1), 4, 1);
        // A self-link joining Ordini.id with Ordini.importo.
        d.linkFields(ordini, ordini, 3, 1);
        d.setFieldChecked(clienti, 2, true);
        d.grid().cellMenu(1, RowSort);
        d.grid().chooseSort(2);
        d.grid().toggleGroup();
        d.setFieldChecked(ordini, 3, true);
        d.grid().cellMenu(2, RowFunction);
        d.grid().chooseFunction(6);
        d.grid().setCurrentText(RowLabel, "Totale");
        d.setFieldChecked(clienti, 3, true);
        d.grid().cellMenu(3, RowShow);
        d.grid().toggleShow();
        d.grid().setCurrentText(RowWhere, "='Roma'");
        // Bringing Clienti to the front makes it the last table written, after Ordini.
        d.bringToFront(clienti);
        // Not maximized, so the four numbers 100, 120, 600 and 800 are written instead of +, and
        // the booleans of the second line are written as 0 and 1.
        d.layout = {false, 100, 120, 600, 800, false, 150, true, 200};
    }
    // A load into a fresh design over the same schema.
    struct Reloaded {
        MemoryEngine engine;
        RecordingPrompter prompter;
        QueryDesign design{engine, prompter};
        explicit Reloaded(MemorySchema& schema) : engine(schema) {}
    };
};

// Every line ends in CR LF and each record in ;. A table line is name, top, left, then one 0 or 1
// for each item, * first. A link line is table, field, table, field and the two options. A column
// line is number, field and table, then the show, sort, function, group, where and label cells.
TEST_F(Structure, SavedText) {
    engine.SetDatabaseName("Demo");
    design.LoadTableList();
    buildDesign(design);
    design.SaveStructure(file.string());
    EXPECT_EQ(
        readFile(file),
        "# Quarnel\r\n# Non modificare questo file !\r\n[Options]\r\n"
        "100,120,600,800;\r\n0,150,1,200;\r\n[Database]\r\nDemo,0;\r\n[Tables]\r\n"
        "Ordini,30,250,0,0,0,1;\r\nClienti,16,24,0,0,1,1;\r\n"
        "[Links]\r\nClienti,1,Ordini,2,4,1;\r\nOrdini,1,Ordini,3,0,0;\r\n"
        "[Columns]\r\n1,nome,Clienti,Show,Asc,,Group,,;\r\n2,importo,Ordini,Show,,Sum,,,Totale;\r\n"
        "3,citta,Clienti,,,,,='Roma',;\r\n[End]\r\n");
}

TEST_F(Structure, EmptyMaximizedDesign) {
    // A maximized layout writes + in place of the four bound numbers.
    EXPECT_EQ(structureText(design),
              "# Quarnel\r\n# Non modificare questo file !\r\n[Options]\r\n+\r\n1,121,1,189;\r\n"
              "[Database]\r\n,0;\r\n[Tables]\r\n[Links]\r\n[Columns]\r\n[End]\r\n");
}

TEST_F(Structure, RoundTripRebuildsEverything) {
    buildDesign(design);
    // System tables are turned on so the reload can show that the setting comes back.
    engine.SetShowSystemTables(true);
    design.LoadTableList();
    // Composing first gives SQL to compare with the reloaded design's SQL.
    ASSERT_TRUE(design.ComposeQuery());
    const std::string saved = structureText(design);
    design.SaveStructure(file.string());

    Reloaded again(schema);
    ASSERT_TRUE(again.design.LoadStructure(file.string()));
    EXPECT_FALSE(fs::exists(file));  // read and deleted
    // No warning and the same saved text show nothing was lost or altered on the way.
    EXPECT_EQ(again.prompter.warnings, StringList{});
    EXPECT_EQ(again.prompter.infos, StringList{"Tabelle caricate"});
    EXPECT_TRUE(again.engine.ShowSystemTables());
    EXPECT_EQ(again.design.sqlText(), design.sqlText());
    EXPECT_EQ(structureText(again.design), saved);

    const TVQBTable* clienti = again.design.area().TableByName("Clienti");
    ASSERT_NE(clienti, nullptr);
    // Clienti field 1 is marked again by the reloaded link, and the link's options come back as 4
    // and 1.
    EXPECT_EQ(clienti->LinkMarks, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(again.design.area().links()[0]->JoinOperator, 4);
    EXPECT_EQ(again.design.area().links()[0]->JoinKind, 1);
    EXPECT_FALSE(again.design.layout.maximized);
    EXPECT_FALSE(again.design.layout.tablesShown);
    EXPECT_EQ(again.design.layout.pagesHeight, 200);
}

// Cells holding the separators, and names that would read as enclosed,
// come back whole.
TEST_F(Structure, ValuesHoldingSeparatorsRoundTrip) {
    buildDesign(design);
    // The database name holds both separators, so it is written in double quotes.
    engine.SetDatabaseName("dati, 2024;");
    design.LoadTableList();
    // These write to column 3, the one buildDesign picked last.
    design.grid().setCurrentText(RowWhere, "IN (1,2)");
    design.grid().setCurrentText(RowLabel, "\"Città; ora\"");
    ASSERT_TRUE(design.ComposeQuery());
    const std::string saved = structureText(design);
    EXPECT_NE(saved.find("\r\n\"dati, 2024;\",0;\r\n"), std::string::npos) << saved;
    // A value holding a separator is enclosed. One already starting with a quote is enclosed as
    // well, with each of its quotes doubled.
    EXPECT_NE(saved.find(",\"IN (1,2)\",\"\"\"Città; ora\"\"\";\r\n"), std::string::npos) << saved;

    Reloaded again(schema);
    // Loads from the text directly, without a file.
    again.design.loadStructureText(saved, "temp.qrn");
    EXPECT_EQ(again.prompter.warnings, StringList{});
    EXPECT_EQ(again.engine.DatabaseName(), "dati, 2024;");
    EXPECT_EQ(again.design.sqlText(), design.sqlText());
    EXPECT_EQ(structureText(again.design), saved);
}

TEST_F(Structure, MissingFileAndWrongHeader) {
    buildDesign(design);
    // A missing file is the only failure here. A file with the wrong first line still counts as
    // loaded: it is deleted, it warns with its absolute path, and it leaves the design as it was.
    EXPECT_FALSE(design.LoadStructure((dir / "none.qrn").string()));
    writeFile(file, "# Orvane\r\n");
    EXPECT_TRUE(design.LoadStructure(file.string()));
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(prompter.warnings.size(), 1u);
    EXPECT_EQ(prompter.warnings[0],
              "Il file " + fs::absolute(file).string() + " non è un modello di Quarnel");
    EXPECT_EQ(design.area().tables().size(), 2u);  // untouched
}

TEST_F(Structure, EmptyFileIsNoDesignAndNoComplaint) {
    buildDesign(design);
    // Empty text, a lone line end and a lone UTF-8 byte order mark each load as nothing.
    for (const char* text : {"", "\r\n", "\xEF\xBB\xBF"}) {
        writeFile(file, text);
        EXPECT_TRUE(design.LoadStructure(file.string()));
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(prompter.warnings, StringList{});
    EXPECT_EQ(design.area().tables().size(), 2u);
}

TEST_F(Structure, SaveToAMissingFolderFails) {
    // SaveStructure throws Error when the folder does not exist.
    EXPECT_THROW(design.SaveStructure((dir / "manca" / "temp.qrn").string()), Error);
}

TEST(NextToken, CutsValuesOffTheFront) {
    // NextToken removes one value from the front of the line and returns it. A comma ends a value,
    // and a ; ends it only as the line's last character, so x;y,z; gives x;y. A line with neither
    // returns empty and stays whole. Quotes are undone only when the text between them holds a
    // separator or starts with a quote, so the Rossi and a""b cases come back as written. An
    // unclosed quote reads as a plain value.
    struct Case {
        const char* line;
        const char* value;
        const char* rest;
    } cases[] = {
        {"a,b;", "a", "b;"},
        {"b;", "b", ""},
        {"", "", ""},
        {"abc", "", "abc"},
        {",;", "", ";"},
        {";", "", ""},
        {"x;y,z;", "x;y", "z;"},
        // Enclosed values read whole; older files' plain values that only
        // look enclosed are read as they were written.
        {"\"IN (1,2)\",b;", "IN (1,2)", "b;"},
        {"\"a;\";", "a;", ""},
        {"\"\"\"x\"\"\",y;", "\"x\"", "y;"},
        {"\"Rossi\",b;", "\"Rossi\"", "b;"},
        {"\"a\"\"b\";", "\"a\"\"b\"", ""},
        {"\"open,b;", "\"open", "b;"},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(NextToken(line), c.value) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }
}

// Damaged files: each loads what it can, says what it left out, and the
// design stays consistent (every link and column names a panel on the canvas).
TEST_F(Structure, DamagedFilesLoadWhatTheyCan) {
    // A valid header with Options and Database sections, put before each case's own sections.
    const std::string head =
        "# Quarnel\r\n#\r\n[Options]\r\n+\r\n1,121,1,189;\r\n[Database]\r\n,0;\r\n";
    // tables, links and columns are the counts left after the load; problem is a piece of the
    // first warning.
    struct Case {
        const char* name;
        std::string text;
        std::size_t tables, links, columns;
        const char* problem;  // part of the message; null: no message but the compose one
    } cases[] = {
        {"short", "# Quarnel\r\n#\r\n", 0, 0, 0, "incompleto"},
        {"lf only",
         head + "[Tables]\nClienti,1,2,0,1;\n[Links]\n[Columns]\n1,id,Clienti,Show,,,,,;\n[End]\n",
         1, 0, 1, nullptr},
        {"no links line",
         head + "[Tables]\r\nClienti,1,2;\r\n[Columns]\r\n1,id,Clienti,Show,,,,,;\r\n", 1, 0, 0,
         "[Links]"},
        {"no columns line",
         head + "[Tables]\r\nClienti,1,2;\r\nOrdini,1,2;\r\n[Links]\r\nClienti,1,Ordini,2,0,0;\r\n["
                "End]\r\n",
         2, 1, 0, "[Columns]"},
        {"unknown link table",
         head + "[Tables]\r\nClienti,1,2;\r\n[Links]\r\nClienti,1,Ordini,2,0,0;\r\n[Columns]\r\n["
                "End]\r\n",
         1, 0, 0, "Ordini"},
        {"repeated link",
         head + "[Tables]\r\nClienti,1,2;\r\nOrdini,1,2;\r\n[Links]\r\nClienti,1,Ordini,2,0,0;"
                "\r\nOrdini,2,Clienti,1,3,1;\r\n[Columns]\r\n[End]\r\n",
         2, 1, 0, "ripetuto"},
        {"field index out of range",
         head + "[Tables]\r\nClienti,1,2;\r\n[Links]\r\nClienti,0,Clienti,9,0,0;\r\n[Columns]\r\n["
                "End]\r\n",
         1, 0, 0, "campo"},
        {"bad operator",
         head + "[Tables]\r\nClienti,1,2;\r\n[Links]\r\nClienti,1,Clienti,2,9,x;\r\n[Columns]\r\n["
                "End]\r\n",
         1, 1, 0, "operatore"},
        {"non-numeric numbers",
         "# "
         "Quarnel\r\n#\r\n[Options]\r\nx,1,2,3;\r\n1,a,1,189;\r\n[Database]\r\n,zero;\r\n[Tables]"
         "\r\nClienti,su,2,1,si;\r\n[Links]\r\n[Columns]\r\nuno,id,Clienti,Show,,,,,;\r\n[End]\r\n",
         1, 0, 1, "non è un numero"},
        {"unknown and repeated tables",
         head + "[Tables]\r\nFantasma,1,2;\r\nClienti,1,2;\r\nClienti,5,5;\r\n,1,1;\r\n[Links]\r\n["
                "Columns]\r\n1,id,Fantasma,Show,,,,,;\r\n1,,Clienti;\r\n[End]\r\n",
         1, 0, 0, "Fantasma"},
        {"short lines",
         head + "[Tables]\r\nClienti\r\n[Links]\r\nClienti\r\n[Columns]\r\n1\r\n[End]\r\n", 0, 0, 0,
         "manca il nome"},
    };
    // Each case loads into a fresh design on the shared schema. The bad operator case keeps its
    // link, field indices 0 and 9 drop theirs, a repeated link counts even when reversed, and bare
    // LF line ends load fully with no message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reloaded load(schema);
        load.design.loadStructureText(c.text, "temp.qrn");
        const QueryDesign& d = load.design;
        EXPECT_EQ(d.area().tables().size(), c.tables);
        EXPECT_EQ(d.area().links().size(), c.links);
        // GridEmpty is asked first because an empty grid still keeps a blank column.
        EXPECT_EQ(d.grid().GridEmpty() ? 0 : d.grid().lastColumn(), static_cast<int>(c.columns));
        // Whatever was skipped, each link must join panels on the canvas with its first field
        // marked, and each column must name a placed table.
        for (const auto& link : d.area().links()) {
            EXPECT_TRUE(d.area().contains(link->Table1) && d.area().contains(link->Table2));
            EXPECT_TRUE(link->Table1->isMarked(link->FieldIndex1));
        }
        if (!d.grid().GridEmpty()) {
            for (int col = 1; col <= d.grid().lastColumn(); ++col)
                EXPECT_NE(d.area().TableByName(d.grid().cell(col, RowTable)), nullptr);
        }
        const auto& warnings = load.prompter.warnings;
        // The first warning says the file was not read in full and names the problem. Cases
        // without a problem must give no such warning.
        if (c.problem) {
            ASSERT_FALSE(warnings.empty());
            EXPECT_NE(warnings[0].find("non è stato letto del tutto"), std::string::npos)
                << warnings[0];
            EXPECT_NE(warnings[0].find(c.problem), std::string::npos) << warnings[0];
        } else {
            for (const auto& w : warnings)
                EXPECT_EQ(w.find("letto del tutto"), std::string::npos) << w;
        }
        // Composing always ran: either a text or its message.
        EXPECT_TRUE(!d.sqlText().empty() ||
                    (!warnings.empty() && warnings.back() == "Nessuna colonna selezionata."));
    }
}

TEST_F(Structure, FewerCheckValuesLeaveFieldsUncheckedAndExtraOnesAreIgnored) {
    // Clienti gives two check values for four items, and Ordini gives seven, one of them empty.
    const std::string text =
        "# Quarnel\r\n#\r\n[Options]\r\n+\r\n1,121,1,189;\r\n[Database]\r\nDB,0;\r\n"
        "[Tables]\r\nClienti,1,2,1,1;\r\nOrdini,1,2,0,1,,1,1,1,1;\r\n[Links]\r\n[Columns]\r\n"
        "2,id,Clienti,Show,,,,,;\r\n[End]\r\n";
    design.loadStructureText(text, "temp.qrn");
    EXPECT_EQ(engine.DatabaseName(), "DB");
    // Missing values leave fields unchecked, an empty value counts as 0, and values past the item
    // count are dropped.
    EXPECT_EQ(design.area().TableByName("Clienti")->Checked, (std::vector<char>{1, 1, 0, 0}));
    EXPECT_EQ(design.area().TableByName("Ordini")->Checked, (std::vector<char>{0, 1, 0, 1}));
    // The composed text comes from the one column and lists both panels in FROM, though only
    // Clienti has a column.
    EXPECT_EQ(design.sqlText(), "SELECT  c.id\r\nFROM  clienti c, ordini o\r\n");
}

}  // namespace
}  // namespace quarnel
