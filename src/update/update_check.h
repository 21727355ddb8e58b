// A whole update check run to its end: for the command line, which has no
// window to wait in. Needs a QCoreApplication.
#pragma once

#include "update/update_notice.h"
#include "update/update_settings.h"

namespace quarnel {

// Runs the check in a local event loop and returns what it would notify.
UpdateNotice checkForUpdateNow(const UpdateCheckSettings& settings);

}  // namespace quarnel
