// Escaping UTF-8 text into RTF: control characters become RTF words,
// backslashes and braces are escaped, characters the document's code page
// holds become \'XX, and any other character \uN? (UTF-16 units).
#pragma once

#include <string>
#include <string_view>

#include "core/encoding.h"

namespace quarnel {

// What the place a value goes to can read: its code page (wideOnly when
// that page has two-byte characters, so only ASCII may go as bytes) and the
// number of fallback characters after each \uN (the \ucN in force).
struct RtfTextTarget {
    const CodePage* codePage = nullptr;
    bool wideOnly = false;
    int fallback = 1;
};

// Appends the escaped text to out.
void EscapeText(std::string& out, std::string_view text, const RtfTextTarget& target);
void EscapeText(std::string& out, std::string_view text, const CodePage& codePage);
std::string EscapeText(std::string_view text, const CodePage& codePage);

}  // namespace quarnel
