// Loading one text into a table.
#include "data/filedata/text_table.h"

#include <algorithm>
#include <optional>

#include "core/encoding.h"
#include "data/data_error.h"
#include "data/filedata/delimited_scanner.h"
#include "data/filedata/table_loader.h"
#include "data/filedata/text_decoder.h"
#include "data/sqlite_result.h"

namespace quarnel {

namespace {

// Texts longer than this make a memo column, as Jet's text columns hold 255.
constexpr std::size_t kTextColumnLimit = 255;

// How far reading goes between two reports of the text it is done with.
constexpr std::ptrdiff_t kReadStretch = 4 << 20;

// Calls readUpTo with the span read since the previous report, once that span reaches kReadStretch
// (4 << 20 = 4194304 bytes). For example, a position 5 MiB past last_ reports [last_, at) and
// moves last_ to at. An empty readUpTo never reports.
class ReadProgress {
public:
    ReadProgress(const TextReadUpTo& readUpTo, const char* start)
        : readUpTo_(readUpTo), last_(start) {}
    void passed(const char* at) {
        if (readUpTo_ && at - last_ >= kReadStretch) {
            readUpTo_(last_, at);
            last_ = at;
        }
    }

private:
    // Held by reference, so the callable must outlive this object. In loadTextTable it is a
    // parameter that lasts the whole call.
    const TextReadUpTo& readUpTo_;
    const char* last_;
};

// Chooses the fixed-width scanner when fixedLength is set and the delimited one otherwise. The
// widths are those of the schema.ini columns, in order.
class RecordSource {
public:
    RecordSource(std::string_view text, const TextTableSettings& settings) {
        if (settings.fixedLength) {
            std::vector<std::size_t> widths;
            for (const SchemaIniColumn& column : settings.columns) widths.push_back(column.width);
            fixed_.emplace(text, std::move(widths));
        } else {
            delimited_.emplace(text, settings.delimiter);
        }
    }
    bool next(std::vector<TextField>& fields) {
        return fixed_ ? fixed_->next(fields) : delimited_->next(fields);
    }
    const char* position() const { return fixed_ ? fixed_->position() : delimited_->position(); }

private:
    std::optional<DelimitedScanner> delimited_;
    std::optional<FixedWidthScanner> fixed_;
};

enum class StoreAs { Text, Boolean, Integer, Float, Date, Time, DateTime };

// kind is widened over every data row of the first pass. longest is the largest raw byte length of
// a field before decoding. storeAs is set only once the declared types are known.
struct ColumnPlan {
    std::string name;
    std::string type;  // declared type when schema.ini gives it
    TextCellKind kind = TextCellKind::Null;
    std::size_t longest = 0;
    StoreAs storeAs = StoreAs::Text;
};

// Only these exact upper-case names map to a kind. Every other type, the memo type and "TEXT"
// included, is stored as text. CURRENCY is stored as a float.
StoreAs storeAsOf(const std::string& type) {
    if (type == "BOOLEAN") return StoreAs::Boolean;
    if (type == "INTEGER") return StoreAs::Integer;
    if (type == "FLOAT" || type == "CURRENCY") return StoreAs::Float;
    if (type == "DATE") return StoreAs::Date;
    if (type == "TIME") return StoreAs::Time;
    if (type == "DATETIME") return StoreAs::DateTime;
    return StoreAs::Text;
}

// A schema.ini type always wins. Otherwise the inferred kind decides, and Null (a column with only
// empty cells, or no rows at all) falls to text like Text. A text column whose longest field is
// 300 bytes becomes kMemoType, while one of 255 or fewer stays TEXT.
std::string declaredType(const ColumnPlan& column) {
    if (!column.type.empty()) return column.type;
    switch (column.kind) {
        case TextCellKind::Integer:
            return "INTEGER";
        case TextCellKind::Float:
            return "FLOAT";
        case TextCellKind::Date:
            return "DATE";
        case TextCellKind::DateTime:
            return "DATETIME";
        case TextCellKind::Null:
        case TextCellKind::Text:
            break;
    }
    return column.longest > kTextColumnLimit ? kMemoType : "TEXT";
}

void storeCell(TableLoader& loader, int index, const ColumnPlan& column, const TextField& field,
               std::string_view text, const TextCellRules& rules) {
    const StoreAs storeAs = column.storeAs;
    // An empty field is NULL, except a quoted one in a text column: "a,,b" stores NULL in the
    // middle and "a,\"\",b" stores an empty string.
    if (field.text.empty()) {
        if (field.quoted && storeAs == StoreAs::Text)
            loader.setText(index, text);
        else
            loader.setNull(index);
        return;
    }
    // Text columns store the decoded value. Every other kind is read from the raw field.text.
    if (storeAs == StoreAs::Text) return loader.setText(index, text);
    if (storeAs == StoreAs::Boolean) {
        bool flag = false;
        if (readBooleanText(field.text, flag)) return loader.setBoolean(index, flag);
        // A value readBooleanText cannot read becomes NULL, not false.
        return loader.setNull(index);
    }
    TextCell cell = readTextCell(field.text, rules);
    // The retry with leadingZeros is made only for numeric columns, so "00012" elsewhere keeps its
    // zeros as text.
    if ((storeAs == StoreAs::Integer || storeAs == StoreAs::Float) &&
        cell.kind == TextCellKind::Text) {
        // "00012" in a column declared numeric is the number 12.
        TextCellRules numeric = rules;
        numeric.leadingZeros = true;
        cell = readTextCell(field.text, numeric);
    }
    if (storeAs == StoreAs::Integer && cell.kind == TextCellKind::Integer)
        return loader.setInteger(index, cell.integer);
    // An integer column takes "1.5" as the float 1.5, and a float column takes "3" as 3.0.
    if (storeAs == StoreAs::Integer || storeAs == StoreAs::Float) {
        if (cell.kind == TextCellKind::Integer)
            return loader.setFloat(index, static_cast<double>(cell.integer));
        if (cell.kind == TextCellKind::Float) return loader.setFloat(index, cell.number);
    }
    // A date or date-time value is stored only in a Date, Time or DateTime column. In any other
    // column it falls through to NULL.
    if (cell.kind == TextCellKind::Date || cell.kind == TextCellKind::DateTime) {
        if (storeAs == StoreAs::Date) return loader.setDateTime(index, cell.when, FieldKind::Date);
        if (storeAs == StoreAs::Time) return loader.setDateTime(index, cell.when, FieldKind::Time);
        if (storeAs == StoreAs::DateTime)
            return loader.setDateTime(index, cell.when, FieldKind::DateTime);
    }
    // A value that does not fit its column's kind is no value of it.
    loader.setNull(index);
}

}  // namespace

// Counts the candidates only up to the first line break outside quotes, and a line break inside
// quotes does not stop the count. Ties go to the earlier candidate in the order , ; tab |, because
// only a strictly larger count replaces best. For example, "a;b,c;d" has two ';' and one ',' and
// gives ';'. A line with no candidate at all gives ','.
char guessDelimiter(std::string_view text) {
    std::size_t counts[4] = {0, 0, 0, 0};
    const char candidates[4] = {',', ';', '\t', '|'};
    bool quoted = false;
    for (char c : text) {
        // The quote flips the state before it is tested, so the quote characters themselves are
        // never counted.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        for (int i = 0; i < 4; ++i)
            if (c == candidates[i]) ++counts[i];
    }
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (counts[i] > counts[best]) best = i;
    return candidates[best];
}

std::string loadTextTable(sqlite3* db, std::string_view tableName, std::string_view text,
                          const TextTableSettings& settings, const TextReadUpTo& readUpTo) {
    // The settings name a code page, or else guessCodePage picks one. When neither does, valid
    // UTF-8 gives 65001 and any other text gives 1252.
    int codePage = settings.codePage != 0 ? settings.codePage : guessCodePage(text);
    // Plain ASCII is UTF-8 too, and is then kept as it is.
    if (codePage == 0) codePage = utf8Valid(text) ? 65001 : 1252;
    TextDecoder decoder(codePage);
    std::vector<TextField> fields;
    std::string buffer;

    // Pass 1: the header, the number of columns and the kind of each.
    std::vector<ColumnPlan> columns;
    // The schema.ini columns seed the plan with their names and types. Rows wider than them add
    // unnamed, untyped columns.
    for (const SchemaIniColumn& given : settings.columns)
        columns.push_back({given.name, given.type});
    RecordSource first(text, settings);
    ReadProgress firstProgress(readUpTo, text.data());
    bool headerRow = settings.header;
    std::vector<std::string> headerNames;
    while (first.next(fields)) {
        if (headerRow) {
            headerRow = false;
            for (const TextField& field : fields)
                headerNames.emplace_back(decoder.decode(field.text, buffer));
            // The header also widens the plan, so a header with more names than the data rows have
            // fields still yields a column for each name.
            if (columns.size() < fields.size()) columns.resize(fields.size());
            continue;
        }
        if (columns.size() < fields.size()) columns.resize(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            ColumnPlan& column = columns[i];
            column.longest = std::max(column.longest, fields[i].text.size());
            // A declared type stops the inference, and so does Text, since no value widens it
            // further.
            if (column.type.empty() && column.kind != TextCellKind::Text)
                column.kind =
                    widenKind(column.kind, readTextCell(fields[i].text, settings.rules).kind);
        }
        firstProgress.passed(first.position());
    }
    // A file with no records still gets one column, which becomes F1 below.
    if (columns.empty()) columns.resize(1);  // an empty file is a table of one column

    std::vector<std::string> names;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::string name = columns[i].name;
        // A schema.ini name comes first, then the header's name, and spaces at both ends are
        // trimmed. A third column left without a name becomes "F3". uniqueFieldNames then resolves
        // any duplicate names.
        if (name.empty() && i < headerNames.size()) name = headerNames[i];
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        names.push_back(name.empty() ? "F" + std::to_string(i + 1) : name);
    }
    names = uniqueFieldNames(std::move(names));
    std::vector<LoadColumn> loadColumns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        loadColumns.push_back({names[i], declaredType(columns[i])});
        // Inferred kinds go through the same type string as declared ones, so both are stored by
        // one rule.
        columns[i].storeAs = storeAsOf(loadColumns.back().type);
    }

    // Pass 2: the rows.
    TableLoader loader(db, tableName, loadColumns);
    // One decode buffer per column, reused on every row.
    std::vector<std::string> decoded(columns.size());
    RecordSource second(text, settings);
    ReadProgress secondProgress(readUpTo, text.data());
    // The header is skipped by the same rule the first pass used, so both passes see the same data
    // rows.
    bool skipHeader = settings.header;
    while (second.next(fields)) {
        if (skipHeader) {
            skipHeader = false;
            continue;
        }
        // The first pass has made columns at least as wide as any row, so a row only sets its own
        // cells. Cells missing from a short row are left to TableLoader.
        std::size_t count = std::min(fields.size(), columns.size());
        for (std::size_t i = 0; i < count; ++i) {
            std::string_view value = decoder.decode(fields[i].text, decoded[i]);
            storeCell(loader, static_cast<int>(i), columns[i], fields[i], value, settings.rules);
        }
        loader.endRow();
        secondProgress.passed(second.position());
    }
    loader.finish();
    // This may differ from tableName, because the loader reports the name the table actually got.
    return loader.tableName();
}

}  // namespace quarnel
