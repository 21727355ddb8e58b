// Finding the aggregate columns of a statement and the decimals they carry.
#include "workbench/total_formats.h"

#include <QString>
#include <exception>

#include "data/connection.h"
#include "data/result_dataset.h"
#include "workbench/sql_text.h"

namespace quarnel {

namespace {

// Finds the SUM, AVG, MIN, MAX and TOTAL items of a SELECT list and asks the database what kind of
// column each one reads. It does this with a probe query over the same FROM clause that returns no
// rows. StatementTokens holds the statement without its comments. totalSources splits the select
// list at top-level commas and lets readAggregate accept an item only when the whole item is one
// aggregate over a plain or dotted column. totalFormats then keeps currency and sized BCD sources
// whose result column is numeric.
struct Aggregate {
    int column;
    QString argument;
};

class StatementTokens {
public:
    // Comment tokens are dropped here, so every index the readers below use counts only code
    // tokens.
    explicit StatementTokens(QString text) : text_(std::move(text)) {
        for (const SqlToken& token : scanSql(text_).tokens)
            if (token.kind != SqlTokenKind::Comment) tokens_.push_back(token);
    }
    int size() const { return static_cast<int>(tokens_.size()); }
    const SqlToken& at(int i) const { return tokens_[i]; }
    QStringView word(int i) const {
        return QStringView(text_).mid(tokens_[i].start, tokens_[i].length);
    }
    // Returns false past the last token, so callers can probe i+1 or i+2 without a bounds check.
    bool is(int i, const char* word) const {
        return i < size() && this->word(i).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isName(int i) const {
        return i < size() && (tokens_[i].kind == SqlTokenKind::Identifier ||
                              tokens_[i].kind == SqlTokenKind::Keyword);
    }
    // The source text from token first to token last, both included.
    QString slice(int first, int last) const {
        // Works on source positions, so blanks between the two tokens are kept.
        return text_.mid(tokens_[first].start,
                         tokens_[last].start + tokens_[last].length - tokens_[first].start);
    }
    const QString& text() const { return text_; }

private:
    QString text_;
    QVector<SqlToken> tokens_;
};

// SUM(x), SUM(DISTINCT t.x), optionally followed by [AS] alias.
bool readAggregate(const StatementTokens& t, int first, int end, QString& argument) {
    const bool known = t.is(first, "SUM") || t.is(first, "AVG") || t.is(first, "MIN") ||
                       t.is(first, "MAX") || t.is(first, "TOTAL");
    if (!known || !t.is(first + 1, "(")) return false;
    int at = first + 2;
    if (t.is(at, "DISTINCT")) ++at;
    const int nameStart = at;
    // Only a column name may follow: SUM(1), SUM(*) and SUM(a+b) give no entry.
    if (t.at(at).kind != SqlTokenKind::Identifier) return false;
    ++at;
    while (t.is(at, ".") && at + 1 < end && t.at(at + 1).kind == SqlTokenKind::Identifier) at += 2;
    if (at >= end || !t.is(at, ")")) return false;
    argument = t.slice(nameStart, at - 1);
    ++at;
    if (t.is(at, "AS")) ++at;
    if (at < end && t.at(at).kind == SqlTokenKind::Identifier) ++at;
    // The item must end right after the optional alias, so SUM(x) * 2 is not an aggregate column.
    return at == end;
}

bool endsFromClause(const StatementTokens& t, int i) {
    for (const char* word : {"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "UNION", "EXCEPT",
                             "INTERSECT", "OFFSET", "FETCH", ";"})
        if (t.is(i, word)) return true;
    return false;
}

}  // namespace

TotalSources totalSources(Connection& connection, std::string_view sql) {
    const StatementTokens t(QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size())));
    if (!t.is(0, "SELECT")) return {};
    std::vector<Aggregate> aggregates;
    int depth = 0;
    int itemStart = 1;
    int column = 0;
    int from = -1;
    if (t.is(itemStart, "DISTINCT") || t.is(itemStart, "ALL")) ++itemStart;
    for (int i = itemStart; i <= t.size() && from < 0; ++i) {
        // An item ends at a comma or FROM at depth zero. For SELECT a, SUM(b) FROM t the items are
        // "a" (column 0) and "SUM(b)" (column 1), which gives {1, "b"}.
        const bool end = i == t.size() || (depth == 0 && (t.is(i, ",") || t.is(i, "FROM")));
        if (i < t.size() && t.is(i, "(")) ++depth;
        if (i < t.size() && t.is(i, ")")) --depth;
        if (!end) continue;
        QString argument;
        if (readAggregate(t, itemStart, i, argument)) aggregates.push_back({column, argument});
        // Every item is counted, aggregate or not, so `column` is the item's place in the result.
        ++column;
        itemStart = i + 1;
        if (i < t.size() && t.is(i, "FROM")) from = i;
    }
    if (aggregates.empty() || from < 0) return {};
    int fromEnd = from + 1;
    // Tracks depth so that a WHERE inside a FROM subquery does not end the clause.
    for (depth = 0; fromEnd < t.size(); ++fromEnd) {
        if (t.is(fromEnd, "(")) ++depth;
        if (t.is(fromEnd, ")")) --depth;
        if (depth == 0 && endsFromClause(t, fromEnd)) break;
    }
    QString probe = QStringLiteral("SELECT ");
    for (std::size_t i = 0; i < aggregates.size(); ++i)
        probe += (i ? QStringLiteral(", ") : QString()) + aggregates[i].argument;
    // For the example above the probe reads SELECT b FROM t WHERE 1=0.
    probe += u' ' + t.slice(from, fromEnd - 1) + QStringLiteral(" WHERE 1=0");

    TotalSources found;
    // A failing probe gives no formats rather than an error; entries pushed before the failure are
    // kept.
    try {
        auto sources = connection.openQuery(probe.toStdString(), {}, "probe");
        for (std::size_t i = 0; i < aggregates.size(); ++i) {
            if (static_cast<int>(i) >= sources->fieldCount()) break;
            found.push_back({aggregates[i].column, sources->fieldDef(static_cast<int>(i))});
        }
    } catch (const std::exception&) {
        // The totals keep the database's own form.
    }
    return found;
}

std::vector<TotalFormat> totalFormats(const TotalSources& sources, const MemoryDataset& result) {
    std::vector<TotalFormat> formats;
    for (const auto& [target, source] : sources) {
        if (target >= result.fieldCount()) continue;
        const FieldKind kind = result.fieldDef(target).kind;
        if (!isFloatKind(kind) && !isIntegerKind(kind)) continue;
        // Currency gets -1 decimals; BCD kinds get the source size only when it is positive; any
        // other kind gives no entry.
        if (source.kind == FieldKind::Currency)
            formats.push_back({target, -1, true});
        else if ((source.kind == FieldKind::BCD || source.kind == FieldKind::FmtBCD) &&
                 source.size > 0)
            formats.push_back({target, source.size, false});
    }
    return formats;
}

std::vector<TotalFormat> totalFormats(Connection& connection, std::string_view sql,
                                      const MemoryDataset& result) {
    return totalFormats(totalSources(connection, sql), result);
}

}  // namespace quarnel
