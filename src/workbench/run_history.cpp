// The run history and the last run's summary.
#include "workbench/run_history.h"

#include <QLocale>

namespace quarnel {

void RunHistory::add(const QString& statement) {
    const QString text = statement.trimmed();
    if (text.isEmpty()) return;
    statements_.removeAll(text);
    statements_.prepend(text);
    while (statements_.size() > kLimit) statements_.removeLast();
}

QString runSummary(double seconds, std::int64_t rows) {
    const QString time = QLocale().toString(seconds, 'f', seconds < 10 ? 2 : 1);
    const QString count =
        rows == 1 ? QStringLiteral("1 riga") : QStringLiteral("%1 righe").arg(rows);
    return QStringLiteral("%1 in %2 s").arg(count, time);
}

}  // namespace quarnel
