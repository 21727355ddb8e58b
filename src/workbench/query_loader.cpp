// The worker threads of query runs and the hand-over to the UI thread.
#include "workbench/query_loader.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "data/read_progress.h"
#include "workbench/run_stop.h"

namespace quarnel {

// Workers hold their own shared_ptr to this block, so it outlives the loader; owner is cleared
// under the mutex so that a worker finishing later posts nothing.
struct QueryLoader::Shared {
    std::mutex mutex;
    std::condition_variable idle;
    QueryLoader* owner = nullptr;  // cleared when the loader goes
    int workers = 0;
    std::shared_ptr<ReadProgress> progress = std::make_shared<ReadProgress>();  // the current run's
};

QueryLoader::QueryLoader(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
}

QueryLoader::~QueryLoader() {
    // Taking the lock means no worker is between reading owner and posting to it while the pointer
    // is cleared.
    std::lock_guard lock(shared_->mutex);
    shared_->owner = nullptr;
}

std::uint64_t QueryLoader::start(RunRequest request) {
    // Cancelling first advances current_ and stops the previous run, so its late delivery fails
    // the token check.
    cancel();
    // For example, with current_ at 4, cancel() makes it 5 and this run's token is 6.
    const std::uint64_t token = ++current_;
    auto progress = std::make_shared<ReadProgress>();
    auto stop = std::make_shared<RunStop>();
    stop_ = stop;
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->workers;
        // rowsRead() switches to the new run's counter; an older worker still writes only its own.
        shared_->progress = progress;
    }
    // The thread captures copies of the shared block, the token and the request, never this, and
    // is detached.
    std::thread([shared = shared_, token, progress, stop, request = std::move(request)]() mutable {
        RunResult result;
        QString error;
        bool ok = false;
        try {
            // For this thread, the counter receives the rows read while executeRun works.
            const ScopedReadProgress reporting(progress.get());
            result = executeRun(request, stop.get());
            ok = true;
        } catch (const std::exception& e) {
            // Only std::exception is caught; its text becomes the failure message.
            error = QString::fromUtf8(e.what());
        }
        std::lock_guard lock(shared->mutex);
        if (QueryLoader* owner = shared->owner) {
            // The result travels to the UI thread; a run dropped meanwhile is
            // discarded there.
            auto box = std::make_shared<RunResult>(std::move(result));
            QMetaObject::invokeMethod(
                owner,
                [owner, token, box, error, ok] {
                    owner->deliver(token, std::move(*box), error, ok);
                },
                Qt::QueuedConnection);
        }
        // The count drops after posting and under the same lock, so waitForWorkers() returns only
        // when no worker can still touch the owner.
        --shared->workers;
        shared->idle.notify_all();
    }).detach();
    return token;
}

void QueryLoader::cancel() {
    ++current_;
    if (stop_) stop_->stop();
    stop_.reset();
}

bool QueryLoader::running() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->workers > 0;
}

std::int64_t QueryLoader::rowsRead() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->progress->rows;
}

void QueryLoader::waitForWorkers() {
    std::unique_lock lock(shared_->mutex);
    shared_->idle.wait(lock, [this] { return shared_->workers == 0; });
}

RunResult QueryLoader::takeResult() {
    // The stored result is moved out, so a second call gets whatever the move left behind.
    return std::move(result_);
}

void QueryLoader::deliver(std::uint64_t token, RunResult result, const QString& error, bool ok) {
    // A token other than current_ belongs to a run that was cancelled or replaced, so its result
    // is dropped without a signal.
    if (token != current_) return;  // cancelled or replaced
    if (!ok) {
        emit failed(token, error);
        return;
    }
    result_ = std::move(result);
    emit finished(token);
}

}  // namespace quarnel
