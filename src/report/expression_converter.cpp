// Infix expressions to nested calls, through a token list in reading order,
// a postfix list by precedence, and a stack of call texts.
#include "report/expression_converter.h"

#include <cstring>
#include <optional>
#include <vector>

#include "report/operand_reader.h"
#include "report/report_errors.h"
#include "report/text_util.h"

namespace quarnel {

namespace {

// One token of the converter (TRwOperand): an operand text or an operator.
struct TRwOperand {
    // The text of an operand; it is empty for an operator.
    std::string text;
    bool isOperand = false;
    // Meaningful only when isOperand is false; for operands, Add is a placeholder.
    Operator op = Operator::Add;
};

bool isBinary(Operator op) {
    return operatorInfo(op).arity == 2;
}

bool isUnaryOrNot(Operator op) {
    return op == Operator::UPlus || op == Operator::UMinus || op == Operator::Not;
}

// Whether operator o may follow operator p.
bool mayFollow(Operator p, Operator o) {
    // Used only when the previous token was an operator. For example, "a * -b" passes, but "a and
    // -b" fails because only "not" or "(" may follow and/or; "a and (-b)" passes. Nothing but ")"
    // or a binary operator may follow ")", and ")" may not follow a binary operator, so "(a+)"
    // fails.
    bool unarySign = o == Operator::UPlus || o == Operator::UMinus;
    switch (p) {
        case Operator::And:
        case Operator::Or:
            return o == Operator::Not || o == Operator::LParen;
        case Operator::UPlus:
        case Operator::UMinus:
            return o == Operator::LParen;
        case Operator::Not:
            return o == Operator::Not || o == Operator::LParen;
        case Operator::LParen:
            return unarySign || o == Operator::Not || o == Operator::LParen;
        case Operator::RParen:
            return !(unarySign || o == Operator::Not || o == Operator::LParen);
        default:
            return o == Operator::LParen || unarySign;  // arithmetic, comparisons, :=
    }
}

// A Converter is used once: its token list and parse state are not reset between runs.
class Converter {
public:
    Converter(std::string_view e, bool dotAsColon) : e_(e), dotAsColon_(dotAsColon) {}

    std::string run() {
        readTokens();
        return buildCalls(toPostfix());
    }

private:
    [[noreturn]] void fail(const std::string& tail) const {
        throw EIllegalFunctionUse("Cannot process an expression: " + e_ + tail);
    }

    void readTokens() {
        std::string rest = e_;
        // The first token is read apart from the rest. If it is not a plain operand
        // (ocExpression), the text is read again as an operator with unary reading on, and only a
        // sign, "not" or "(" may open the expression.
        OperandRead first = ReadOperand(rest, dotAsColon_);
        if (first.code == ocNone) fail("");
        if (first.code == ocExpression) {
            OperatorRead op = ReadOperator(first.rest, true);
            if (!op.ok || !(isUnaryOrNot(op.op) || op.op == Operator::LParen)) fail("");
            addOperator(op.op);
            rest = op.rest;
        } else {
            addOperand(first.operand);
            rest = first.rest;
        }
        // From here on, error messages name the text read so far instead of the beginning.
        context_ = " error after ";
        for (;;) {
            std::string_view r = trimmed(rest);
            if (r.empty()) break;
            // A leading operator character starts an operator; anything else must be an operand.
            // unary_ tells ReadOperator whether + and - are signs at this point.
            if (std::strchr("!%&()*+-/:<=>|", r[0])) {
                OperatorRead op = ReadOperator(r, unary_);
                if (!op.ok) fail(" error after " + soFar_);
                addOperator(op.op);
                rest = op.rest;
            } else {
                OperandRead operand = ReadOperand(r, dotAsColon_);
                if (operand.code == ocNone || operand.code == ocExpression)
                    fail(" error after " + soFar_);
                addOperand(operand.operand);
                rest = operand.rest;
            }
        }
        // Checks that every "(" is closed, and that the expression ends on an operand or ")".
        if (depth_ > 0) fail(" \")\" expected");
        if (!tokens_.back().isOperand && tokens_.back().op != Operator::RParen)
            throw EIllegalFunctionUse("Unexpected end of expression: " + e_);
    }

    // Fails on two operands in a row, or an operand right after ")", as in "(a)b". soFar_ collects
    // only operand texts.
    void addOperand(const std::string& text) {
        if (lastWasOperand_ || (current_ && *current_ == Operator::RParen))
            fail(context_ + soFar_ + " operation expected");
        soFar_ += text;
        tokens_.push_back({text, true, Operator::Add});
        unary_ = false;
        lastWasOperand_ = true;
    }

    // Right after an operand, any operator except "not" and "(" is allowed. After another
    // operator, mayFollow decides, and at the very start anything is accepted. A ")" with no open
    // "(" fails at once.
    void addOperator(Operator o) {
        bool allowed = lastWasOperand_ ? !(o == Operator::Not || o == Operator::LParen)
                                       : (!current_ || mayFollow(*current_, o));
        if (!allowed)
            fail(context_ + soFar_ + " \"" + std::string(operatorInfo(o).text) + "\" not expected");
        tokens_.push_back({"", false, o});
        if (o == Operator::LParen) ++depth_;
        if (o == Operator::RParen && --depth_ < 0)
            throw EIllegalFunctionUse("Cannot process an expression: " + e_ +
                                      " - number of \")\" is more than number of \"(\" brackets");
        // After a binary operator or "(", a following + or - is read as a sign.
        unary_ = isBinary(o) || o == Operator::LParen;
        current_ = o;
        lastWasOperand_ = false;
    }

    // Shunting-yard: a binary operator first moves stacked operators of equal or higher precedence
    // to the output, so operators of equal precedence group left to right. Signs, "not" and "("
    // are pushed without popping. For example, a + b * 2 gives a b 2 * +.
    std::vector<TRwOperand> toPostfix() const {
        std::vector<TRwOperand> out, stack;
        for (const auto& t : tokens_) {
            if (t.isOperand) {
                out.push_back(t);
            } else if (t.op == Operator::RParen) {
                while (!stack.empty() && stack.back().op != Operator::LParen) {
                    out.push_back(stack.back());
                    stack.pop_back();
                }
                if (!stack.empty()) stack.pop_back();
            } else if (isBinary(t.op)) {
                int prec = operatorInfo(t.op).precedence;
                while (!stack.empty() && stack.back().op != Operator::LParen &&
                       operatorInfo(stack.back().op).precedence >= prec) {
                    out.push_back(stack.back());
                    stack.pop_back();
                }
                stack.push_back(t);
            } else {
                stack.push_back(t);
            }
        }
        while (!stack.empty()) {
            if (stack.back().op != Operator::LParen) out.push_back(stack.back());
            stack.pop_back();
        }
        return out;
    }

    // A postfix list ending in an operand has no operator at all, such as a lone "a", which is
    // rejected.
    std::string buildCalls(const std::vector<TRwOperand>& postfix) const {
        if (postfix.empty() || postfix.back().isOperand)
            throw EIllegalFunctionUse("Operation or function name missed in expression: " + e_ +
                                      ", operand: " + (postfix.empty() ? "" : postfix.back().text));
        std::vector<std::string> stack;
        for (const auto& t : postfix) {
            if (t.isOperand) {
                stack.push_back(t.text);
                continue;
            }
            const OperatorInfo& info = operatorInfo(t.op);
            if (static_cast<int>(stack.size()) < info.arity) fail("");
            std::string call = std::string(info.function) + "(";
            // Operands come off the top first, so the right operand is written first. In a b 2 *
            // +, the * pops 2 then b; the + then pops that call and then a.
            for (int i = 0; i < info.arity; ++i) {
                if (i) call += ",";
                call += stack.back();
                stack.pop_back();
            }
            stack.push_back(call + ")");
        }
        // Exactly one call text must remain; otherwise operands were left unused.
        if (stack.size() != 1) fail("");
        return stack.back();
    }

    std::string e_;
    bool dotAsColon_;
    std::vector<TRwOperand> tokens_;
    std::string soFar_;
    // The prefix for early errors; readTokens replaces it after the first token.
    std::string context_ = " error at the beginning ";
    // The last operator added; it stays empty until an operator is read.
    std::optional<Operator> current_;
    // The number of "(" still open; a negative value is never kept, because it throws.
    int depth_ = 0;
    bool lastWasOperand_ = false;
    bool unary_ = true;
};

}  // namespace

// A fresh Converter is built on each call, because its state is single-use.
std::string ExpressionToCalls(std::string_view expression, bool dotAsColon) {
    return Converter(expression, dotAsColon).run();
}

}  // namespace quarnel
