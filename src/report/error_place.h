// Failures of a run that a tag caused: the message keeps its own text first
// and then says where the tag stands, so a user can find it in the template.
#pragma once

#include <exception>
#include <string>

namespace quarnel {

// Rethrows e as the same class with the place appended; a conversion
// message, which says nothing of its origin, also names the tag.
[[noreturn]] void rethrowWithPlace(const std::exception& e, const std::string& tagText,
                                   const std::string& place);

}  // namespace quarnel
