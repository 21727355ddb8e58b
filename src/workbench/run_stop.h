// Stops a query run from another thread: the run binds the session it reads
// over, and a stop asks that session to end its statement at once. A stop
// that lands before the statement has begun would be lost (the databases
// only end statements under way), so it is repeated until the run lets go
// of its session.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace quarnel {

class Session;

class RunStop {
public:
    // How often a stop is repeated while the run still holds its session.
    static constexpr std::chrono::milliseconds kRepeat{50};

    ~RunStop();
    // Binds the run's session; throws DataError when the run was stopped
    // before its statement began.
    void attach(std::shared_ptr<Session> session);
    void detach();
    void stop();

private:
    std::mutex mutex_;
    std::shared_ptr<Session> session_;
    bool stopped_ = false;
    // Shared with the thread that repeats the stop; false once detached.
    std::shared_ptr<std::atomic<bool>> attached_;
};

}  // namespace quarnel
