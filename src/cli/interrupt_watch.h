// Ctrl-C (or a kill) during a command: the running query is stopped at the
// database, no half-written file stays behind, and the exit status says which
// signal ended the run (130 for Ctrl-C).
#pragma once

namespace quarnel {

class Session;

// Installs the handlers of SIGINT, SIGTERM and SIGHUP for a command.
void stopCommandsOnSignals();

// While it lives, an ending signal first asks the session to stop the
// statement it runs (an SQLite interrupt, PostgreSQL's cancel request).
class InterruptibleSession {
public:
    explicit InterruptibleSession(Session& session);
    ~InterruptibleSession();
    InterruptibleSession(const InterruptibleSession&) = delete;
    InterruptibleSession& operator=(const InterruptibleSession&) = delete;
};

}  // namespace quarnel
