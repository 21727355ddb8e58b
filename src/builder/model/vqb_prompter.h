// What the builder asks of whoever shows it: message boxes, input boxes and
// the file dialog. The window answers with real dialogs, the command line
// with its standard error, tests with a recorder.
#pragma once

#include <optional>
#include <string>

namespace quarnel {

class VqbPrompter {
public:
    virtual ~VqbPrompter() = default;
    // A plain message that reports a refusal or a failure.
    virtual void warn(const std::string& text) = 0;
    // A plain message that only informs ("Tabelle caricate").
    virtual void inform(const std::string& text) = 0;
    // A save-file dialog; nothing when the user cancels.
    virtual std::optional<std::string> chooseSaveFile(const std::string& filter,
                                                      const std::string& title) = 0;
    // An input box; cancelling returns the default text, so where nobody can
    // answer the default stands.
    virtual std::string inputBox(const std::string& caption, const std::string& prompt,
                                 const std::string& defaultText) {
        (void)caption;
        (void)prompt;
        return defaultText;
    }
};

}  // namespace quarnel
