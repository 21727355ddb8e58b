// Converts an infix expression into nested calls of the operator functions:
// a + b * 2 becomes SYS_ADD(SYS_MULT(2,b),a) (right operand first).
#pragma once

#include <string>
#include <string_view>

namespace quarnel {

// Throws EIllegalFunctionUse with the reason when the text is no expression.
std::string ExpressionToCalls(std::string_view expression, bool dotAsColon);

}  // namespace quarnel
