// The desktop's "open" action with the shell's result codes.
#include "report/shell_open.h"

#include <filesystem>

#include "core/desktop_opener.h"

namespace quarnel {

int shellOpen(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) return 2;
    switch (openWithDesktop(fileName)) {
        case OpenResult::Started:
            return 42;
        case OpenResult::OpenerMissing:
            return 31;
        case OpenResult::Failed:
            break;
    }
    return 1;
}

}  // namespace quarnel
