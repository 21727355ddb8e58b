// The stop of a query run.
#include "workbench/run_stop.h"

#include "data/data_error.h"
#include "data/session.h"

namespace quarnel {

void RunStop::attach(std::shared_ptr<Session> session) {
    std::lock_guard lock(mutex_);
    if (stopped_) throw DataError("Esecuzione annullata.");
    session_ = std::move(session);
}

void RunStop::detach() {
    std::lock_guard lock(mutex_);
    session_.reset();
}

void RunStop::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    if (session_) session_->interrupt();
}

}  // namespace quarnel
