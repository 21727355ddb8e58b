// The run history and the last run's summary.
#include "workbench/run_history.h"

#include <QLocale>

namespace quarnel {

void RunHistory::add(const QString& statement) {
    // Trimming first means "SELECT 1" and " SELECT 1 " count as the same entry, and a text of only
    // blanks ends up empty and is not kept.
    const QString text = statement.trimmed();
    if (text.isEmpty()) return;
    // removeAll before prepend keeps each text at most once, so the list never holds duplicates
    // that the trim below would have to count.
    statements_.removeAll(text);
    statements_.prepend(text);
    while (statements_.size() > kLimit) statements_.removeLast();
}

QString runSummary(double seconds, std::int64_t rows, bool complete) {
    // Two decimals below ten seconds and one from ten on, in the default locale's form: 0.254
    // gives 0.25 and 12.34 gives 12.3.
    const QString time = QLocale().toString(seconds, 'f', seconds < 10 ? 2 : 1);
    const QString rest =
        complete ? QStringLiteral("(totale %1)").arg(rows) : QStringLiteral("(altre da leggere)");
    // The first arg fills %1 with the row count, and the two-argument arg fills %2 and %3 in one
    // pass.
    return QStringLiteral("Righe lette: %1 %2 · eseguita in %3 s").arg(rows).arg(rest, time);
}

}  // namespace quarnel
