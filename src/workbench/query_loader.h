// Runs a query off the user-interface thread: a fresh connection is opened
// and the result read on a worker thread, then handed back through a queued
// signal. Each run carries a token; cancelling stops the statement in the
// database and drops the token, so a late result is thrown away and nothing
// the program holds is changed.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

#include "workbench/shared_connection.h"

namespace quarnel {

class RunStop;

class QueryLoader : public QObject {
    Q_OBJECT
public:
    explicit QueryLoader(QObject* parent = nullptr);
    ~QueryLoader() override;

    // Starts a run; a run still going is cancelled first. Returns its token.
    std::uint64_t start(RunRequest request);
    void cancel();
    bool running() const;
    // Rows read so far by the current run (0 while the backend reports none).
    std::int64_t rowsRead() const;
    // Blocks until every worker started by this loader has ended and its
    // outcome has been posted (tests, command line). Posted signals are
    // delivered by the next turn of the event loop.
    void waitForWorkers();

    // The result of the finished run; valid after finished(), taken once.
    RunResult takeResult();

signals:
    void finished(quint64 token);
    void failed(quint64 token, const QString& message);

private:
    struct Shared;
    void deliver(std::uint64_t token, RunResult result, const QString& error, bool ok);

    std::shared_ptr<Shared> shared_;
    std::uint64_t current_ = 0;
    std::shared_ptr<RunStop> stop_;  // the current run's
    RunResult result_;
};

}  // namespace quarnel
