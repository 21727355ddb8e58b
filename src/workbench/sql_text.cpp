// The editor's SQL scanner and the texts built on it.
#include "workbench/sql_text.h"

#include <QSet>
#include <algorithm>
#include <exception>

#include "data/connection.h"

namespace quarnel {

namespace {

// Built once on first use as a function-local static. The words are stored in upper case, so
// lookups must upper-case the word first.
const QSet<QString>& keywords() {
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* word :
             {"ADD",       "ALL",    "ALTER",   "AND",        "ANY",     "AS",         "ASC",
              "AVG",       "BEGIN",  "BETWEEN", "BY",         "CASE",    "CAST",       "CHECK",
              "COALESCE",  "COLUMN", "COMMIT",  "CONSTRAINT", "COUNT",   "CREATE",     "CROSS",
              "DEFAULT",   "DELETE", "DESC",    "DISTINCT",   "DROP",    "ELSE",       "END",
              "ESCAPE",    "EXCEPT", "EXISTS",  "FALSE",      "FETCH",   "FOREIGN",    "FROM",
              "FULL",      "GROUP",  "HAVING",  "IN",         "INDEX",   "INNER",      "INSERT",
              "INTERSECT", "INTO",   "IS",      "JOIN",       "KEY",     "LEFT",       "LIKE",
              "LIMIT",     "MAX",    "MIN",     "NATURAL",    "NOT",     "NULL",       "OFFSET",
              "ON",        "OR",     "ORDER",   "OUTER",      "PRIMARY", "REFERENCES", "RIGHT",
              "ROLLBACK",  "SELECT", "SET",     "SUM",        "TABLE",   "THEN",       "TOP",
              "TRUE",      "UNION",  "UNIQUE",  "UPDATE",     "USING",   "VALUES",     "VIEW",
              "WHEN",      "WHERE",  "WITH"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}

// Digits and '$' may continue a name but cannot start one: "a$1" is one name, while "$a" starts
// with punctuation.
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

struct QuoteEnd {
    int end;      // just past the closing quote, or the text's end
    bool closed;  // false: the quote runs on past the text
};

// A doubled closing quote stands for one quote inside.
QuoteEnd closeQuote(QStringView text, int from, QChar close, bool doubled) {
    // With doubled quotes, "'it''s'" scanned from 1 skips the pair at 3 and 4, finds the close at
    // 6 and returns {7, true}.
    for (int i = from; i < text.size(); ++i) {
        if (text[i] != close) continue;
        if (doubled && i + 1 < text.size() && text[i + 1] == close) {
            ++i;
            continue;
        }
        return {i + 1, true};
    }
    // No closing quote: the span runs to the end of the text, so the caller can carry the open
    // state to the next line.
    return {static_cast<int>(text.size()), false};
}

// Takes digits, an optional fraction, and an exponent only when a digit follows 'e' or its sign.
// "1.5e-3" is taken whole, but "2e+x" stops after the 2.
int numberEnd(QStringView text, int i) {
    const int n = static_cast<int>(text.size());
    while (i < n && text[i].isDigit()) ++i;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit()) ++i;
    }
    if (i + 1 < n && (text[i] == u'e' || text[i] == u'E') &&
        (text[i + 1].isDigit() ||
         ((text[i + 1] == u'+' || text[i + 1] == u'-') && i + 2 < n && text[i + 2].isDigit()))) {
        i += 2;
        while (i < n && text[i].isDigit()) ++i;
    }
    return i;
}

// Strips the first and last characters when the name opens with a quote or bracket. Doubled inner
// quotes become one, so "a""b" becomes a"b, while bracket names are kept as written.
QString unquoted(QStringView name) {
    if (name.size() >= 2) {
        const QChar first = name.front();
        if (first == u'"' || first == u'`' || first == u'[') {
            const QChar close = first == u'[' ? u']' : first;
            QString inner = name.mid(1, name.size() - 2).toString();
            if (close != u']') inner.replace(QString(2, close), QString(close));
            return inner;
        }
    }
    return name.toString();
}

}  // namespace

bool isSqlKeyword(QStringView word) {
    return keywords().contains(word.toString().toUpper());
}

// Scans one line at a time: startState says whether the previous line ended inside a block comment
// or a string, and endState is what the next line starts with.
SqlScan scanSql(QStringView text, int startState) {
    SqlScan scan;
    const int n = static_cast<int>(text.size());
    int i = 0;
    // Each token moves i to its end, so the main loop resumes just past it.
    auto add = [&](SqlTokenKind kind, int start, int end) {
        scan.tokens.push_back({kind, start, end - start});
        i = end;
    };
    if (startState == kSqlInComment) {
        const auto close = text.indexOf(u"*/");
        if (close < 0) {
            // An empty line inside a comment adds no zero-length token but keeps the comment state
            // going.
            if (n > 0) scan.tokens.push_back({SqlTokenKind::Comment, 0, n});
            scan.endState = kSqlInComment;
            return scan;
        }
        add(SqlTokenKind::Comment, 0, static_cast<int>(close) + 2);
    } else if (startState == kSqlInString) {
        const QuoteEnd quote = closeQuote(text, 0, u'\'', true);
        // quote.end is 0 only for an empty text. A line inside a string yields one String token up
        // to the closing quote, or over the whole line.
        if (quote.end > 0) add(SqlTokenKind::String, 0, quote.end);
        if (!quote.closed) {
            scan.endState = kSqlInString;
            return scan;
        }
    }
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            // A line comment ends at the newline and sets no state, because it cannot run into the
            // next line.
            const auto lineEnd = text.indexOf(u'\n', i);
            add(SqlTokenKind::Comment, i, lineEnd < 0 ? n : static_cast<int>(lineEnd));
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const auto close = text.indexOf(u"*/", i + 2);
            if (close < 0) {
                add(SqlTokenKind::Comment, i, n);
                // The block comment goes on past this text, so the next line starts in
                // kSqlInComment.
                scan.endState = kSqlInComment;
            } else {
                add(SqlTokenKind::Comment, i, static_cast<int>(close) + 2);
            }
        } else if (c == u'\'') {
            const QuoteEnd quote = closeQuote(text, i + 1, u'\'', true);
            add(SqlTokenKind::String, i, quote.end);
            // A string that does not close here makes the next line continue it.
            if (!quote.closed) scan.endState = kSqlInString;
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? u']' : c;
            // Brackets close at the first ']' with no doubling. Double quotes and backticks take a
            // doubled close as one inside. No state is carried, so an unclosed one ends at the
            // text's end.
            add(SqlTokenKind::Identifier, i, closeQuote(text, i + 1, close, c != u'[').end);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && text[i + 1].isDigit())) {
            const int end = numberEnd(text, i);
            // "1abc" is a name as databases read it, not a number.
            if (end < n && isNameChar(text[end])) {
                int j = end;
                while (j < n && isNameChar(text[j])) ++j;
                add(SqlTokenKind::Identifier, i, j);
            } else {
                add(SqlTokenKind::Number, i, end);
            }
        } else if (isNameStart(c)) {
            int j = i + 1;
            while (j < n && isNameChar(text[j])) ++j;
            // Keywords are matched whatever their case, so "select" and "Select" are both Keyword.
            add(isSqlKeyword(text.mid(i, j - i)) ? SqlTokenKind::Keyword : SqlTokenKind::Identifier,
                i, j);
        } else {
            // Any other character becomes a one-character Punctuation token, including '.', ','
            // and '('.
            add(SqlTokenKind::Punctuation, i, i + 1);
        }
    }
    return scan;
}

// Scans only the text before the cursor column. An open comment or string at that point means the
// cursor is inside one.
bool insideCommentOrString(QStringView line, int startState, int column) {
    const SqlScan scan = scanSql(line.left(column), startState);
    if (scan.endState != kSqlPlain) return true;
    if (scan.tokens.isEmpty()) return false;
    const SqlToken& last = scan.tokens.back();
    // A last token that ends before the column has blanks between it and the cursor, so the cursor
    // is in plain text.
    if (last.start + last.length < column) return false;
    // A line comment runs to the end; a closed string or comment ends before.
    if (last.kind == SqlTokenKind::Comment) return line.mid(last.start).startsWith(u"--");
    return false;
}

QString statementToRun(const QString& text, const QString& selection) {
    // A selection of only blanks counts as none, so the whole text runs.
    QString run = selection.trimmed().isEmpty() ? text : selection;
    // Unicode paragraph and line separators become '\n', so the statement reaches the database
    // with ordinary line breaks.
    run.replace(QChar::ParagraphSeparator, u'\n');
    run.replace(QChar::LineSeparator, u'\n');
    run = run.trimmed();
    while (run.endsWith(u';')) run = run.chopped(1).trimmed();
    return run;
}

QString completionPrefix(QStringView text, int cursor) {
    // A cursor outside the text is clamped to it, so the backward walk never reads past either
    // end.
    cursor = std::clamp(cursor, 0, static_cast<int>(text.size()));
    int start = cursor;
    while (start > 0 && (isNameChar(text[start - 1]) || text[start - 1] == u'.')) --start;
    return text.mid(start, cursor - start).toString();
}

// Offers each table, each column, and each table.column. A column name shared by several tables is
// listed once, through seen.
QStringList completionWords(const std::map<std::string, std::vector<std::string>>& columnsByTable) {
    QSet<QString> seen;
    QStringList words;
    auto add = [&](const QString& word) {
        if (!word.isEmpty() && !seen.contains(word)) {
            seen.insert(word);
            words << word;
        }
    };
    for (const auto& [table, columns] : columnsByTable) {
        const QString tableName = QString::fromStdString(table);
        add(tableName);
        for (const std::string& column : columns) {
            add(QString::fromStdString(column));
            add(tableName + u'.' + QString::fromStdString(column));
        }
    }
    // Case-insensitive order, with ties broken case-sensitively so the order is fixed: "AB" comes
    // before "ab".
    std::sort(words.begin(), words.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return words;
}

QStringList schemaCompletionWords(Connection& connection) {
    std::map<std::string, std::vector<std::string>> columns;
    try {
        // A closed connection, or any failure listing the tables, gives no words at all rather
        // than an error.
        if (!connection.isOpen()) return {};
        // A file table's columns are known only once it is loaded, and
        // opening the editor must not load every file of the folder.
        const bool tablesOnly = connection.backend() == Backend::FileData;
        int count = 0;
        for (const std::string& table : connection.tableNames()) {
            // Only the first kSchemaTableLimit tables are offered, so a very large schema is not
            // read column by column.
            if (++count > kSchemaTableLimit) break;
            // The entry is created before the fields are read, so the table name is still offered
            // when its columns are skipped or cannot be read.
            std::vector<std::string>& fields = columns[table];
            if (tablesOnly) continue;
            try {
                // A table whose fields cannot be read keeps an empty list, and the remaining
                // tables are still read.
                fields = connection.fieldNames(table);
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    return completionWords(columns);
}

std::vector<std::string> tablesOfSql(std::string_view sql) {
    const QString text = QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size()));
    QVector<SqlToken> tokens;
    for (const SqlToken& token : scanSql(text).tokens)
        if (token.kind != SqlTokenKind::Comment) tokens.push_back(token);
    auto word = [&](int at) { return QStringView(text).mid(tokens[at].start, tokens[at].length); };
    auto isKeyword = [&](int at, const char* keyword) {
        return at < tokens.size() && tokens[at].kind == SqlTokenKind::Keyword &&
               word(at).compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    };
    auto isPunctuation = [&](int at, char16_t c) {
        return at < tokens.size() && tokens[at].kind == SqlTokenKind::Punctuation &&
               word(at).front() == c;
    };
    std::vector<std::string> tables;
    const int count = static_cast<int>(tokens.size());
    for (int i = 0; i < count; ++i) {
        // Only Keyword tokens match, so a quoted "from" identifier never starts a table list.
        if (!isKeyword(i, "FROM") && !isKeyword(i, "JOIN")) continue;
        // After FROM, tables may follow in a comma list. After JOIN, only one table is taken.
        const bool list = isKeyword(i, "FROM");
        int at = i + 1;
        while (at < count && tokens[at].kind == SqlTokenKind::Identifier) {
            QString name = unquoted(word(at));
            ++at;
            // Dotted parts are joined after unquoting, so [dbo].[t] gives dbo.t.
            while (isPunctuation(at, u'.') && at + 1 < count &&
                   tokens[at + 1].kind == SqlTokenKind::Identifier) {
                name += u'.' + unquoted(word(at + 1));
                at += 2;
            }
            const std::string table = name.toStdString();
            // Duplicates are skipped, and the tables keep the order they first appear in.
            if (std::find(tables.begin(), tables.end(), table) == tables.end())
                tables.push_back(table);
            if (isKeyword(at, "AS")) ++at;
            // An optional AS and one alias are skipped: "FROM a x, b AS y" yields a and b.
            if (at < count && tokens[at].kind == SqlTokenKind::Identifier) ++at;  // alias
            // The list ends at anything but a comma. "FROM (" yields nothing, since "(" is
            // punctuation and not a name.
            if (!list || !isPunctuation(at, u',')) break;
            ++at;
        }
    }
    return tables;
}

}  // namespace quarnel
