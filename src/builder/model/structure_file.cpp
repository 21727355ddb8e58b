// Writing and reading the query-structure file. Reading is forgiving: a line
// that cannot be used is left out and named in one message at the end, and
// the design that remains is always consistent.
#include "builder/model/structure_file.h"
#include "core/atomic_file.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "builder/model/query_design.h"
#include "core/error.h"

namespace quarnel {

namespace {

const char* const kEol = "\r\n";

// Spaces around the text are dropped and one leading "+" is allowed; anything else that is not
// wholly an int gives no value. For example, " +12 " gives 12, "12a" gives none, and an empty or
// all-space text gives none.
std::optional<int> parseNumber(std::string text) {
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    int value = 0;
    const char* begin = text.data();
    if (!text.empty() && text.front() == '+') ++begin;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A line ends at LF and a CR just before it is dropped, so CR LF and LF files both read. A final
// line end adds no empty line, and an empty text gives no lines. For example, "a\r\n\r\nb" gives
// "a", "" and "b".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Only these three headings end a run of table or link lines; "[Tables]" and the others are not
// tested here.
bool isSection(const std::string& line) {
    return line == "[Links]" || line == "[Columns]" || line == "[End]";
}

// One load: the lines, where it stands, and the problems met so far.
class StructureReader {
public:
    // The reader fills the given design in place; the design must outlive it.
    StructureReader(QueryDesign& design, std::vector<std::string> lines)
        : design_(design), lines_(std::move(lines)) {}

    void read();
    const std::vector<std::string>& problems() const { return problems_; }

private:
    void problem(std::size_t line, const std::string& text) {
        problems_.push_back("Riga " + std::to_string(line + 1) + ": " + text);
    }
    const std::string* line(std::size_t index) const {
        return index < lines_.size() ? &lines_[index] : nullptr;
    }
    // Takes the next token off rest even when it is not a number, so the following values stay in
    // step. A bad value adds a problem naming what, plus the token.
    std::optional<int> number(std::string& rest, std::size_t at, const char* what);
    // The four numbers of an option line; none when one is not a number.
    std::optional<std::array<int, 4>> fourNumbers(std::size_t at, const char* const (&what)[4]);
    void readWindow();
    void readPanes();
    void readDatabase();
    void readTable(std::size_t at);
    void readLink(std::size_t at);
    void readColumn(std::size_t at);

    QueryDesign& design_;
    std::vector<std::string> lines_;
    std::vector<std::string> problems_;
};

// Both a missing token and a non-numeric one give no value and add a problem.
std::optional<int> StructureReader::number(std::string& rest, std::size_t at, const char* what) {
    const std::string token = NextToken(rest);
    std::optional<int> value = parseNumber(token);
    if (!value) problem(at, std::string(what) + " non è un numero (\"" + token + "\").");
    return value;
}

std::optional<std::array<int, 4>> StructureReader::fourNumbers(std::size_t at,
                                                               const char* const (&what)[4]) {
    // All four values are read even after a bad one, so each bad value is reported. The caller
    // gets either all four or none.
    std::string rest = lines_[at];
    std::array<int, 4> values{};
    bool valid = true;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto value = number(rest, at, what[i]);
        valid = valid && value.has_value();
        values[i] = value.value_or(0);
    }
    if (!valid) return std::nullopt;
    return values;
}

void StructureReader::readWindow() {
    if (!line(3)) return;
    WindowLayout& layout = design_.layout;
    if (lines_[3] == "+") {
        layout.maximized = true;
        return;
    }
    const char* const what[4] = {"L'alto della finestra", "La sinistra della finestra",
                                 "L'altezza della finestra", "La larghezza della finestra"};
    if (const auto values = fourNumbers(3, what)) {
        layout.maximized = false;
        layout.top = (*values)[0];
        layout.left = (*values)[1];
        layout.height = (*values)[2];
        layout.width = (*values)[3];
    }
}

void StructureReader::readPanes() {
    if (!line(4)) return;
    const char* const what[4] = {"La vista delle tabelle", "La larghezza delle tabelle",
                                 "La vista delle pagine", "L'altezza delle pagine"};
    if (const auto values = fourNumbers(4, what)) {
        WindowLayout& layout = design_.layout;
        layout.tablesShown = (*values)[0] != 0;
        layout.tablesWidth = (*values)[1];
        layout.pagesShown = (*values)[2] != 0;
        layout.pagesHeight = (*values)[3];
    }
}

void StructureReader::readDatabase() {
    if (const std::string* text = line(6)) {
        std::string rest = *text;
        const std::string name = NextToken(rest);
        const auto system = number(rest, 6, "L'indicatore delle tabelle di sistema");
        design_.engine().SetDatabaseName(name);
        design_.engine().SetShowSystemTables(system.value_or(0) != 0);
    }
    design_.LoadTableList();
}

// A table line is name, top, left, then one check value per item of the opened table. The
// duplicate test runs before a panel is added, so a repeated name costs nothing. Bad top or left
// values are reported and taken as 0.
void StructureReader::readTable(std::size_t at) {
    std::string rest = lines_[at];
    const std::string name = NextToken(rest);
    if (name.empty()) return problem(at, "manca il nome della tabella.");
    if (design_.area().TableByName(name))
        return problem(at, "la tabella " + name + " è ripetuta e non viene caricata.");
    const int top = number(rest, at, "L'alto della tabella").value_or(0);
    const int left = number(rest, at, "La sinistra della tabella").value_or(0);
    TVQBArea& area = design_.area();
    TVQBTable& table = area.addTable();
    bool opened = false;
    try {
        // OpenTable takes left before top, the reverse of the file's order.
        opened = design_.OpenTable(table, name, left, top);
    } catch (const std::exception& error) {
        problem(at, "la tabella " + name + " non si può aprire: " + error.what());
    }
    // A panel whose table did not open, whether OpenTable returned false or threw, is removed
    // again.
    if (!opened) return area.removeTable(&table);
    table.Loading = true;
    bool badCheck = false;
    for (int index = 0; index < table.itemCount(); ++index) {
        const std::string value = NextToken(rest);
        // A missing or empty check value leaves that item as it is. Items past the end of the line
        // get empty tokens, so a short line is not an error.
        if (value.empty()) continue;
        if (auto checked = parseNumber(value))
            table.Checked[index] = *checked != 0;
        else
            badCheck = true;
    }
    table.Loading = false;
    // Bad check values give one problem per table, not one per item.
    if (badCheck) problem(at, "segni di spunta non numerici nella tabella " + name + ".");
}

// A link line is table 1, field 1, table 2, field 2, operator, kind. The operator and kind are
// parsed without per-value messages; their range test below reports them together.
void StructureReader::readLink(std::size_t at) {
    std::string rest = lines_[at];
    const std::string name1 = NextToken(rest);
    const auto index1 = number(rest, at, "L'indice del primo campo");
    const std::string name2 = NextToken(rest);
    const auto index2 = number(rest, at, "L'indice del secondo campo");
    const auto joinOperator = parseNumber(NextToken(rest));
    const auto joinKind = parseNumber(NextToken(rest));
    TVQBTable* table1 = design_.area().TableByName(name1);
    TVQBTable* table2 = design_.area().TableByName(name2);
    // Only the first missing table of the two is reported.
    for (const auto& [table, name] : {std::pair{table1, &name1}, std::pair{table2, &name2}})
        if (!table)
            return problem(
                at, "il collegamento nomina la tabella " + *name + ", che non è nel modello.");
    // A bad index was already reported by number(), so it adds no second message.
    if (!index1 || !index2) return;
    // Item 0 is not a field, so valid indexes run from 1 to itemCount - 1. This is the same rule
    // ConnectFields enforces by throwing.
    if (*index1 < 1 || *index1 >= table1->itemCount() || *index2 < 1 ||
        *index2 >= table2->itemCount())
        return problem(at, "il collegamento nomina un campo che non esiste.");
    // ConnectFields takes the second index before the first, so the two indexes are passed in that
    // order.
    TVQBLink* link = design_.area().ConnectFields(table1, table2, *index2, *index1);
    if (!link) return problem(at, "il collegamento è ripetuto e non viene caricato.");
    const bool operatorOk =
        joinOperator && *joinOperator >= 0 && *joinOperator < kJoinOperatorCount;
    const bool kindOk = joinKind && *joinKind >= 0 && *joinKind < kJoinKindCount;
    // An operator or kind out of range falls back to 0 while the link itself is still kept.
    QueryDesign::setLinkOptions(*link, operatorOk ? *joinOperator : 0, kindOk ? *joinKind : 0);
    if (!operatorOk || !kindOk)
        problem(at,
                "operatore o tipo di collegamento non valido; vale l'unione interna con \"=\".");
}

// A column line is column number, field, table, then one value per row from RowShow to RowLabel.
// The local name number hides the member function, so the call goes through this.
void StructureReader::readColumn(std::size_t at) {
    std::string rest = lines_[at];
    const auto number = this->number(rest, at, "Il numero della colonna");
    const std::string field = NextToken(rest);
    const std::string table = NextToken(rest);
    if (field.empty()) return problem(at, "manca il nome del campo della colonna.");
    if (!design_.area().TableByName(table))
        return problem(
            at, "la colonna " + field + " nomina la tabella " + table + ", che non è nel modello.");
    TVQBGrid& grid = design_.grid();
    // A missing or bad column number is passed on as -1.
    const int column = grid.PlaceColumn(number.value_or(-1), field, table);
    for (int row = RowShow; row <= RowLabel; ++row) grid.setCell(column, row, NextToken(rest));
}

void StructureReader::read() {
    // The problem is placed after the last line. Reading still goes on, so whatever lines exist
    // are used.
    if (lines_.size() < 8) problem(lines_.size(), "il file è incompleto.");
    readWindow();
    readPanes();
    readDatabase();
    std::size_t at = 8;
    for (; at < lines_.size() && !isSection(lines_[at]); ++at) readTable(at);
    if (at >= lines_.size() || lines_[at] != "[Links]") {
        // A file shorter than 8 lines was already reported as incomplete, so it gets no second
        // message here.
        if (lines_.size() >= 8)
            problem(at, "manca la riga [Links]; collegamenti e colonne non letti.");
        return;
    }
    for (++at; at < lines_.size() && !isSection(lines_[at]); ++at) readLink(at);
    if (at >= lines_.size() || lines_[at] != "[Columns]") {
        problem(at, "manca la riga [Columns]; colonne non lette.");
        return;
    }
    // Columns run to "[End]" or to the end of the text; a missing "[End]" is not reported.
    for (++at; at < lines_.size() && lines_[at] != "[End]"; ++at) readColumn(at);
}

// Only values like these are ever written enclosed.
bool needsQuotes(std::string_view value) {
    // A value starting with a quote is quoted as well, so that cutQuoted can tell it from an
    // enclosed value when it is read back.
    return value.find_first_of(",;") != std::string_view::npos || value.starts_with('"');
}

// An enclosed value at the front of the line, cut off with its separator.
// Older files wrote every value as it was, so a value that merely looks
// enclosed but would not have needed it ("Rossi") is left to the plain reading.
std::optional<std::string> cutQuoted(std::string& line) {
    // A doubled quote inside is one quote; the first single quote closes the value. For example,
    // "\"a,\"\"b\",5;" gives a,"b and leaves "5;".
    if (!line.starts_with('"')) return std::nullopt;
    std::string value;
    std::size_t i = 1;
    for (; i < line.size(); ++i) {
        if (line[i] != '"') {
            value += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
            value += '"';
            ++i;
        } else {
            break;
        }
    }
    // With no closing quote, or with something other than a separator right after it, the plain
    // reading takes over.
    if (i >= line.size()) return std::nullopt;
    const std::size_t after = i + 1;
    if (after < line.size() && line[after] != ',' && line[after] != ';') return std::nullopt;
    if (!needsQuotes(value)) return std::nullopt;
    // The separator after the closing quote goes with the value. A closing quote at the very end
    // of the line leaves nothing behind.
    line.erase(0, after < line.size() ? after + 1 : after);
    return value;
}

}  // namespace

// For example, a"b; is written as "a""b;", while Rossi is written bare.
void writeStructureValue(std::ostream& out, std::string_view value) {
    if (!needsQuotes(value)) {
        out << value;
        return;
    }
    out << '"';
    for (char c : value) {
        if (c == '"') out << '"';
        out << c;
    }
    out << '"';
}

std::string NextToken(std::string& line) {
    if (auto quoted = cutQuoted(line)) return std::move(*quoted);
    // Any "," wins over an earlier ";", so "a;b,c;" gives "a;b" and leaves "c;". Only the final
    // ";" of a line is ever cut this way.
    std::size_t cut = line.find(',');
    if (cut == std::string::npos) cut = line.find(';');
    if (cut == std::string::npos) return {};
    std::string value = line.substr(0, cut);
    line.erase(0, cut + 1);
    return value;
}

// The line order here is what StructureReader expects by index: header 0, comment 1, [Options] 2,
// window 3, panes 4, [Database] 5, database 6, [Tables] 7, and tables from 8.
std::string structureText(const QueryDesign& design) {
    std::ostringstream out;
    const WindowLayout& layout = design.layout;
    out << kStructureHeader << kEol << "# Non modificare questo file !" << kEol << "[Options]"
        << kEol;
    if (layout.maximized)
        out << "+" << kEol;
    else
        out << layout.top << ',' << layout.left << ',' << layout.height << ',' << layout.width
            << ';' << kEol;
    out << (layout.tablesShown ? 1 : 0) << ',' << layout.tablesWidth << ','
        << (layout.pagesShown ? 1 : 0) << ',' << layout.pagesHeight << ';' << kEol;
    out << "[Database]" << kEol;
    writeStructureValue(out, design.engine().DatabaseName());
    out << ',' << (design.engine().ShowSystemTables() ? 1 : 0) << ';' << kEol;
    out << "[Tables]" << kEol;
    for (const auto& table : design.area().tables()) {
        writeStructureValue(out, table->TableName);
        out << ',' << table->Top << ',' << table->Left;
        // One check value per item, index 0 included, matching the reader's loop over itemCount.
        for (int index = 0; index < table->itemCount(); ++index)
            out << ',' << (table->isChecked(index) ? 1 : 0);
        out << ';' << kEol;
    }
    out << "[Links]" << kEol;
    for (const auto& link : design.area().links()) {
        writeStructureValue(out, link->Table1->TableName);
        out << ',' << link->FieldIndex1 << ',';
        writeStructureValue(out, link->Table2->TableName);
        out << ',' << link->FieldIndex2 << ',' << link->JoinOperator << ',' << link->JoinKind << ';'
            << kEol;
    }
    out << "[Columns]" << kEol;
    const TVQBGrid& grid = design.grid();
    if (!grid.GridEmpty()) {
        // Columns are numbered from 1, and an empty grid writes no column lines.
        for (int column = 1; column <= grid.lastColumn(); ++column) {
            out << column;
            for (int row = 0; row < kGridRows; ++row) {
                out << ',';
                writeStructureValue(out, grid.cell(column, row));
            }
            out << ';' << kEol;
        }
    }
    out << "[End]" << kEol;
    return out.str();
}

void QueryDesign::SaveStructure(const std::string& path) const {
    writeFileAtomically(path, structureText(*this));
}

bool QueryDesign::LoadStructure(const std::string& path) {
    // Binary mode keeps the CR characters; splitLines removes them.
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream content;
    content << file.rdbuf();
    file.close();
    std::error_code ignored;
    // The file is deleted once it has been read, whether or not its text turns out to be a model;
    // a failed delete is ignored.
    std::filesystem::remove(path, ignored);
    // True only means the file could be opened. Problems inside it go to the prompter as warnings.
    loadStructureText(content.str(), path);
    return true;
}

void QueryDesign::loadStructureText(const std::string& text, const std::string& path) {
    // A byte-order mark from an editor is not part of the header.
    const bool bom = text.rfind("\xEF\xBB\xBF", 0) == 0;
    const std::string_view body = std::string_view(text).substr(bom ? 3 : 0);
    // A query saved without a design hands over an empty file: nothing to load,
    // and nothing wrong to report.
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
    // Only text with content gets past here. An empty or blank file leaves the current design
    // untouched.
    std::vector<std::string> lines = splitLines(std::string(body));
    if (lines.empty() || lines[0] != kStructureHeader) {
        std::error_code ignored;
        const auto full = std::filesystem::absolute(path, ignored);
        // The path is shown absolute when that can be worked out. The design is not cleared for a
        // file that is not a model.
        prompter_.warn("Il file " + (full.empty() ? path : full.string()) +
                       " non è un modello di Quarnel");
        return;
    }
    // The design is cleared only after the header matches, and the query is composed even when
    // some lines failed.
    ClearDesign();
    StructureReader reader(*this, std::move(lines));
    reader.read();
    if (!reader.problems().empty()) {
        std::string message = "Il file " + path + " non è stato letto del tutto:";
        for (const std::string& problem : reader.problems()) message += "\n" + problem;
        prompter_.warn(message);
    }
    ComposeQuery();
}

}  // namespace quarnel
