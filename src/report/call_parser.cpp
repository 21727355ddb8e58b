// Function calls in tag texts.
#include "report/call_parser.h"

#include "report/quotes.h"
#include "report/report_errors.h"
#include "report/text_util.h"

namespace quarnel {

// Splits at commas outside brackets and copies quoted spans whole, so commas and brackets inside
// quotes never split. Whitespace around each argument is kept. Blank text gives no arguments and
// true.
bool SplitArguments(std::string_view text, std::vector<std::string>& arguments) {
    arguments.clear();
    if (trimmed(text).empty()) return true;
    std::string all(text);
    // The appended comma lets the last argument be stored by the same branch as the others.
    all += ',';
    std::string current;
    int count = 0;
    for (std::size_t i = 0; i < all.size();) {
        if (QuoteChar q = quoteAt(all, i); q.length > 0) {
            std::size_t end = quotedStringEnd(all, i);
            if (end == std::string::npos) end = all.size();
            current.append(all, i, end - i);
            i = end;
            continue;
        }
        char c = all[i++];
        if (c == '(') ++count;
        // An excess ')' or, after the loop, an unclosed '(' stores the partial argument and
        // returns false.
        if (c == ')' && --count < 0) {
            arguments.push_back(current);
            return false;
        }
        if (c == ',' && count == 0) {
            arguments.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    if (count > 0) {
        arguments.push_back(current);
        return false;
    }
    return true;
}

bool ParseCall(std::string_view text, const FunctionTable& functions,
               std::vector<std::string>& arguments, int& id) {
    std::string_view t = text;
    std::size_t l = t.size();
    std::string name;
    std::string_view inner;
    // Text wholly wrapped in brackets is looked up with an empty name.
    if (l > 2 && t.front() == '(' && t.back() == ')') {
        inner = t.substr(1, l - 2);
    } else {
        std::size_t open = t.find('(');
        // Otherwise the text needs a '(' and a trailing ')'. For example, "sum(x)" gives name
        // "SUM" and inner "x", and "F()" gives one empty inner text and so no arguments.
        if (open == std::string_view::npos || open + 1 >= l || t.back() != ')') return false;
        name = upperText(trimmed(t.substr(0, open)));
        inner = t.substr(open + 1, l - open - 2);
    }
    // An unknown name returns false without throwing. The checks below throw only once a function
    // has matched.
    if (!functions.FindFunction(name, id)) return false;
    if (!SplitArguments(inner, arguments))
        throw EIllegalFunctionUse("Brackets balance violation in function " + std::string(text));
    int n = static_cast<int>(arguments.size());
    if (n < functions.ArgMin(id))
        throw EIllegalFunctionUse("Illegal function use: " + std::string(text) +
                                  " - number of arguments is less than minimum required");
    if (n > functions.ArgMax(id))
        throw EIllegalFunctionUse("Illegal function use: " + std::string(text) +
                                  " - number of arguments is more than maximum allowed");
    return true;
}

// The bracket-balance result is ignored here. At least one part is always returned, so blank text
// yields one empty string and callers can read parts[0].
std::vector<std::string> splitTagParts(std::string_view text) {
    std::vector<std::string> parts;
    SplitArguments(text, parts);
    if (parts.empty()) parts.emplace_back();
    return parts;
}

}  // namespace quarnel
