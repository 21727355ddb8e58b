// Keeping secrets out of error texts.
#include "data/data_error.h"

namespace quarnel {

std::string scrubSecret(std::string message, std::string_view secret) {
    if (secret.size() < 3) return message;
    std::size_t pos = 0;
    while ((pos = message.find(secret, pos)) != std::string::npos) {
        message.replace(pos, secret.size(), "***");
        pos += 3;
    }
    return message;
}

}  // namespace quarnel
