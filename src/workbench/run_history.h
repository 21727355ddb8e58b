// The statements run since the program started, newest first, and the
// console's line about the last run.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace quarnel {

class RunHistory {
public:
    static constexpr int kLimit = 100;

    // A statement run again moves to the front instead of being listed twice;
    // blank ones are not kept.
    void add(const QString& statement);
    const QStringList& statements() const { return statements_; }

private:
    QStringList statements_;
};

// "Righe lette: 3 (totale 3) · eseguita in 0,25 s", the time in the default
// locale's form; while more rows are to come, "(altre da leggere)".
QString runSummary(double seconds, std::int64_t rows, bool complete);

}  // namespace quarnel
