// Addresses of the maker's web pages and opening them in the browser.
#include "workbench/web_pages.h"

#include <cstdlib>

#include "core/desktop_opener.h"
#include "core/error.h"

namespace quarnel {

namespace {

// Builds the information and support addresses on a host read from the environment, falling back
// when the variable is unset or empty. It hands an address to the desktop opener and throws Error,
// naming the opener, when the opener does not start.
std::string environment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

std::string webHost() {
    return environment("QUARNEL_WEB_HOST", "www.quarnel.example");
}

std::string informationPageUrl() {
    return "https://" + webHost() + "/quarnel.php";
}

std::string supportPageUrl() {
    return "https://" + webHost() + "/supporto";
}

void openWebPage(const std::string& url) {
    if (openWithDesktop(url) != OpenResult::Started)
        throw Error("Impossibile avviare \"" + desktopOpener() + "\" per aprire " + url);
}

}  // namespace quarnel
