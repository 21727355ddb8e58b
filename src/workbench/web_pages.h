// The maker's information and support pages, opened in the browser from the
// main window. The host is a setting ($QUARNEL_WEB_HOST) so that a mirror or a
// local copy can stand in for it.
#pragma once

#include <string>

namespace quarnel {

std::string webHost();             // $QUARNEL_WEB_HOST, default "www.quarnel.example"
std::string informationPageUrl();  // https://HOST/quarnel.php
std::string supportPageUrl();      // https://HOST/supporto

// Starts the shell's opener ($QUARNEL_OPEN, default xdg-open) on the address,
// passed as one argument and never through a shell; does not wait for it.
// Throws Error when the opener cannot be started.
void openWebPage(const std::string& url);

}  // namespace quarnel
