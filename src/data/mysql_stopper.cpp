#include "data/mysql_stopper.h"

#include <string>

namespace quarnel {

namespace {

constexpr unsigned kConnectTimeoutSeconds = 15;

// The client library's own errors (2000-2999): the connection failed, not the statement.
bool isClientError(unsigned error) {
    return error >= 2000 && error < 3000;
}

}  // namespace

MySqlStopper::~MySqlStopper() {
    disconnect();
}

void MySqlStopper::stop(const std::vector<unsigned long>& connectionIds) {
    std::lock_guard lock(mutex_);
    for (unsigned long id : connectionIds) {
        const std::string kill = "KILL QUERY " + std::to_string(id);
        // A kept connection the server has since closed is opened once more;
        // a refusal from the server (a statement already over) is not retried.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!connect()) return;
            if (mysql_real_query(mysql_, kill.data(), kill.size()) == 0) break;
            if (!isClientError(mysql_errno(mysql_))) break;
            disconnect();
        }
    }
}

bool MySqlStopper::connect() {
    if (mysql_) return true;
    mysql_ = mysql_init(nullptr);
    if (!mysql_) return false;
    mysql_options(mysql_, MYSQL_OPT_CONNECT_TIMEOUT, &kConnectTimeoutSeconds);
    const char* host = login_.host.empty() ? nullptr : login_.host.c_str();
    if (!mysql_real_connect(mysql_, host, login_.user.c_str(), login_.password.c_str(), nullptr,
                            static_cast<unsigned>(login_.port), nullptr, 0)) {
        disconnect();
        return false;
    }
    return true;
}

void MySqlStopper::disconnect() {
    if (mysql_) mysql_close(mysql_);
    mysql_ = nullptr;
}

}  // namespace quarnel
