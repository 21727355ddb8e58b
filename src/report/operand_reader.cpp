// Lexical reading of the expression language.
#include "report/operand_reader.h"

#include <cstring>

#include "report/quotes.h"
#include "report/text_util.h"

namespace quarnel {

namespace {

// Only ASCII digits are accepted, independent of locale.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Bytes of the name character at i (0 when none); digits and spaces only continue.
std::size_t nameCharAt(std::string_view text, std::size_t i, bool continuing) {
    // Letters and '_' may start a name; digits and spaces only continue one, so "a b2" is a single
    // name. A byte of 0x80 or more counts alone unless a quote mark begins there, which ends the
    // name.
    char c = text[i];
    if (isAsciiLetter(c) || c == '_') return 1;
    if (continuing && (isDigit(c) || c == ' ')) return 1;
    if (static_cast<unsigned char>(c) >= 0x80) {
        if (quoteAt(text, i).length > 0) return 0;
        return 1;  // continuation bytes follow one at a time
    }
    return 0;
}

// Returns the index after the name, or i itself when no name character is at i.
std::size_t readName(std::string_view text, std::size_t i) {
    while (i < text.size()) {
        std::size_t n = nameCharAt(text, i, true);
        if (n == 0) break;
        i += n;
    }
    return i;
}

// {YYYY-MM-DD}; a date-time constant {YYYY-MM-DD,...} reads as its date.
bool isDateConstant(std::string_view t) {
    // The checks are: '{' at 0, digits at 1 to 4, 6 to 7 and 9 to 10, '-' at 5 and 8, and '}' or
    // ',' at 11. Digit ranges such as the month are not checked.
    if (t.size() < 12 || t[0] != '{' || (t[11] != '}' && t[11] != ',') || t[5] != '-' ||
        t[8] != '-')
        return false;
    for (int i : {1, 2, 3, 4, 6, 7, 9, 10})
        if (!isDigit(t[i])) return false;
    return true;
}

OperandRead result(int code, std::string_view operand, std::string_view rest) {
    return {code, std::string(operand), std::string(rest)};
}

// Where the bracketed list starting at open ends (after its ")"); npos when unbalanced.
std::size_t balancedEnd(std::string_view t, std::size_t open) {
    // Quoted strings are skipped whole, so brackets inside them do not count; an unclosed quote
    // gives npos. For example, "F(a,(b))" with open at 1 returns 8.
    int count = 0;
    for (std::size_t i = open; i < t.size();) {
        if (quoteAt(t, i).length > 0) {
            std::size_t end = quotedStringEnd(t, i);
            if (end == std::string_view::npos) return end;
            i = end;
            continue;
        }
        if (t[i] == '(') ++count;
        if (t[i] == ')' && --count == 0) return i + 1;
        ++i;
    }
    return std::string_view::npos;
}

OperandRead readNamed(std::string_view t, bool dotAsColon) {
    std::size_t stop = readName(t, 0);
    std::string_view name = t.substr(0, stop);
    char after = stop < t.size() ? t[stop] : '\0';
    // name is never empty here, because ReadOperand calls this only after beginsName.
    bool endsInSpace = name.back() == ' ';
    if (!endsInSpace && after != '(' && after != ':' && after != '.')
        return result(ocVariable, name, t.substr(stop));
    // Trailing spaces are absorbed by readName, so a name ending in a space gives the default
    // result.
    if (endsInSpace) return {};
    // The operand keeps the whole call, name and bracketed arguments, for example "F(a,(b))".
    if (after == '(') {
        if (stop + 1 >= t.size()) return {};
        std::size_t end = balancedEnd(t, stop);
        if (end == std::string_view::npos) return {};
        return result(ocFunction, t.substr(0, end), t.substr(end));
    }
    int code = after == ':' ? ocFieldColon : ocFieldDot;
    std::size_t field = stop + 1;
    std::size_t end = std::string_view::npos;
    if (field < t.size() && (nameCharAt(t, field, false) > 0 || isDigit(t[field]))) {
        end = readName(t, field);
    } else if (field < t.size() && t[field] == '=' && field + 1 < t.size()) {
        return result(ocVariable, name, t.substr(stop));
    } else if (field < t.size() && t[field] == '(') {
        // A numbered field such as "T:(3)" needs at least one digit and a closing ")".
        std::size_t i = field + 1;
        while (i < t.size() && isDigit(t[i])) ++i;
        if (i > field + 1 && i < t.size() && t[i] == ')') end = i + 1;
    }
    if (end == std::string_view::npos) return {};
    std::string operand(t.substr(0, end));
    // With dotAsColon, "T.name" becomes "T:name" with code ocFieldColon.
    if (code == ocFieldDot && dotAsColon) {
        code = ocFieldColon;
        operand[stop] = ':';
    }
    return {code, operand, std::string(t.substr(end))};
}

}  // namespace

bool beginsName(std::string_view text, std::size_t i) {
    return i < text.size() && nameCharAt(text, i, false) > 0;
}

// Tracing "12.5e+3x" gives 7: the dot is accepted before the 5, 'e' is then allowed, '+' opens the
// exponent, and 'x' stops it. A result not ending in a digit is 0, so "1.", "12e" and a bare "-"
// are not numbers.
std::size_t numberLength(std::string_view t) {
    if (t.empty()) return 0;
    bool dot = false, exponent = false;
    std::size_t i = 1;
    for (; i < t.size(); ++i) {
        char p = t[i - 1], c = t[i];
        bool pFirst = i == 1;
        if (exponent) {
            if ((isDigit(p) && isDigit(c)) || (isDigit(c) && (p == '+' || p == '-'))) continue;
            break;
        }
        if (!dot && (isDigit(p) || pFirst) && (isDigit(c) || c == '.' || c == 'E' || c == 'e'))
            continue;
        if (dot && (isDigit(p) || pFirst) && (isDigit(c) || c == 'E' || c == 'e')) continue;
        if (p == '.' && !dot && isDigit(c)) {
            dot = true;
            continue;
        }
        if ((p == 'E' || p == 'e') && (isDigit(c) || c == '+' || c == '-')) {
            exponent = true;
            continue;
        }
        break;
    }
    return isDigit(t[i - 1]) ? i : 0;
}

OperandRead ReadOperand(std::string_view text, bool dotAsColon) {
    std::string_view t = trimmed(text);
    // Text beginning with an operator or ")" is no operand, for example "*x" gives ocNone with
    // rest "*x".
    if (t.empty() || std::strchr("):<>=*/%", t[0])) return result(ocNone, "", t);
    char c = t[0];
    if (isDateConstant(t)) {
        if (t[11] == '}') return result(ocDate, t.substr(0, 12), t.substr(12));
        // For a date-time constant, the operand becomes the date closed with "}" and the rest
        // begins at the comma.
        return result(ocDate, std::string(t.substr(0, 11)) + "}", t.substr(11));
    }
    // TRUE and FALSE are tested before names, so they are never read as variables.
    if (startsWithNoCase(t, "TRUE")) return result(ocBoolean, "TRUE", t.substr(4));
    if (startsWithNoCase(t, "FALSE")) return result(ocBoolean, "FALSE", t.substr(5));
    if (isDigit(c) || c == '+' || c == '-' || c == '.') {
        if (std::size_t n = numberLength(t)) return result(ocNumber, t.substr(0, n), t.substr(n));
    }
    if (quoteAt(t, 0).length > 0 && t.size() >= 2) {
        std::size_t end = quotedStringEnd(t, 0);
        if (end != std::string_view::npos) return result(ocString, t.substr(0, end), t.substr(end));
    }
    if (beginsName(t, 0)) {
        OperandRead named = readNamed(t, dotAsColon);
        if (named.code != ocNone) return named;
    }
    // A sign that did not begin a number, or "(" or "!", returns the whole text as rest so that a
    // subexpression can be parsed from it.
    if (c == '(' || c == '-' || c == '+' || c == '!') return result(ocExpression, "", t);
    return result(ocNone, "", t);
}

// Rows follow the Operator order and pair each symbol with the built-in it calls and its operand
// count.
const OperatorInfo& operatorInfo(Operator op) {
    static const OperatorInfo table[] = {
        {":=", "SYS_LET", 2, 2},   {"&&", "SYS_AND", 2, 3},    {"||", "SYS_OR", 2, 3},
        {"=", "SYS_EQ", 2, 4},     {"<>", "SYS_NOTEQ", 2, 4},  {"<", "SYS_LT", 2, 5},
        {">", "SYS_GT", 2, 5},     {"<=", "SYS_LTEQ", 2, 5},   {">=", "SYS_GTEQ", 2, 5},
        {"+", "SYS_ADD", 2, 6},    {"-", "SYS_SUB", 2, 6},     {"*", "SYS_MULT", 2, 7},
        {"/", "SYS_DIV", 2, 7},    {"%", "SYS_PERCENT", 2, 7}, {"+", "SYS_UPLUS", 1, 8},
        {"-", "SYS_UMINUS", 1, 8}, {"!", "SYS_NOT", 1, 8},     {"(", "", 0, 0},
        {")", "", 0, 1},
    };
    return table[static_cast<int>(op)];
}

OperatorRead ReadOperator(std::string_view text, bool unary) {
    std::string_view t = trimmed(text);
    static const std::pair<const char*, Operator> pairs[] = {
        {":=", Operator::Let},  {"&&", Operator::And},  {"||", Operator::Or},
        {"<=", Operator::LtEq}, {">=", Operator::GtEq}, {"<>", Operator::NotEq},
        {"!=", Operator::NotEq}};
    // Two-character operators are tried first so that "<=" is not read as "<" then "="; "!=" is
    // the same as "<>". For example, "<=5" gives LtEq with rest "5".
    for (const auto& [s, op] : pairs)
        if (t.substr(0, 2) == s) return {true, op, std::string(t.substr(2))};
    if (t.empty()) return {};
    Operator op;
    switch (t[0]) {
        case '!':
            op = Operator::Not;
            break;
        case '%':
            op = Operator::Percent;
            break;
        case '(':
            op = Operator::LParen;
            break;
        case ')':
            op = Operator::RParen;
            break;
        case '*':
            op = Operator::Mult;
            break;
        case '+':
            // The unary flag decides between sign and arithmetic: "-" is UMinus where an operand
            // is expected and Sub otherwise.
            op = unary ? Operator::UPlus : Operator::Add;
            break;
        case '-':
            op = unary ? Operator::UMinus : Operator::Sub;
            break;
        case '/':
            op = Operator::Div;
            break;
        case '<':
            op = Operator::Lt;
            break;
        case '=':
            op = Operator::Eq;
            break;
        case '>':
            op = Operator::Gt;
            break;
        // Any other character gives the default result.
        default:
            return {};
    }
    return {true, op, std::string(t.substr(1))};
}

}  // namespace quarnel
