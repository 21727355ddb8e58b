// The exporter's published settings: formats, styles, options and the option
// groups of each format, with the values the desktop program uses.
#pragma once

#include <string>
#include <vector>

#include "export/enum_set.h"

namespace quarnel {

// xtXLSX is the worksheet format beyond the original ten.
enum class TdxExportType {
    // Each enumerator's value is its bit position in TdxExportTypes and the index counted by
    // allExportTypes, so the order matters; xtHTML is 0.
    xtHTML,
    xtExcel,
    xtWord,
    xtTXT,
    xtCSV,
    xtTAB,
    xtRTF,
    xtDIF,
    xtSYLK,
    xtClipboard,
    // As the last enumerator, xtXLSX has value 10, which is why kExportTypeCount is 11.
    xtXLSX
};
using TdxExportTypes = EnumSet<TdxExportType>;
// Must equal the number of TdxExportType enumerators, because allExportTypes includes 0 up to this
// count.
inline constexpr int kExportTypeCount = 11;
TdxExportTypes allExportTypes();

enum class TdxExportStyle { xsFile, xsView };

enum class TdxExportOptions {
    // kOptionNames in export_names.cpp lists the names in this exact order, so a reorder or
    // insertion here has to be made there too.
    xoClipboardMessage,
    xoExportInvisibles,
    xoFooterLine,
    xoHeaderLine,
    xoRowNumbers,
    xoShowExportDate,
    xoShowHeader,
    xoShowProgress,
    xoSelectedRowsOnly,
    xoTruncate,
    xoUseAlignments
};
using TdxExportOptionSet = EnumSet<TdxExportOptions>;
// Sets the size of kOptionNames and bounds the search loop in parseExportOptions.
inline constexpr int kExportOptionCount = 11;

// A font as the writers describe it; family and charset feed the RTF font table.
enum class TdxFontFamily { Roman, Swiss, Modern, Script, Decorative, DontCare };
struct TdxFont {
    std::string name = "MS Sans Serif";
    // The size is in points; with this font, the defaults give 8-point MS Sans Serif, Swiss
    // family, charset 0.
    int size = 8;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 0;
    TdxFontFamily family = TdxFontFamily::Swiss;
};

enum class TdxHTMLOption {
    hoShowGridLines,
    hoBoldHeaders,
    hoAutoLink,
    hoOddRowColoring,
    hoDisplayTitle
};
enum class TdxHTMLColorTemplate { ctStandard, ctCustom };
enum class TdxHTMLExtension { heHTML, heHTM };
struct TdxHTMLColors {
    std::string background = "#ffffff";
    std::string link = "#0000ff";
    std::string activeLink = "#ff0000";
    std::string visitedLink = "#ffff00";
    std::string text = "#000000";
    std::string headerBackground = "#336699";
    std::string headerFont = "#ffffff";
    std::string tableBackground = "#ffffcf";
    std::string oddRowBackground = "#ffffff";
    std::string tableFont = "#000000";
    std::string pageFace = "Arial,Helvetica";
    std::string tableFace = "Arial,Helvetica";
};
struct TdxHTMLOptions {
    // All five HTML options are on by default.
    EnumSet<TdxHTMLOption> Options{TdxHTMLOption::hoShowGridLines, TdxHTMLOption::hoBoldHeaders,
                                   TdxHTMLOption::hoAutoLink, TdxHTMLOption::hoOddRowColoring,
                                   TdxHTMLOption::hoDisplayTitle};
    TdxHTMLColorTemplate Template = TdxHTMLColorTemplate::ctStandard;
    TdxHTMLColors CustomColors;
    TdxHTMLExtension Extension = TdxHTMLExtension::heHTML;
    // The title is empty by default.
    std::string Title;
    // The colours in force: the standard template's or the custom ones.
    TdxHTMLColors colors() const;
};

enum class TdxRTFOption { roShowGridLines, roOddRowColoring };
enum class TdxRTFTemplate { rtStandard, rtCustom };
struct TdxRTFColor {
    int red = 0, green = 0, blue = 0;
};
struct TdxRTFColors {
    TdxFont DefaultFont;
    // The designated initializer sets only bold and keeps every other TdxFont default.
    TdxFont HeaderFont{.bold = true};
    TdxFont TableFont;
    TdxRTFColor defaultFontColor{0, 0, 0};
    TdxRTFColor headerFontColor{255, 255, 255};
    TdxRTFColor tableFontColor{0, 0, 0};
    TdxRTFColor headerBackground{0, 0, 128};
    TdxRTFColor tableBackground{255, 255, 255};
    // Colours are 0–255 red, green and blue parts; these defaults apply with the standard
    // template.
    TdxRTFColor oddRowBackground{128, 255, 0};
};
struct TdxRTFOptions {
    TdxRTFTemplate Template = TdxRTFTemplate::rtStandard;
    EnumSet<TdxRTFOption> Options{TdxRTFOption::roShowGridLines, TdxRTFOption::roOddRowColoring};
    // Fixed layout values of the RTF writer, in the units that writer uses.
    int CellWidth = 1400;
    int LeftMargin = 461;
    int RightMargin = 562;
    int TopMargin = 101;
    int BottomMargin = 101;
    TdxRTFColors CustomSettings;
    // Fonts and colours in force: the standard template's or the custom ones.
    TdxRTFColors colors() const;
};

enum class TdxExcelOption { reCellsAsText, reSetColumnWidths, reSetMargins, reUseBorders };
enum class TdxExcelVersion { xls21, xls30, xls40, xls50 };
struct TdxExcelOptions {
    // By default, margins and borders are on, while cells-as-text and column widths are off.
    EnumSet<TdxExcelOption> Options{TdxExcelOption::reSetMargins, TdxExcelOption::reUseBorders};
    // ColumnWidth is applied only when reSetColumnWidths is in Options.
    int ColumnWidth = 20;
    bool Protected = false;
    // An empty header or footer is skipped by the Excel writer.
    std::string Header;
    // &P is the worksheet header/footer code for the page number.
    std::string Footer = "&P";
    // xls50 maps to BIFF5, which is also the fallback for any other value.
    TdxExcelVersion ExcelVersion = TdxExcelVersion::xls50;
    TdxFont DefaultFont;
    TdxFont HeaderFont{.bold = true};
    TdxFont TableFont;
    // The four margins are passed on only when reSetMargins is in Options.
    double TopMargin = 0.3;
    double BottomMargin = 0.3;
    double LeftMargin = 0.3;
    double RightMargin = 0.3;
};

struct TdxDocumentFilter {
    std::string HTML = "HTML Documents";
    std::string Excel = "Excel Files";
    std::string Word = "Word Documents";
    std::string Text = "Text Files";
    std::string Comma = "CSV (Comma delimited)";
    std::string Tab = "Text (Tab delimited)";
    std::string RTF = "Rich Text Format";
    std::string DIF = "Data Interchange Format";
    std::string SYLK = "SYLK Files";
    std::string XLSX = "Excel 2007+ Files";
};

struct TdxMessagesOptions {
    std::string Caption = "Esportazione dataset";
    std::string CopiedToClipboard = "Dati copiati in clipboard!";
    std::string CancelCaption = "&Annulla";
    std::string CreatedText = "Creato:";
    std::string Text = "Processing...";
    // The progress window's size, read together with its captions when the progress starts.
    int Width = 300;
    int Height = 80;
    // These texts are used for boolean cells.
    std::string TrueText = "True";
    std::string FalseText = "False";
    TdxDocumentFilter DocumentFilter;
    std::string ExportCaption = "Esporta";
    std::string ExportToFile = "Esporta su file";
    std::string SaveTitle = "Salva documento";
    std::string SelectFormat = "Formato di esportazione";
    std::string ViewOnly = "Visualizza documento";
};

// The export options the desktop program sets on its export component.
TdxExportOptionSet applicationExportOptions();

}  // namespace quarnel
