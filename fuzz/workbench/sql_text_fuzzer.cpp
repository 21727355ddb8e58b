// The SQL editor's scanner over any text: tokens lie inside the text in
// order, and colouring line by line (each line starting in the state the
// previous one left) marks the same characters as comment or string as
// scanning the text whole. The helpers built on it take any text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "workbench/sql_text.h"

namespace {

using namespace quarnel;

// 'c' comment, 's' string, ' ' anything else, per character.
void mark(const SqlScan& scan, int offset, int size, std::vector<char>& marks) {
    int end = 0;
    for (const SqlToken& token : scan.tokens) {
        if (token.start < end || token.length <= 0 || token.start + token.length > size)
            std::abort();
        end = token.start + token.length;
        const char kind = token.kind == SqlTokenKind::Comment  ? 'c'
                          : token.kind == SqlTokenKind::String ? 's'
                                                               : ' ';
        for (int i = token.start; i < end; ++i) marks[static_cast<std::size_t>(offset + i)] = kind;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const int length = static_cast<int>(text.size());

    std::vector<char> whole(static_cast<std::size_t>(length), ' ');
    mark(scanSql(text), 0, length, whole);

    std::vector<char> lines(static_cast<std::size_t>(length), ' ');
    int state = kSqlPlain;
    for (int start = 0; start <= length;) {
        int end = static_cast<int>(text.indexOf(u'\n', start));
        if (end < 0) end = length;
        const QStringView line = QStringView(text).mid(start, end - start);
        const SqlScan scan = scanSql(line, state);
        mark(scan, start, static_cast<int>(line.size()), lines);
        for (int column = 0; column <= line.size(); ++column)
            insideCommentOrString(line, state, column);
        state = scan.endState;
        start = end + 1;
    }
    // A quoted name may run over a line end, which line colouring does not
    // follow; it changes no comment or string elsewhere only without them.
    const bool quotedNames = text.contains(u'"') || text.contains(u'`') || text.contains(u'[');
    for (int i = 0; i < length && !quotedNames; ++i)
        if (text[i] != u'\n' &&
            whole[static_cast<std::size_t>(i)] != lines[static_cast<std::size_t>(i)])
            std::abort();

    tablesOfSql(bytes);
    statementToRun(text, text.left(length / 2));
    completionPrefix(text, length / 2);
    return 0;
}
