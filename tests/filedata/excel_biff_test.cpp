// Bare BIFF worksheets, as the native worksheet export writes them and as
// Excel 2.x to 4.0 saved them: read through the Excel source like workbooks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/memory_dataset.h"
#include "data/data_error.h"
#include "export/dataset_export.h"
#include "export/native_excel.h"
#include "filedata_fixture.h"

namespace quarnel {
namespace {

class ExcelBiffTest : public FileDataTest {
protected:
    static std::string excelString(const std::filesystem::path& file, const char* hdr = "YES") {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string() +
               ";Extended Properties=\"Excel 8.0;HDR=" + hdr + ";\"";
    }
};

TEST_F(ExcelBiffTest, WhatTheExportWritesComesBack) {
    MemoryDataset data("Q", {{"nome", FieldKind::String, 20},
                             {"prezzo", FieldKind::Float},
                             {"pezzi", FieldKind::Integer},
                             {"giorno", FieldKind::Date},
                             {"attivo", FieldKind::Boolean},
                             {"nota", FieldKind::String, 20}});
    data.beginRow();
    data.setText(0, "Caffè Forlì");
    data.setNumber(1, 1234.5);
    data.setInteger(2, 3);
    data.setDateTime(3, encodeDate(2024, 5, 6));
    data.setBoolean(4, true);
    data.setText(5, "");
    data.endRow();
    data.beginRow();
    data.setText(0, "Perché");
    data.setNumber(1, -0.25);
    data.setInteger(2, 12);
    data.setDateTime(3, encodeDate(1999, 12, 31));
    data.setBoolean(4, false);
    data.endRow();
    data.open();

    TdxDataSetExport exporter;
    exporter.DataSet = &data;
    exporter.setExportType(TdxExportType::xtExcel);
    exporter.RunExport();
    // The sheet takes the file's name.
    std::filesystem::copy_file(exporter.LastDocument(), dir_ / "vendite.xls");
    std::filesystem::remove(exporter.LastDocument());

    Connection connection(excelString(dir_ / "vendite.xls"));
    connection.open();
    EXPECT_EQ(connection.tableNames(), std::vector<std::string>{"vendite$"});
    EXPECT_EQ(connection.fieldNames("vendite$"),
              (std::vector<std::string>{"nome", "prezzo", "pezzi", "giorno", "attivo", "nota"}));
    auto result = connection.openQuery("SELECT * FROM [vendite$]");
    EXPECT_EQ(result->field(1).kind(), FieldKind::Float);
    EXPECT_TRUE(isIntegerKind(result->field(2).kind()) || isFloatKind(result->field(2).kind()));
    // Dates and booleans are written as texts, a null as the export's null
    // text; the empty text is an empty cell.
    EXPECT_EQ(rows(connection, "SELECT * FROM [vendite$] ORDER BY rowid"),
              (std::vector<std::string>{"Caffè Forlì|1234.5|3|5/6/2024|True|NULL",
                                        "Perché|-0.25|12|12/31/1999|False|** NULL **"}));
}

TEST_F(ExcelBiffTest, EveryCellRecordOfEveryVersion) {
    for (TdxBIFFVersion version : {TdxBIFFVersion::bvBIFF2, TdxBIFFVersion::bvBIFF3,
                                   TdxBIFFVersion::bvBIFF4, TdxBIFFVersion::bvBIFF5}) {
        SCOPED_TRACE(static_cast<int>(version));
        TdxNativeExcel excel;
        excel.setBIFF(version);
        excel.BeginDocument();
        excel.AddFont({});
        for (const char* caption : {"testo", "intero", "numero", "vero", "errore", "vuoto"})
            excel.WriteText(caption);
        excel.setRow(2);
        excel.setColumn(1);
        excel.WriteText("città");
        excel.WriteInteger(42);
        excel.WriteNumber(2.5);
        excel.WriteBoolean(true);
        excel.WriteError(TdxExcelErrorCode::DivideByZero);
        excel.WriteBlank();
        excel.setRow(4);  // row 3 left out
        excel.setColumn(2);
        excel.WriteInteger(7);
        excel.FinishDocument();
        excel.setFileName((dir_ / "celle").string());
        excel.Save();

        Connection connection(excelString(dir_ / "celle.xls"));
        connection.open();
        auto result = connection.openQuery("SELECT * FROM [celle$]");
        EXPECT_EQ(result->field(3).kind(), FieldKind::Boolean);
        EXPECT_EQ(rows(connection, "SELECT * FROM [celle$] ORDER BY rowid"),
                  (std::vector<std::string>{"città|42|2.5|True|NULL|NULL",
                                            "NULL|NULL|NULL|NULL|NULL|NULL",
                                            "NULL|7|NULL|NULL|NULL|NULL"}));
    }
}

// A stream as old Excel versions and other programs write it, record by record.
class BiffStream {
public:
    BiffStream& record(std::uint16_t number, const std::string& data) {
        put(number, 2);
        put(static_cast<std::uint32_t>(data.size()), 2);
        bytes += data;
        return *this;
    }
    static std::string le(std::uint64_t value, int size) {
        std::string out;
        for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    }
    static std::string number(double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return le(bits, 8);
    }
    // Row, column and XF index of the records of BIFF3 and later.
    static std::string at(int row, int column) { return le(row, 2) + le(column, 2) + le(15, 2); }

    std::string bytes;

private:
    void put(std::uint32_t value, int size) { bytes += le(value, size); }
};

TEST_F(ExcelBiffTest, PackedNumbersFormulasAndSubstreams) {
    BiffStream s;
    const std::string worksheet = BiffStream::le(0x0500, 2) + BiffStream::le(0x0010, 2);
    s.record(0x0809, worksheet)
        .record(0x0042, BiffStream::le(1252, 2))
        // A header row: a LABEL with a code-page byte, and a rich LABEL.
        .record(0x0204, BiffStream::at(0, 0) + BiffStream::le(7, 2) + "qualit\xE0")
        .record(0x00D6, BiffStream::at(0, 1) + BiffStream::le(1, 2) + "b" + std::string(1, '\0'))
        .record(0x0204, BiffStream::at(0, 2) + BiffStream::le(1, 2) + "c")
        // RK: the integer 5, then 1.5 as a hundredth of 150.
        .record(0x027E, BiffStream::at(1, 0) + BiffStream::le(5u << 2 | 2, 4))
        .record(0x027E, BiffStream::at(2, 0) + BiffStream::le(150u << 2 | 3, 4))
        // MULRK: columns 1 and 2 of row 1, the doubles 0.5 and 2 by their high halves.
        .record(0x00BD, BiffStream::le(1, 2) + BiffStream::le(1, 2) + BiffStream::le(15, 2) +
                            BiffStream::le(0x3FE00000u, 4) + BiffStream::le(15, 2) +
                            BiffStream::le(0x40000000u, 4) + BiffStream::le(2, 2))
        // Formulas: a number, a text in the STRING record after it, a boolean.
        .record(0x0006, BiffStream::at(2, 1) + BiffStream::number(9.25) + std::string(6, '\0'))
        .record(0x0006, BiffStream::at(3, 1) + std::string("\0\0\0\0\0\0\xFF\xFF", 8) +
                            std::string(6, '\0'))
        .record(0x0207, BiffStream::le(2, 2) + "ok")
        .record(0x0006, BiffStream::at(2, 2) + std::string("\x01\0\x01\0\0\0\xFF\xFF", 8) +
                            std::string(6, '\0'))
        // A chart inside the sheet: its cells are not the sheet's.
        .record(0x0809, BiffStream::le(0x0500, 2) + BiffStream::le(0x0020, 2))
        .record(0x0203, BiffStream::at(9, 9) + BiffStream::number(1))
        .record(0x000A, "")
        // Too short for a number: passed over.
        .record(0x0203, BiffStream::at(3, 0) + "\x01")
        .record(0x000A, "")
        .record(0x0203, BiffStream::at(8, 0) + BiffStream::number(1));  // after the end
    write("vecchio.xls", s.bytes);

    Connection connection(excelString(dir_ / "vecchio.xls"));
    connection.open();
    EXPECT_EQ(connection.fieldNames("vecchio$"), (std::vector<std::string>{"qualità", "b", "c"}));
    EXPECT_EQ(rows(connection, "SELECT * FROM [vecchio$] ORDER BY rowid"),
              (std::vector<std::string>{"5|0.5|2", "1.5|9.25|True", "NULL|ok|NULL"}));

    // Cut in the middle of a record: the cells before it are there.
    write("tagliato.xls", s.bytes.substr(0, s.bytes.find("\x06\x00", 60)));
    Connection cut(excelString(dir_ / "tagliato.xls"));
    cut.open();
    EXPECT_EQ(rows(cut, "SELECT * FROM [tagliato$] ORDER BY rowid"),
              (std::vector<std::string>{"5|0.5|2", "1.5|NULL|NULL"}));
}

TEST_F(ExcelBiffTest, AStreamWithoutAWorksheetIsAClearError) {
    BiffStream chart;
    chart.record(0x0809, BiffStream::le(0x0500, 2) + BiffStream::le(0x0020, 2)).record(0x000A, "");
    write("grafico.xls", chart.bytes);
    Connection connection(excelString(dir_ / "grafico.xls"));
    try {
        connection.open();
        FAIL() << "opened";
    } catch (const DataError& error) {
        EXPECT_NE(std::string(error.what()).find("foglio di lavoro"), std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace quarnel
