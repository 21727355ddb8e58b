// HTML escaping: plain runs are copied whole, the four special characters replaced.
#include "export/html_escape.h"

namespace quarnel {
namespace {

// Returns null for every character other than the four special ones, which tells escapeInto to
// leave that character inside the current plain run.
const char* entityFor(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        default:
            return nullptr;
    }
}

// Each plain run goes to put as one piece, followed by its entity; start marks the first character
// after the last replacement. For "a<b", put receives "a", "&lt;", then "b". An empty text gives a
// single empty piece.
template <typename Put>
void escapeInto(std::string_view text, Put put) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* entity = entityFor(text[i]);
        if (!entity) continue;
        put(text.substr(start, i - start));
        put(std::string_view(entity));
        start = i + 1;
    }
    put(text.substr(start));
}

}  // namespace

void writeHtmlEscaped(OutputSink& out, std::string_view text) {
    escapeInto(text, [&](std::string_view piece) { out.write(piece); });
}

std::string htmlEscaped(std::string_view text) {
    std::string result;
    // The output is never shorter than the input, so the input size is a lower bound for the
    // reservation.
    result.reserve(text.size());
    escapeInto(text, [&](std::string_view piece) { result.append(piece); });
    return result;
}

}  // namespace quarnel
