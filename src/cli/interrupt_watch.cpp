// A signal handler may only do async-signal-safe work, and stopping a query
// is not (it takes locks, a cancel request opens a connection). So the
// handler wakes a watcher thread through a pipe, waits a little for it to
// stop the query, then removes the unfinished files and exits.
#include "cli/interrupt_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "core/atomic_file.h"
#include "data/session.h"

namespace quarnel {

namespace {

// Long enough for a cancel request to reach a server, short enough that an
// unreachable one does not hold the exit back.
constexpr int kStopWaitMs = 3000;

int wakeRead = -1, wakeWrite = -1;  // handler -> watcher
int doneRead = -1, doneWrite = -1;  // watcher -> handler

std::mutex targetMutex;
Session* target = nullptr;

void stopCommand(int signal) {
    if (wakeWrite >= 0) {
        char byte = 1;
        if (::write(wakeWrite, &byte, 1) == 1) {
            pollfd done{doneRead, POLLIN, 0};
            ::poll(&done, 1, kStopWaitMs);
        }
    }
    removeUnfinishedFiles();
    std::_Exit(128 + signal);
}

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
    return set;
}

void watch() {
    // The handler must never run here: it would wait for this very thread.
    sigset_t held = endingSignals();
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
    char byte = 0;
    while (::read(wakeRead, &byte, 1) != 1) {
        if (errno != EINTR) return;
    }
    {
        std::lock_guard lock(targetMutex);
        if (target) target->interrupt();
    }
    [[maybe_unused]] ssize_t written = ::write(doneWrite, &byte, 1);
}

bool startWatcher() {
    int wake[2], done[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) return false;
    if (::pipe2(done, O_CLOEXEC) != 0) {
        ::close(wake[0]);
        ::close(wake[1]);
        return false;
    }
    wakeRead = wake[0];
    doneRead = done[0];
    doneWrite = done[1];
    std::thread(watch).detach();
    wakeWrite = wake[1];  // from now on the handler may wake it
    return true;
}

}  // namespace

void stopCommandsOnSignals() {
    // Without a watcher the handler still removes the files and exits.
    startWatcher();
    struct sigaction action {};
    action.sa_handler = stopCommand;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

InterruptibleSession::InterruptibleSession(Session& session) {
    std::lock_guard lock(targetMutex);
    target = &session;
}

InterruptibleSession::~InterruptibleSession() {
    std::lock_guard lock(targetMutex);
    target = nullptr;
}

}  // namespace quarnel
