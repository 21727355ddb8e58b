// Notification texts of the update check.
#include "update/update_notice.h"

namespace quarnel {

std::string notificationText(UpdateNotice notice) {
    switch (notice) {
        case UpdateNotice::NewVersion:
            return kNewVersionText;
        case UpdateNotice::NoNews:
            return kNoNewsText;
        case UpdateNotice::None:
            break;
    }
    // None, and any value outside the enum, gives an empty text.
    return {};
}

std::string withNewLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly followed by LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR
        // is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

}  // namespace quarnel
