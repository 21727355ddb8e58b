// dBase folders: tables written with shapelib (field types, deleted rows,
// code pages by language driver and by .cpg) and memo files in the dBase III
// and dBase IV forms, queried with joins, WHERE and ORDER BY.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <cstdint>
#include <cstring>

#include "data/data_error.h"
#include "filedata_fixture.h"

namespace quarnel {
namespace {

// Fixture that writes dBase files into dir_; the connection string names the folder itself, and
// each .dbf in it becomes a table named after the file.
class DBaseSourceTest : public FileDataTest {
protected:
    std::string dbaseString() const {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir_.string() +
               ";Extended Properties=DBASE IV;Persist Security Info=False";
    }

    // clienti gets three rows, the second marked deleted, with names in single-byte 1252 text;
    // ordini is given the UTF-8 code page, and its names are written from the file's UTF-8
    // literals.
    void writeCustomers() {
        DBFHandle dbf = DBFCreate((dir_ / "clienti.dbf").c_str());  // language driver 87: 1252
        ASSERT_NE(dbf, nullptr);
        DBFAddField(dbf, "ID", FTInteger, 5, 0);
        DBFAddField(dbf, "NOME", FTString, 30, 0);
        DBFAddField(dbf, "SALDO", FTDouble, 10, 2);
        // Native types: D holds eight YYYYMMDD characters and L one character.
        DBFAddNativeFieldType(dbf, "NATO", 'D', 8, 0);
        DBFAddNativeFieldType(dbf, "ATTIVO", 'L', 1, 0);
        const struct {
            int id;
            const char* name;
            double balance;
            const char* born;
            const char* active;
        } rows[] = {{1, "Citt\xE0 di Forl\xEC", 10.5, "19800131", "T"},
                    {2, "Cancellato", 99, "19900101", "F"},
                    {3, "Rossi", -2.25, "", "?"}};
        for (int row = 0; row < 3; ++row) {
            DBFWriteIntegerAttribute(dbf, row, 0, rows[row].id);
            DBFWriteStringAttribute(dbf, row, 1, rows[row].name);
            DBFWriteDoubleAttribute(dbf, row, 2, rows[row].balance);
            // Written as they are: shapelib would read dates as numbers.
            DBFWriteAttributeDirectly(dbf, row, 3, const_cast<char*>(rows[row].born));
            DBFWriteAttributeDirectly(dbf, row, 4, const_cast<char*>(rows[row].active));
        }
        // Marks record index 1, "Cancellato", as deleted.
        DBFMarkRecordDeleted(dbf, 1, 1);
        DBFClose(dbf);

        // Customers 1, 3 and 1; customer 3 is Rossi, whose orders drop out of the join below.
        DBFHandle orders = DBFCreateEx((dir_ / "ordini.dbf").c_str(), "UTF-8");
        DBFAddField(orders, "CLIENTE", FTInteger, 5, 0);
        DBFAddField(orders, "ARTICOLO", FTString, 20, 0);
        const char* articles[] = {"caffè", "tè verde", "orzo"};
        const int customers[] = {1, 3, 1};
        for (int row = 0; row < 3; ++row) {
            DBFWriteIntegerAttribute(orders, row, 0, customers[row]);
            DBFWriteStringAttribute(orders, row, 1, articles[row]);
        }
        DBFClose(orders);
    }

    // A table of one character and one memo field, with its memo file: the
    // dBase III form (512-byte blocks, text ended by 0x1A) or the dBase IV
    // form (blocks with a length header).
    void writeMemoTable(const std::string& name, bool dBaseIV,
                        const std::vector<std::string>& memos) {
        // The header block is built by hand: byte 0 tells the two forms apart, and bytes 4 to 7
        // hold the record count, least significant byte first.
        std::string header(32, '\0');
        header[0] = static_cast<char>(dBaseIV ? 0x8B : 0x83);
        const std::uint32_t count = static_cast<std::uint32_t>(memos.size());
        for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>(count >> (8 * i));
        // 97 = 32-byte header + two 32-byte field descriptors + one terminator byte; 15 = deletion
        // flag + 4 for COD + 10 for TESTO.
        const int headerLength = 32 + 2 * 32 + 1, recordLength = 1 + 4 + 10;
        header[8] = static_cast<char>(headerLength), header[9] = 0;
        header[10] = static_cast<char>(recordLength), header[11] = 0;
        header[29] = 0x57;
        // A 32-byte field descriptor: the name from offset 0, the type at 11, the length at 16.
        auto field = [](const char* fieldName, char type, int length) {
            std::string descriptor(32, '\0');
            descriptor.replace(0, std::strlen(fieldName), fieldName);
            descriptor[11] = type;
            descriptor[16] = static_cast<char>(length);
            return descriptor;
        };
        std::string dbf = header + field("COD", 'C', 4) + field("TESTO", 'M', 10) + "\x0D";
        // The first 512-byte block is the memo file's header, so memos start at block 1.
        std::string dbt(512, '\0');
        const std::uint32_t blockSize = 512;
        if (dBaseIV) dbt[20] = 0, dbt[21] = 2;  // 512
        for (std::size_t i = 0; i < memos.size(); ++i) {
            // The block number is taken before the memo is appended: in note3, "prima nota" lands
            // at block 1, and the 700-character text at block 2.
            std::string block = std::to_string(dbt.size() / blockSize);
            // An empty memo gets a blank pointer and no block, and reads back as NULL.
            if (memos[i].empty()) block = "";
            std::string code = "R" + std::to_string(i + 1);
            // The record is a blank (not deleted) flag, the code padded to 4, then the block
            // number right-aligned in 10 characters.
            dbf += " " + code + std::string(4 - code.size(), ' ') +
                   std::string(10 - block.size(), ' ') + block;
            if (memos[i].empty()) continue;
            std::string content;
            if (dBaseIV) {
                // The length counts the 8 header bytes too: "seconda" stores 15.
                std::uint32_t length = static_cast<std::uint32_t>(memos[i].size() + 8);
                content = std::string("\xFF\xFF\x08\x00", 4);
                for (int b = 0; b < 4; ++b) content += static_cast<char>(length >> (8 * b));
                content += memos[i];
            } else {
                // With this form the text ends at the first 0x1A, which is why the memo holding
                // 0x1A is written only in the dBase IV form.
                content = memos[i] + "\x1A\x1A";
            }
            // Rounds up to whole blocks: 700 + 2 = 702 bytes takes 1024.
            content.resize((content.size() + blockSize - 1) / blockSize * blockSize, '\0');
            dbt += content;
        }
        // A 0x1A byte follows the last record.
        write(name + ".dbf", dbf + "\x1A");
        write(name + ".dbt", dbt);
    }
};

TEST_F(DBaseSourceTest, FieldTypesDeletedRowsCodePagesAndJoins) {
    writeCustomers();
    Connection connection(dbaseString());
    connection.open();
    EXPECT_EQ(connection.tableNames(), (std::vector<std::string>{"clienti", "ordini"}));
    EXPECT_EQ(connection.fieldNames("clienti"),
              (std::vector<std::string>{"ID", "NOME", "SALDO", "NATO", "ATTIVO"}));
    auto customers = connection.openQuery("SELECT * FROM clienti");
    EXPECT_EQ(customers->recordCount(), 2);  // the deleted row is skipped
    EXPECT_EQ(customers->field(0).kind(), FieldKind::Integer);
    EXPECT_EQ(customers->field(2).kind(), FieldKind::Float);
    EXPECT_EQ(customers->field(3).kind(), FieldKind::Date);
    EXPECT_EQ(customers->field(4).kind(), FieldKind::Boolean);
    // Ordered by balance, Rossi's -2.25 comes first; the name written as 1252 bytes comes back as
    // UTF-8 text.
    EXPECT_EQ(rows(connection, "SELECT * FROM clienti ORDER BY SALDO"),
              (std::vector<std::string>{"3|Rossi|-2.25|NULL|NULL",
                                        "1|Città di Forlì|10.5|1980-01-31|True"}));
    // WHERE c.ATTIVO keeps only the True customer; Rossi's NULL drops out, and with him the "tè
    // verde" order.
    EXPECT_EQ(rows(connection,
                   "SELECT c.NOME, o.ARTICOLO FROM clienti c JOIN ordini o ON o.CLIENTE = c.ID "
                   "WHERE c.ATTIVO ORDER BY o.ARTICOLO"),
              (std::vector<std::string>{"Città di Forlì|caffè", "Città di Forlì|orzo"}));
}

TEST_F(DBaseSourceTest, MemoFilesInBothForms) {
    const std::string longText(700, 'x');  // runs over a block
    writeMemoTable("note3", false, {"prima nota", "", longText});
    writeMemoTable("note4", true, {"nota con \x1A dentro", "seconda"});
    Connection connection(dbaseString());
    connection.open();
    auto memo = connection.openQuery("SELECT TESTO FROM note3");
    EXPECT_EQ(memo->field(0).kind(), FieldKind::Memo);
    // The lengths leave out the 0x1A terminators and the block padding.
    EXPECT_EQ(rows(connection, "SELECT COD, length(TESTO) FROM note3 ORDER BY COD"),
              (std::vector<std::string>{"R1|10", "R2|NULL", "R3|700"}));
    // Only R1 matches, and its 0x1A in the middle comes back unchanged.
    EXPECT_EQ(rows(connection, "SELECT COD, TESTO FROM note4 WHERE TESTO LIKE 'nota%'"),
              std::vector<std::string>{"R1|nota con \x1A dentro"});
}

TEST_F(DBaseSourceTest, ABrokenTableNamesTheFileWhenQueriedAndSparesTheOthers) {
    // Three bytes, far too short for a dBase header.
    write("rotta.dbf", std::string("\x03\x00\x00", 3));
    writeCustomers();
    Connection connection(dbaseString());
    // Opening the folder succeeds even with the broken file in it.
    connection.open();
    // The readable tables can still be queried.
    EXPECT_EQ(rows(connection, "SELECT count(*) FROM clienti"), std::vector<std::string>{"2"});
    try {
        rows(connection, "SELECT * FROM rotta");
        FAIL() << "read";
    } catch (const DataError& error) {
        // The error must name the broken file.
        EXPECT_NE(std::string(error.what()).find("rotta.dbf"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace quarnel
