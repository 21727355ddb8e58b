// The desktop's "open" action: runs $QUARNEL_OPEN (default xdg-open) on a file
// and answers with the shell's result codes (above 32 is success).
#pragma once

#include <string>

namespace quarnel {

int shellOpen(const std::string& fileName);

}  // namespace quarnel
