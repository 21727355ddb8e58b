// The expression language: operands, operators, infix to calls, calls and format functions.
#include <gtest/gtest.h>

#include "core/error.h"
#include "report/call_parser.h"
#include "report/expression_converter.h"
#include "report/format_function.h"
#include "report/operand_reader.h"
#include "report/report_errors.h"

namespace quarnel {
namespace {

struct OperandCase {
    const char* text;
    bool dotAsColon;
    int code;
    const char* operand;
    const char* rest;
};

// Rows show how each operand ends. A minus belongs to a following number ("-3") but not to a name
// ("-x", an expression). A boolean is matched as a prefix and upper-cased ("TRUEVALUE" gives
// "TRUE", rest "VALUE"). A braced date keeps only its date part plus a closing brace. A function
// operand runs through nested parentheses. With dotAsColon, "Q.name" becomes "Q:name". A bare
// trailing dot ("5.") reads as nothing.
TEST(OperandReader, ReadsEachOperandKind) {
    const OperandCase cases[] = {
        {"5-3", false, ocNumber, "5", "-3"},
        {"-3", false, ocNumber, "-3", ""},
        {"-x", false, ocExpression, "", "-x"},
        {"1.5e3", false, ocNumber, "1.5e3", ""},
        {"1E+5", false, ocNumber, "1E+5", ""},
        {"{2024-01-31,10:00:00:000}", false, ocDate, "{2024-01-31}", ",10:00:00:000}"},
        {"TRUEVALUE", false, ocBoolean, "TRUE", "VALUE"},
        {"false", false, ocBoolean, "FALSE", ""},
        {"\"a b\"+x", false, ocString, "\"a b\"", "+x"},
        {"\xE2\x80\x9C"
         "abc"
         "\xE2\x80\x9D",
         false, ocString,
         "\xE2\x80\x9C"
         "abc"
         "\xE2\x80\x9D",
         ""},
        {"total", false, ocVariable, "total", ""},
        {"x:=1", false, ocVariable, "x", ":=1"},
        {"F(a,(b))+1", false, ocFunction, "F(a,(b))", "+1"},
        {"Q.(2)", false, ocFieldDot, "Q.(2)", ""},
        {"Q.(2)", true, ocFieldColon, "Q:(2)", ""},
        {"Q.name", true, ocFieldColon, "Q:name", ""},
        {"Q:name", false, ocFieldColon, "Q:name", ""},
        {"città", false, ocVariable, "città", ""},
        {"=x", false, ocNone, "", "=x"},
        {"5.", false, ocNone, "", "5."},
        {"(a)", false, ocExpression, "", "(a)"},
    };
    for (const auto& c : cases) {
        OperandRead r = ReadOperand(c.text, c.dotAsColon);
        EXPECT_EQ(r.code, c.code) << c.text;
        // Operand and rest are compared only when a real operand was read, so the last two columns
        // of the ocNone and ocExpression rows are never checked.
        if (c.code != ocNone && c.code != ocExpression) {
            EXPECT_EQ(r.operand, c.operand) << c.text;
            EXPECT_EQ(r.rest, c.rest) << c.text;
        }
    }
}

// Each binary operator becomes a SYS_ call whose first argument is its right operand. So
// "total-tax" gives SYS_SUB(tax,total). Multiplication nests inside addition: "a+b*2" gives
// SYS_ADD(SYS_MULT(2,b),a). Comparisons nest inside &&.
TEST(ExpressionConverter, OrdersOperandsRightFirst) {
    const std::pair<const char*, const char*> cases[] = {
        {"a+b*2", "SYS_ADD(SYS_MULT(2,b),a)"},
        {"a-b*c", "SYS_SUB(SYS_MULT(c,b),a)"},
        {"(a-b)*c", "SYS_MULT(c,SYS_SUB(b,a))"},
        {"x-(a*b+c)*d", "SYS_SUB(SYS_MULT(d,SYS_ADD(c,SYS_MULT(b,a))),x)"},
        {"!!a", "SYS_NOT(SYS_NOT(a))"},
        {"x:=-1", "SYS_LET(SYS_UMINUS(1),x)"},
        {"a<>b&&c>=1", "SYS_AND(SYS_GTEQ(1,c),SYS_NOTEQ(b,a))"},
        {"total-tax", "SYS_SUB(tax,total)"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ExpressionToCalls(in, false), out) << in;
}

// A unary operator straight after a binary one is refused ("a&&-b", "a+!b"), though "!!a" and
// ":=-1" are accepted. A parenthesised operand with nothing applied to it is refused as well.
TEST(ExpressionConverter, RejectsMalformedExpressions) {
    const std::pair<const char*, const char*> cases[] = {
        {"a&&-b", "Cannot process an expression: a&&-b error after a \"-\" not expected"},
        {"a+!b", "Cannot process an expression: a+!b error after a \"!\" not expected"},
        {"(a)", "Operation or function name missed in expression: (a), operand: a"},
        {"((a)", "Cannot process an expression: ((a) \")\" expected"},
        {"a)",
         "Cannot process an expression: a) - number of \")\" is more than number of \"(\" "
         "brackets"},
        {"a+", "Unexpected end of expression: a+"},
        {"a'x'", "Cannot process an expression: a'x' error after a operation expected"},
        {"5.+1", "Cannot process an expression: 5.+1"},
    };
    for (const auto& [in, message] : cases) {
        try {
            ExpressionToCalls(in, false);
            ADD_FAILURE() << in;
        } catch (const EIllegalFunctionUse& e) {
            // Only the leading part of the message is compared, so any text the converter appends
            // after it does not matter.
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(message).size()), message) << in;
        }
    }
}

// A trailing comma yields an empty last argument. An empty list yields no arguments and still
// succeeds. Commas inside quotes or nested parentheses do not split. An unmatched ")" makes
// splitting fail.
TEST(CallParser, SplitsArgumentsAndChecksCounts) {
    std::vector<std::string> args;
    EXPECT_TRUE(SplitArguments("x,", args));
    EXPECT_EQ(args, (std::vector<std::string>{"x", ""}));
    EXPECT_TRUE(SplitArguments("", args));
    EXPECT_TRUE(args.empty());
    EXPECT_TRUE(SplitArguments("'a,b',F(1,2)", args));
    EXPECT_EQ(args, (std::vector<std::string>{"'a,b'", "F(1,2)"}));
    EXPECT_FALSE(SplitArguments("a),b", args));

    FunctionTable functions(nullptr);
    int id = 0;
    // The name lookup ignores case: "mid" resolves to the MID builtin.
    EXPECT_TRUE(ParseCall("mid(s,2)", functions, args, id));
    EXPECT_EQ(id, builtinId(Builtin::MID));
    // An unknown name returns false rather than throwing; too few (MID(s)) or too many
    // (POS(a,b,c)) arguments throw instead.
    EXPECT_FALSE(ParseCall("nosuch(1)", functions, args, id));
    EXPECT_THROW(ParseCall("MID(s)", functions, args, id), EIllegalFunctionUse);
    try {
        ParseCall("POS(a,b,c)", functions, args, id);
        ADD_FAILURE();
    } catch (const EIllegalFunctionUse& e) {
        EXPECT_STREQ(
            e.what(),
            "Illegal function use: POS(a,b,c) - number of arguments is more than maximum allowed");
    }
}

// A user function of the same name wins over the builtin. " sum " is found despite padding and
// case, and its id is its index in the list (0). Without a list, the builtin id comes back.
TEST(CallParser, UserFunctionsHideBuiltins) {
    TRwUDFList list;
    list.add().setName("SUM");
    FunctionTable functions(&list);
    int id = -1;
    EXPECT_TRUE(functions.FindFunction(" sum ", id));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(FunctionTable(nullptr).FindFunction("sum", id));
    EXPECT_EQ(id, builtinId(Builtin::SUM));
}

// P1 defaults to 18 and P2 to 2 unless given: "12:3" sets both, "3" only the decimals. FIMG's
// argument goes to P1. FLNK ignores a second argument that FNUM would reject. An empty or NOFORMAT
// call returns the text unchanged.
TEST(FormatFunction, ReadsNamesAndArguments) {
    FormatSettings fs = FormatSettings::english();
    // Three currency decimals, so the FCUR row gets P2 3 while FNUM without decimals keeps 2.
    fs.currencyDecimals = 3;
    struct Case {
        const char* text;
        int F, P1, P2;
        const char* rest;
    } cases[] = {
        {"FNUM(x,12:3)", fmtFNUM, 12, 3, "x"},
        {"FNUM(x,3)", fmtFNUM, 18, 3, "x"},
        {"fcur(x)", fmtFCUR, 18, 3, "x"},
        {"FNUM()", fmtNOFORMAT, 18, 2, "FNUM()"},
        {"FIMG(p,2)", fmtFIMG, 2, 2, "p"},
        {"FLNK(a.b,zz)", fmtFLNK, 18, 2, "a.b"},
        {"NOFORMAT(x)", fmtNOFORMAT, 18, 2, "NOFORMAT(x)"},
    };
    for (const auto& c : cases) {
        ParsedFormat p = ParseFormat(c.text, fs);
        EXPECT_EQ(p.spec.F, c.F) << c.text;
        EXPECT_EQ(p.spec.P1, c.P1) << c.text;
        EXPECT_EQ(p.spec.P2, c.P2) << c.text;
        EXPECT_EQ(p.text, c.rest) << c.text;
    }
    // The date format argument is kept with its quotes.
    EXPECT_EQ(ParseFormat("FDTM(d,\"dd/mm\")", fs).dateFormat, "\"dd/mm\"");
    try {
        ParseFormat("FNUM(x,a)", fs);
        ADD_FAILURE();
    } catch (const EIllegalFunctionUse& e) {
        EXPECT_STREQ(e.what(), "Illegal use of format function x - cannot understand argument a");
    }
    // FDTM needs its format argument, and a width missing before ":" is an error.
    EXPECT_THROW(ParseFormat("FDTM(x)", fs), EIllegalFunctionUse);
    EXPECT_THROW(ParseFormat("FNUM(x,:3)", fs), EIllegalFunctionUse);
}

}  // namespace
}  // namespace quarnel
