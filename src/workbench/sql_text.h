// SQL text as the query editor sees it: tokens for colouring, the text that
// Ctrl+Enter runs, the words offered for completion and the tables a
// hand-typed query reads from. No widgets, so it is tested on its own.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

class Connection;

enum class SqlTokenKind { Keyword, String, Comment, Number, Identifier, Punctuation };

struct SqlToken {
    SqlTokenKind kind;
    int start;
    int length;
};

// What a line leaves open for the next one.
enum SqlScanState : int { kSqlPlain = 0, kSqlInComment = 1, kSqlInString = 2 };

struct SqlScan {
    QVector<SqlToken> tokens;
    int endState = kSqlPlain;
};

// Splits the text (a line or a whole statement) into tokens, starting in the
// state the previous line ended in. Whitespace gives no token; quoted names
// ("x", `x`, [x]) are identifiers, '...' strings with '' inside.
SqlScan scanSql(QStringView text, int startState = kSqlPlain);

bool isSqlKeyword(QStringView word);

// Whether the text just before column (of a line that starts in startState)
// is inside a comment or a quoted string, where nothing is completed.
bool insideCommentOrString(QStringView line, int startState, int column);

// The selection when there is one (without its surrounding blanks), else the
// whole text; a final ";" is dropped. Paragraph separators of a selection are
// line ends.
QString statementToRun(const QString& text, const QString& selection);

// The name being typed just before the cursor, with any "table." in front.
QString completionPrefix(QStringView text, int cursor);

// Table names, their column names and "table.column", each once, sorted
// without regard to case.
QStringList completionWords(const std::map<std::string, std::vector<std::string>>& columnsByTable);
// The same from the open connection's schema (the first kSchemaTableLimit
// tables); a table whose columns cannot be read is offered alone. Nothing
// when the connection is closed or the schema cannot be read.
inline constexpr int kSchemaTableLimit = 500;
QStringList schemaCompletionWords(Connection& connection);

// The tables named after FROM and JOIN, in order, each once (unquoted; a
// schema-qualified name keeps its schema).
std::vector<std::string> tablesOfSql(std::string_view sql);

}  // namespace quarnel
