// Stops statements on a MySQL or MariaDB server with "KILL QUERY", over one
// connection of its own that is opened at the first stop and kept: a stop
// is repeated until the run it stops lets go, and must not open a new
// connection each time.
#pragma once

#include <mysql.h>

#include <mutex>
#include <vector>

#include "data/server_login.h"

namespace quarnel {

class MySqlStopper {
public:
    explicit MySqlStopper(ServerLogin login) : login_(std::move(login)) {}
    ~MySqlStopper();
    MySqlStopper(const MySqlStopper&) = delete;
    MySqlStopper& operator=(const MySqlStopper&) = delete;

    // Ends what each of the server connections (by id) is running; a server
    // that cannot be reached leaves them running.
    void stop(const std::vector<unsigned long>& connectionIds);

private:
    bool connect();
    void disconnect();

    ServerLogin login_;
    std::mutex mutex_;
    MYSQL* mysql_ = nullptr;
};

}  // namespace quarnel
