// Writing values: formats, missing values, hyperlinks, fields and escaping.
#include "core/format.h"
#include "report/report_errors.h"
#include "report_fixture.h"

namespace quarnel::test {
namespace {

using ValuesTest = ReportTest;

// Each case pairs a tag with the text that fill must write after the "\lang0 " prefix. Under the
// comma locale, v gives "3,5" and FNUM groups thousands with a dot, so 1234.5 at two places gives
// "1.234,50". The R variants expect "-" in place of the decimal comma and "=" where the decimals
// would be zero: w=3 gives "3=", and big rounded to no decimals gives "1.235=". FFIX on the text
// variable s leaves "abc" unchanged.
TEST_F(ValuesTest, NumberFormatsUnderACommaLocale) {
    report.setFormatSettings(FormatSettings::italian());
    report.AddNumVar("v", 3.5);
    report.AddNumVar("w", 3);
    report.AddNumVar("big", 1234.5);
    report.AddVar("s", "abc");
    const std::pair<const char*, const char*> cases[] = {
        {"FFIX(v,2)", "3,50"},       {"FFIXR(v,2)", "3-50"}, {"FFIXR(w,2)", "3="},
        {"FNUM(big,2)", "1.234,50"}, {"FFIX(s,2)", "abc"},   {"v", "3,5"},
        {"FNUMR(big,0)", "1.235="},
    };
    // The tag text is streamed after a failing check so the report names the case that broke.
    for (const auto& [t, expected] : cases)
        EXPECT_EQ(fill(tag(t)), std::string("\\lang0 ") + expected) << t;
}

// With eoNumericFormatClearZero, a zero value writes no digits. The "\lang0 " prefix and the
// "{\b}" group that follows the function inside the tag are still written.
TEST_F(ValuesTest, ClearZeroLeavesPrefixAndFormatting) {
    report.Options.include(eoNumericFormatClearZero);
    report.AddNumVar("z", 0);
    EXPECT_EQ(fill(tag("FNUM(z,2){\\b}")), "\\lang0 {\\b}");
}

// Without eoClearMissedFields, an unknown variable or function keeps its tag text verbatim. With
// the option on, the tag vanishes and only the formatting after the name ("\b0 ") survives.
TEST_F(ValuesTest, MissingValuesStayVisibleOrVanish) {
    EXPECT_EQ(fill("a" + tag("nosuch") + "b"), "a" + tag("nosuch") + "b");
    EXPECT_EQ(fill(tag("NOFN(1)")), tag("NOFN(1)"));
    report.Options.include(eoClearMissedFields);
    EXPECT_EQ(fill("a" + tag("nosuch\\b0 ") + "b"), "a\\b0 b");
    EXPECT_EQ(fill("a" + tag("NOFN(1)") + "b"), "ab");
}

TEST_F(ValuesTest, EscapingOfVariableTexts) {
    report.AddVar("t", "a\tb{c}");
    report.AddVar("u", "Città Пётр");
    EXPECT_EQ(fill(tag("t")), "\\lang0 a\\tab b\\{c\\}");
    EXPECT_EQ(fill(tag("u")), "\\lang0 Citt\\'E0 \\u1055?\\u1105?\\u1090?\\u1088?");
    // Setting Lang changes the number written after \lang, so only the first nine characters are
    // compared.
    report.Lang = 1040;
    EXPECT_EQ(fill(tag("t")).substr(0, 9), "\\lang1040");
}

// A value is split at its "|" into link target and shown text. Without "|" the whole value serves
// as both, an empty side stays empty, and a double quote in the target is written as %22.
TEST_F(ValuesTest, Hyperlinks) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://x", "HYPERLINK \"http://x\" }}{\\fldrslt \\lang0 http://x}}"},
        {"a|", "HYPERLINK \"a\" }}{\\fldrslt \\lang0 a}}"},
        {"|b", "HYPERLINK \"\" }}{\\fldrslt \\lang0 }}"},
        {"http://y|Sito", "HYPERLINK \"http://y\" }}{\\fldrslt \\lang0 Sito}}"},
        {"a\"b|c", "HYPERLINK \"a%22b\" }}{\\fldrslt \\lang0 c}}"},
    };
    // The counter gives each case its own variable name, h0, h1 and so on, because AddVar refuses
    // a name that is already taken.
    int i = 0;
    for (const auto& [value, expected] : cases) {
        std::string name = "h" + std::to_string(i++);
        report.AddVar(name, value);
        EXPECT_EQ(fill(tag("FLNK(" + name + ")")),
                  std::string("{\\field{\\*\\fldinst {\\lang0 ") + expected)
            << value;
    }
}

// Covers dates in a quoted format and in a format held in another variable, booleans, and
// constants written in the tag: TRUE, a braced ISO date shown in day/month/year order, a number
// with the locale's comma, and a quoted text whose comma is not an argument separator.
TEST_F(ValuesTest, DatesBooleansAndConstants) {
    report.setFormatSettings(FormatSettings::italian());
    report.AddDateVar("d", false, encodeDateTime({2004, 12, 31}, {10, 30, 0, 0}));
    report.AddVar("fmt", "yyyy");
    report.AddVar("b", "true");
    const std::pair<const char*, const char*> cases[] = {
        {"FDTM(d,'dd mmmm yyyy')", "31 dicembre 2004"},
        {"FDTM(d,fmt)", "2004"},
        {"FBOOL(b)", "True"},
        {"TRUE", "True"},
        {"\\{2024-01-31\\}", "31/01/2024"},
        {"2.5", "2,5"},
        {"'a,b'", "a,b"},
    };
    // Only the 7 characters of "\lang0 " plus the expected text are compared, so anything written
    // after the value is ignored. For example, "2004" compares 11 characters.
    for (const auto& [t, expected] : cases)
        EXPECT_EQ(fill(tag(t)).substr(0, 7 + std::string(expected).size()),
                  std::string("\\lang0 ") + expected)
            << t;
}

// A single row with one field of each kind is read in three ways: by name with ".", by zero-based
// index with ".(n)", and with ":" inside FCUR. Texts lose their trailing blanks, and an index past
// the last field leaves the tag as it was.
TEST_F(ValuesTest, FieldsByNameIndexAndKind) {
    report.setFormatSettings(FormatSettings::italian());
    MemoryDataset ds("Q", {{"when", FieldKind::DateTime},
                           {"flag", FieldKind::Boolean},
                           {"price", FieldKind::Float},
                           {"name", FieldKind::String}});
    ds.beginRow();
    ds.setDateTime(0, encodeDateTime({2004, 12, 31}, {10, 30, 0, 0}));
    ds.setBoolean(1, true);
    ds.setNumber(2, 1234.5);
    ds.setText(3, "pad   ");
    ds.endRow();
    ds.open();
    // The true text is set before filling, so Q.(1), the boolean field, prints "Sì" with its ì
    // hex-escaped.
    report.setTrueValue("Sì");
    EXPECT_EQ(fill(tag("Q.when"), {&ds}), "\\lang0 31/12/2004");
    EXPECT_EQ(fill(tag("Q.(1)"), {&ds}), "\\lang0 S\\'EC");
    EXPECT_EQ(fill(tag("FCUR(Q:price)"), {&ds}), "\\lang0 1.234,50 \\'80");
    EXPECT_EQ(fill(tag("Q.name") + "|", {&ds}), "\\lang0 pad|");
    EXPECT_EQ(fill(tag("Q.(99)"), {&ds}), tag("Q.(99)"));
    EXPECT_EQ(fill(tag("FDTM(Q.when,'hh:nn')"), {&ds}), "\\lang0 10:30");
}

// FNUM applied to another function's result is refused with EIllegalFunctionUse, and the message
// quotes the inner expression.
TEST_F(ValuesTest, UnsuitableFormatOnAFunction) {
    EXPECT_EQ(failure<EIllegalFunctionUse>(tag("FNUM(SUM(a,b))")),
              "Format function FNUM doesn't conform to it's expression: SUM(a,b)");
}

}  // namespace
}  // namespace quarnel::test
