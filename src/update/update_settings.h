// Where the update check looks and how long it may take. The page's address
// is a setting so that tests and mirrors can stand in for the maker's site.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace quarnel {

inline constexpr const char* kUpdatePagePath = "/downloads/quarnel/updates/quarnel.html";

struct UpdateCheckSettings {
    std::string url;                           // the information page
    std::string productVersion;                // the running program's four dotted numbers
    std::chrono::milliseconds timeout{10000};  // for the whole check, redirection included
    std::size_t maxPageBytes = 1 << 20;        // a longer page fails the check
};

// The page's address: explicitUrl (--update-url) if given, else
// $QUARNEL_UPDATE_URL, else the update path on the maker's host (webHost()).
std::string updatePageUrl(const std::string& explicitUrl);

// True for an absolute http or https address: the only ones the check reads.
bool isWebAddress(const std::string& url);

// The settings of a check from the program: the address above and the
// program's own version.
UpdateCheckSettings updateCheckSettings(const std::string& explicitUrl);

}  // namespace quarnel
