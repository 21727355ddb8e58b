// Stops a query run from another thread: the run binds the session it reads
// over, and a stop asks that session to end its statement at once.
#pragma once

#include <memory>
#include <mutex>

namespace quarnel {

class Session;

class RunStop {
public:
    // Binds the run's session; throws DataError when the run was stopped
    // before its statement began.
    void attach(std::shared_ptr<Session> session);
    void detach();
    void stop();

private:
    std::mutex mutex_;
    std::shared_ptr<Session> session_;
    bool stopped_ = false;
};

}  // namespace quarnel
