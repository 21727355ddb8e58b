// Function calls in tag texts: splitting an argument list at its top-level
// commas and recognising NAME(arguments) or (arguments).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/function_table.h"

namespace quarnel {

// False when the brackets do not balance (the partial argument is kept).
bool SplitArguments(std::string_view text, std::vector<std::string>& arguments);

// False when the text is not a call of a known function; throws
// EIllegalFunctionUse for unbalanced brackets and wrong argument counts.
bool ParseCall(std::string_view text, const FunctionTable& functions,
               std::vector<std::string>& arguments, int& id);

// Splits a command tag into parts at commas outside quotes and brackets.
std::vector<std::string> splitTagParts(std::string_view text);

}  // namespace quarnel
