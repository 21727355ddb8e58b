// HTML escaping of cell texts: a cell must never change the structure of the page.
#pragma once

#include <string>
#include <string_view>

#include "core/output_sink.h"

namespace quarnel {

// Writes text with &, <, > and " as entities.
void writeHtmlEscaped(OutputSink& out, std::string_view text);
std::string htmlEscaped(std::string_view text);

}  // namespace quarnel
