// The stop of a query run.
#include "workbench/run_stop.h"

#include <thread>

#include "data/data_error.h"
#include "data/session.h"

namespace quarnel {

RunStop::~RunStop() {
    detach();
}

void RunStop::attach(std::shared_ptr<Session> session) {
    std::lock_guard lock(mutex_);
    if (stopped_) throw DataError("Esecuzione annullata.");
    session_ = std::move(session);
    attached_ = std::make_shared<std::atomic<bool>>(true);
}

void RunStop::detach() {
    std::lock_guard lock(mutex_);
    session_.reset();
    if (attached_) *attached_ = false;
    attached_.reset();
}

void RunStop::stop() {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopped_ = true;
    if (!session_) return;
    session_->interrupt();
    // The run may not have sent its statement yet: ask again until it ends.
    std::thread([weak = std::weak_ptr<Session>(session_), attached = attached_] {
        while (true) {
            std::this_thread::sleep_for(kRepeat);
            if (!*attached) return;
            if (auto session = weak.lock()) session->interrupt();
        }
    }).detach();
}

}  // namespace quarnel
