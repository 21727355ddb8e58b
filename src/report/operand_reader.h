// Lexical reading of the expression language: one operand or one operator
// from the start of a text.
#pragma once

#include <string>
#include <string_view>

namespace quarnel {

enum OperandCode : int {
    ocVariable = 0,
    ocFunction = 1,
    ocNumber = 2,
    ocString = 3,
    ocBoolean = 4,
    ocDate = 5,
    ocFieldDot = -1,
    ocFieldColon = -2,
    ocNone = -5,
    ocExpression = -13,
};

struct OperandRead {
    int code = ocNone;
    std::string operand;
    std::string rest;
};

OperandRead ReadOperand(std::string_view text, bool dotAsColon);

enum class Operator {
    Let,
    And,
    Or,
    Eq,
    NotEq,
    Lt,
    Gt,
    LtEq,
    GtEq,
    Add,
    Sub,
    Mult,
    Div,
    Percent,
    UPlus,
    UMinus,
    Not,
    LParen,
    RParen,
};

struct OperatorInfo {
    const char* text;
    const char* function;  // empty for brackets
    int arity;
    int precedence;
};
const OperatorInfo& operatorInfo(Operator op);

struct OperatorRead {
    bool ok = false;
    Operator op = Operator::Add;
    std::string rest;
};

OperatorRead ReadOperator(std::string_view text, bool unary);

// Characters of names: ASCII letters, "_", and any non-ASCII character that is
// not a quote; digits and spaces continue a name.
bool beginsName(std::string_view text, std::size_t i);
// Length of the number at the start of text by the number rule; 0 when none.
std::size_t numberLength(std::string_view text);

}  // namespace quarnel
