// Expression evaluation and the built-in functions, through templates.
#include "core/error.h"
#include "report/report_errors.h"
#include "report/udf.h"
#include "report_fixture.h"

namespace quarnel::test {
namespace {

class BuiltinsTest : public ReportTest {
protected:
    // Every test starts from these variables. zero exists to make division by zero and the false
    // IIF branch reachable.
    void SetUp() override {
        ReportTest::SetUp();
        report.AddNumVar("total", 10);
        report.AddNumVar("tax", 2.5);
        report.AddNumVar("zero", 0);
        report.AddVar("s", "ABCDE");
        report.AddDateVar("d", true, encodeDate(2024, 3, 5));
    }
    std::string value(const std::string& expression) {
        std::string out = fill(tag(expression));
        // A single value begins with "\lang0 " (7 characters), which is stripped. Any other output
        // is wrapped in <> so an unexpected shape shows up in the failure message.
        return out.rfind("\\lang0 ", 0) == 0 ? out.substr(7) : "<" + out + ">";
    }
};

TEST_F(BuiltinsTest, Computations) {
    // Examples of the rules: ROUND takes halves away from zero, and a negative digit count rounds
    // to hundreds. STR pads to the given width and rounds to 0 decimals when none are given. MID
    // past the end is empty, and COPY from 0 acts like 1.
    const std::pair<const char*, const char*> cases[] = {
        {"total-tax", "7.5"},
        {"total%3", "1"},
        {"-total+1", "-9"},
        {"MID(s,2)", "BCDE"},
        {"MID(s,9)", ""},
        {"MID(s,2,2)", "BC"},
        {"COPY(s,0,2)", "AB"},
        {"ROUND(2.5)", "3"},
        {"ROUND(-2.5)", "-3"},
        {"ROUND(1.25,1)", "1.3"},
        {"ROUND(1234,-2)", "1200"},
        {"STR(3.14159,8,2)", "    3.14"},
        {"STR(3.14159,0,2)", "3.14"},
        {"STR(2.5,4)", "   3"},
        {"VAL('x1')", "0"},
        {"VAL('1.5')*2", "3"},
        {"POS('CD',s)", "3"},
        {"UPPER('citt\\'e0')", "CITT\\'C0"},
        {"LOWER(s)", "abcde"},
        {"TRIM('  a ')", "a"},
        {"INT(-2.7)", "-2"},
        {"POWER(2,10)", "1024"},
        {"INTPOWER(2,-1)", "0.5"},
        {"'a'>'B'", "True"},
        {"s='ABCDE'&&total>tax", "True"},
        {"YEAR(d)", "2024"},
        {"SMONTH(d)", "03"},
        {"DTOS(d)", "20240305"},
        {"DTOS(STOD('20231231')+1)", "20240101"},
        {"DATETOSTR(d)", "3/5/2024"},
        {"IIF(total>0,'yes','no')", "yes"},
        {"IIF(total<0,'yes',s)", "ABCDE"},
        {"FORMATFLOAT('#,##0.00',1234.5)", "1,234.50"},
    };
    for (const auto& [e, expected] : cases) EXPECT_EQ(value(e), expected) << e;
}

TEST_F(BuiltinsTest, AssignmentsAndVariables) {
    report.AddVar("x", "");
    // x was created as a string, yet it takes the number 20 and prints it.
    EXPECT_EQ(fill(tag("x:=total*2") + tag("x")), "\\lang0 20");
    EXPECT_EQ(fill(tag("SET(x,'t')") + tag("x")), "\\lang0 t");
    // VAR() declares n inside the template itself, before it is assigned and used by while().
    EXPECT_EQ(fill(tag("VAR(n)") + tag("n:=0") + tag("SCAN(),while(n<2)") + tag("n:=n+1") +
                   tag("n") + tag("ENDSCAN")),
              "\\lang0 1\\lang0 2");
}

TEST_F(BuiltinsTest, ErrorMessages) {
    EXPECT_EQ(failure<Error>(tag("total/zero")),
              "Division by zero. Operation \"/\", expression total/zero");
    EXPECT_EQ(failure<Error>(tag("total+s")),
              "Operator/operand type mismatch. Operation \"+\", expression total+s");
    // Seven digits are not YYYYMMDD, so STOD rejects the text.
    EXPECT_EQ(failure<Error>(tag("STOD('2024011')")),
              "Operand of string type YYYYMMDD expected. Function \"STOD\", expression "
              "STOD('2024011')");
    EXPECT_EQ(failure<EIllegalFunctionUse>(tag("EOF(C)")),
              "Illegal function use: EOF(C) - dataset alias not found: C");
    EXPECT_EQ(failure<EIllegalFunctionUse>(tag("5:=1")),
              "Illegal expression: 5:=1 - variable expected as a left argument of "
              "operation \":=\"");
    // An unknown variable raises EIOError, not a function-use error.
    EXPECT_EQ(failure<EIOError>(tag("nosuch+1")),
              "Get variable: report variable not found: nosuch");
    // Format functions such as FNUM may only stand alone, never inside another expression.
    EXPECT_EQ(failure<EIllegalFunctionUse>(tag("MID(FNUM(s),1)")),
              "Illegal function use: expression FNUM(s) has format function FNUM, which is not "
              "allowed within another expression");
    // A fractional position for MID fails in conversion, and only a non-empty message is required.
    EXPECT_FALSE(failure<ConvertError>(tag("MID(s,1.5)")).empty());
}

TEST_F(BuiltinsTest, DatasetFunctions) {
    auto ds = people();
    // LAST leaves the dataset at its end, as the platform's datasets do.
    EXPECT_EQ(
        fill(tag("EOF(people)") + tag("FIRST(people)") + tag("NEXT(people)") + tag("people.name") +
                 tag("LAST(people)") + tag("people.name") + tag("EOF(people)"),
             {ds.get()}),
        "\\lang0 False\\lang0 Bruno \\lang0 True");
}

TEST_F(BuiltinsTest, UserFunctionsAndLazyIif) {
    TRwUDFList list;
    int calls = 0;
    TRwUDF& twice = list.add();
    twice.setName("TWICE");
    twice.setArgMinCount(1);
    twice.setArgMaxCount(1);
    // OnCalculate receives the evaluated arguments and writes its result through result.variable.
    // calls counts evaluations.
    twice.OnCalculate = [&](TRwBaseReport&, const TRwUDFArgs& args, int count,
                            TRwUDFResultObject& result) {
        ++calls;
        ASSERT_EQ(count, 1);
        result.variable->setAsFloat(args[0]->AsFloat() * 2);
    };
    report.setUDFList(&list);
    EXPECT_EQ(value("TWICE(total)+1"), "21");
    EXPECT_EQ(calls, 1);
    // calls stays at 1, so IIF never evaluates its unused branch.
    EXPECT_EQ(value("IIF(zero>0,TWICE(total),'skip')"), "skip");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(failure<EIllegalFunctionUse>(tag("TWICE(nosuch)")),
              "Illegal function use: TWICE(nosuch) - report variable nosuch not found");
    // Detaches the local list before it is destroyed at the end of the test.
    report.setUDFList(nullptr);
}

}  // namespace
}  // namespace quarnel::test
