// The desktop's "open" action on a file (core/desktop_opener.h), started
// detached, answering with the shell's result codes (above 32 is success).
#pragma once

#include <string>

namespace quarnel {

int shellOpen(const std::string& fileName);

}  // namespace quarnel
