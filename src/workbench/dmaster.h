// The data-link prompt: remembers the connection string last accepted in the
// connection dialog during this run and opens the dialog on it. The dialog
// itself is behind ConnectionPrompt, so the window layer supplies it.
#pragma once

#include <string>
#include <utility>

namespace quarnel {

// A dialog that builds or edits a connection string.
class ConnectionPrompt {
public:
    virtual ~ConnectionPrompt() = default;
    // The new-connection form; true and the string when the user accepted.
    virtual bool promptNew(std::string& connection) = 0;
    // The edit form on the given string; true when accepted (string replaced).
    virtual bool promptEdit(std::string& connection) = 0;
};

class TDConnectionEditor {
public:
    std::string Connection;
    std::string DefaultTable;
};

class TDMaster {
public:
    std::string Connection;  // the string last accepted; empty at start
    bool Connected = false;  // never opened here
    std::string MachineName;

    void setPrompt(ConnectionPrompt* prompt) { prompt_ = prompt; }

    // Mode 0 starts from the remembered string, mode 1 from an empty one.
    // Returns whether the user accepted and the remembered string.
    std::pair<bool, std::string> EditConnection(int mode);

private:
    ConnectionPrompt* prompt_ = nullptr;
};

}  // namespace quarnel
