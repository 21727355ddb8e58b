// The options every `quarnel` command shares (--home, --catalog, --locale),
// read before or after the command word.
#pragma once

#include <string>
#include <vector>

#include "core/format_settings.h"

namespace quarnel {

struct CommonOptions {
    std::string home;     // --home DIR; empty: the usual search
    std::string catalog;  // --catalog CONNECTION-STRING; empty: data.db in the home
    std::string locale = "system";
    std::string updateUrl;     // --update-url; empty: $QUARNEL_UPDATE_URL or the maker's page
    std::string passwordFile;  // --password-file FILE
    // A password given apart from the connection strings, so that it never
    // shows in the process list: the first line of the password file, else
    // $QUARNEL_PASSWORD; empty when neither is given (see readPassword).
    std::string password;
    bool version = false;
    bool help = false;

    // The format settings --locale names (validated when parsed).
    FormatSettings formatSettings() const;
    // The connection string with the password filled in when one was given
    // and the string holds none of its own. Only for strings the user gave on
    // the command line: those stored in a catalogue name servers others may
    // have chosen.
    std::string withPassword(const std::string& connectionString) const;
};

// Reads the common options before the command word; whatever follows (the
// command and its arguments) is returned. Throws UsageError on a bad option.
std::vector<std::string> parseCommonOptions(const std::vector<std::string>& args,
                                            CommonOptions& options);

// Takes the common options that come after the command word out of its
// arguments (up to a "--"), so that they may stand before or after it.
std::vector<std::string> takeCommonOptions(const std::vector<std::string>& args,
                                           CommonOptions& options);

// Fills options.password once all the common options are read. Throws
// UsageError when the password file cannot be read.
void readPassword(CommonOptions& options);

}  // namespace quarnel
