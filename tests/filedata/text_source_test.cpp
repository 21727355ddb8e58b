// Text folders through the wizard's connection string: headers or not,
// quoted fields, accented text in UTF-8 and code page 1252, schema.ini, types
// found in the data, and SQL with joins over [file.txt] names.
#include <gtest/gtest.h>

#include "data/data_error.h"
#include "filedata_fixture.h"

namespace quarnel {
namespace {

// The fixture's dir_ and write() come from FileDataTest; this class only adds the connection
// string every test opens.
class TextSourceTest : public FileDataTest {
protected:
    // HDR chooses whether a file's first line names the columns. With the default "NO", columns
    // are named F1, F2 and so on by position.
    std::string textString(const std::string& hdr = "NO") const {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir_.string() +
               ";Extended Properties=\"text;HDR=" + hdr + "\";FMT=Delimited;";
    }
};

TEST_F(TextSourceTest, WizardStringNamesColumnsF1AndTypesThemFromTheData) {
    // The third row ends in two empty fields, which come back as NULL. The kinds follow from the
    // values: whole numbers give Integer, 12.5 and 7 give Float, and the slashed dates give Date.
    write("vendite.txt", "1,Rossi,12.5,01/03/2024\r\n2,Bianchi,7,15/03/2024\r\n3,Verdi,,\r\n");
    Connection connection(textString());
    connection.open();
    EXPECT_EQ(connection.tableNames(), std::vector<std::string>{"vendite.txt"});
    EXPECT_EQ(connection.fieldNames("vendite.txt"),
              (std::vector<std::string>{"F1", "F2", "F3", "F4"}));
    auto result = connection.openQuery("SELECT * FROM [vendite.txt] WHERE F1 >= 2 ORDER BY F1");
    EXPECT_EQ(result->field(0).kind(), FieldKind::Integer);
    EXPECT_EQ(result->field(1).kind(), FieldKind::String);
    EXPECT_EQ(result->field(2).kind(), FieldKind::Float);
    EXPECT_EQ(result->field(3).kind(), FieldKind::Date);
    // Each row prints as its fields joined by "|", with NULL for missing values. 15/03/2024 comes
    // back as 2024-03-15, so the day is read first, and the Float 7 prints without decimals.
    EXPECT_EQ(rows(connection, "SELECT * FROM [vendite.txt] WHERE F1 >= 2 ORDER BY F1 DESC"),
              (std::vector<std::string>{"3|Verdi|NULL|NULL", "2|Bianchi|7|2024-03-15"}));
    // Results are read-only and the copy in memory refuses changes.
    EXPECT_FALSE(result->canModify());
    // The file table is only a loaded copy, and changing it through SQL raises DataError.
    EXPECT_THROW(connection.execute("DELETE FROM [vendite.txt]"), DataError);
}

// A forward-only read of a file table loads it first, as a whole read does.
TEST_F(TextSourceTest, ACursorLoadsTheTableItNames) {
    write("vendite.txt", "1,Rossi\r\n2,Bianchi\r\n");
    Connection connection(textString());
    connection.open();
    // ORDER BY DESC works on a forward-only cursor because the query runs over the loaded copy,
    // not over the file as it streams.
    auto cursor = connection.openCursor("SELECT F2 FROM [vendite.txt] ORDER BY F1 DESC");
    ASSERT_TRUE(cursor->isForwardOnly());
    EXPECT_EQ(cursor->field(0).asString(), "Bianchi");
    cursor->next();
    EXPECT_EQ(cursor->field(0).asString(), "Rossi");
    cursor->next();
    EXPECT_TRUE(cursor->eof());
}

TEST_F(TextSourceTest, HeaderQuotesAccentsAndJoinsAcrossFiles) {
    // This file uses a header and a semicolon delimiter. Doubled quotes inside a quoted field give
    // one quote, and a quoted field may span a line break yet stays one value.
    write("clienti.csv",
          "id;nome;città\n1;\"Caffè \"\"Nero\"\"\";Forlì\n2;\"riga\nsu due righe\";Aosta\n");
    // The same accents in code page 1252: "Città" and "perché".
    write("ordini.csv", "cliente;nota;importo\n1;perch\xE9;1,5\n1;Citt\xE0;2\n2;;3\n");
    Connection connection(textString("YES"));
    connection.open();
    EXPECT_EQ(connection.tableNames(), (std::vector<std::string>{"clienti.csv", "ordini.csv"}));
    EXPECT_EQ(connection.fieldNames("clienti.csv"),
              (std::vector<std::string>{"id", "nome", "città"}));
    // Trace: importo < 3 keeps the rows with 1.5 and 2, both for cliente 1, so both carry Caffè
    // "Nero". Row 2;;3 is dropped.
    EXPECT_EQ(rows(connection,
                   "SELECT c.nome, o.nota, o.importo FROM [clienti.csv] c "
                   "JOIN [ordini.csv] o ON o.cliente = c.id WHERE o.importo < 3 "
                   "ORDER BY o.importo"),
              (std::vector<std::string>{"Caffè \"Nero\"|perché|1.5", "Caffè \"Nero\"|Città|2"}));
    // The accented header name has to be bracketed, and the value spanning two lines returns with
    // its newline.
    EXPECT_EQ(rows(connection, "SELECT nome, [città] FROM [clienti.csv] WHERE id = 2"),
              std::vector<std::string>{"riga\nsu due righe|Aosta"});
}

TEST_F(TextSourceTest, ChineseTextIsRecognisedAndWesternAccentsAreNotTakenForIt) {
    // "名字,城市 / 张三,北京" in GB18030; "Müller" and "Jürgen" in code page 1252,
    // whose bytes pair up as GB18030 too, but not as its ideographs.
    write("cina.csv", "\xC3\xFB\xD7\xD6,\xB3\xC7\xCA\xD0\n\xD5\xC5\xC8\xFD,\xB1\xB1\xBE\xA9\n");
    write("nomi.csv", "cognome,nome\nM\xFCller,J\xFCrgen\n");
    Connection connection(textString("YES"));
    connection.open();
    // The header names typed in UTF-8 match, so the file's bytes were converted as the existing
    // comment describes.
    EXPECT_EQ(rows(connection, "SELECT 名字, 城市 FROM [cina.csv]"),
              std::vector<std::string>{"张三|北京"});
    // The code page 1252 bytes return as UTF-8 accented letters, not as ideographs.
    EXPECT_EQ(rows(connection, "SELECT * FROM [nomi.csv]"),
              std::vector<std::string>{"Müller|Jürgen"});
}

TEST_F(TextSourceTest, SchemaIniGivesDelimiterHeaderNamesAndTypes) {
    // Sections are keyed by file name. prezzi.txt gets no header, a "|" delimiter, month-first
    // dates and four typed columns, one of them quoted because it holds a space. fisso.txt gets
    // fixed widths of 3 and 5.
    write("schema.ini",
          "[prezzi.txt]\r\nColNameHeader=False\r\nFormat=Delimited(|)\r\n"
          "DateTimeFormat=mm/dd/yyyy\r\nCol1=codice Text\r\nCol2=\"prezzo unitario\" "
          "Currency\r\nCol3=dal Date\r\nCol4=attivo Bit\r\n"
          "[fisso.txt]\r\nFormat=FixedLength\r\nColNameHeader=False\r\n"
          "Col1=sigla Text Width 3\r\nCol2=quantita Integer Width 5\r\n");
    write("prezzi.txt", "00123|4.5|03/01/2024|si\n00124|abc|12/31/2024|0\n");
    write("fisso.txt", "AB    12\nCDE  345\n");
    // HDR=YES is overridden by ColNameHeader=False, which is why the first line of prezzi.txt
    // comes back as a data row.
    Connection connection(textString("YES"));
    connection.open();
    EXPECT_EQ(connection.fieldNames("prezzi.txt"),
              (std::vector<std::string>{"codice", "prezzo unitario", "dal", "attivo"}));
    auto result = connection.openQuery("SELECT * FROM [prezzi.txt]");
    EXPECT_EQ(result->field(0).kind(), FieldKind::String);
    EXPECT_EQ(result->field(1).kind(), FieldKind::Currency);
    EXPECT_EQ(result->field(3).kind(), FieldKind::Boolean);
    // Leading zeros of codes survive; a value that does not fit its type is no value.
    EXPECT_EQ(rows(connection, "SELECT codice, [prezzo unitario], dal FROM [prezzi.txt]"),
              (std::vector<std::string>{"00123|4.5|2024-03-01", "00124|NULL|2024-12-31"}));
    // Widths split "AB    12" into "AB " and "   12". The values come back trimmed, so 12*2=24 and
    // 345*2=690. ORDER BY 2 sorts on the computed column.
    EXPECT_EQ(rows(connection, "SELECT sigla, quantita * 2 FROM [fisso.txt] ORDER BY 2"),
              (std::vector<std::string>{"AB|24", "CDE|690"}));
}

TEST_F(TextSourceTest, RaggedRowsEmptyFilesAndOtherFilesOfTheFolder) {
    // A short row is padded with NULLs. A row with an extra field adds a column, named F4 by its
    // position because the header has no fourth name.
    write("corto.tab", "a\tb\tc\n1\n2\t3\t4\t5\n");
    // An empty file is still listed as a table and simply has no rows.
    write("vuoto.asc", "");
    // Only some extensions count as tables, so note.doc is absent from tableNames().
    write("note.doc", "not a table");
    Connection connection(textString("YES"));
    connection.open();
    EXPECT_EQ(connection.tableNames(), (std::vector<std::string>{"corto.tab", "vuoto.asc"}));
    EXPECT_EQ(connection.fieldNames("corto.tab"), (std::vector<std::string>{"a", "b", "c", "F4"}));
    EXPECT_EQ(rows(connection, "SELECT * FROM [corto.tab] ORDER BY a"),
              (std::vector<std::string>{"1|NULL|NULL|NULL", "2|3|4|5"}));
    EXPECT_TRUE(rows(connection, "SELECT * FROM [vuoto.asc]").empty());
}

TEST_F(TextSourceTest, MissingFolderAndUnknownKindGiveItalianErrors) {
    Connection missing("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + (dir_ / "no").string() +
                       ";Extended Properties=\"text;HDR=NO\";FMT=Delimited;");
    // The inner catch checks the Italian message, then rethrows so EXPECT_THROW still sees the
    // DataError.
    EXPECT_THROW(
        {
            try {
                missing.open();
            } catch (const DataError& error) {
                EXPECT_NE(std::string(error.what()).find("non esiste"), std::string::npos);
                throw;
            }
        },
        DataError);
    // Opening this kind must fail with a "not yet supported" message. FAIL() runs only if open()
    // returns normally.
    Connection lotus("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + (dir_ / "a.wk3").string() +
                     ";Extended Properties=Lotus WK3;");
    try {
        lotus.open();
        FAIL() << "Lotus files opened";
    } catch (const DataError& error) {
        EXPECT_NE(std::string(error.what()).find("non sono ancora supportati"), std::string::npos);
    }
    // An unrecognised Extended Properties value must throw, whatever its message.
    Connection unknown("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + dir_.string() +
                       ";Extended Properties=\"HTML Import\";");
    EXPECT_THROW(unknown.open(), DataError);
}

}  // namespace
}  // namespace quarnel
