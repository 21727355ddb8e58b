// Report variables, their stored forms, aliases, user-defined function lists and file names.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <regex>

#include "core/error.h"
#include "core/format.h"
#include "report/report_errors.h"
#include "report/rtf_report.h"
#include "report/udf.h"
#include "report/variables.h"

namespace quarnel {
namespace {

// A number is stored in VarList as "name=text" with a dot whatever the locale, while AsString
// reads it back with the locale's comma. The first variable added sits at index 1, and lookups
// ignore case.
TEST(Variables, StoredFormsAndReadings) {
    TRwRTF r;
    FormatSettings it = FormatSettings::italian();
    r.setFormatSettings(it);
    r.AddNumVar("x", 2.5);
    EXPECT_EQ(r.VarList.at(1).text, "x=2.5");
    EXPECT_EQ(r.VarByName("x").AsString(), "2,5");
    EXPECT_DOUBLE_EQ(r.VarByName("X").AsFloat(), 2.5);

    // A date is stored as "{yyyy-mm-dd}" and shown in day/month/year order. 29 February 2024
    // checks a leap day.
    r.AddDateVar("data", true, encodeDate(2024, 2, 29));
    EXPECT_EQ(r.VarValueAt(2), "{2024-02-29}");
    EXPECT_EQ(r.VarByName("data").AsString(), "29/02/2024");
    EXPECT_EQ(r.VarByName("data").AsDateTime(), encodeDate(2024, 2, 29));

    r.AddVar("dt", "");
    // A stored date-time carries hour, minute, second and millisecond after a comma, and each is
    // read back. A time with only hours and minutes yields the bare date, and a year alone is
    // refused with the stored text quoted in the message.
    r.VarByName("dt").setStored("{2024-02-29,13:05:09:007}", VarKind::DateTime);
    TimeParts t = decodeTime(r.VarByName("dt").AsDateTime());
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 5);
    EXPECT_EQ(t.second, 9);
    EXPECT_EQ(t.millisecond, 7);
    r.VarByName("dt").setStored("{2024-02-29,13:05}", VarKind::DateTime);
    EXPECT_EQ(r.VarByName("dt").AsDateTime(), encodeDate(2024, 2, 29));
    r.VarByName("dt").setStored("{2024}", VarKind::DateTime);
    try {
        r.VarByName("dt").AsDate();
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "{2024} is not a valid date value");
    }
}

// A total goes through its 15-digit stored text at every step, whether or
// not the engine writes that text out each time.
TEST(Variables, TotalsAddAsThroughTheirStoredText) {
    TRwRTF r;
    r.setFormatSettings(FormatSettings::italian());
    r.AddNumVar("t", 0);
    // The handle names "t" in the report, so each addToFloat rewrites that report entry.
    TRwReportVariable total(&r, "t");
    std::mt19937_64 random(18);
    std::uniform_real_distribution<double> unit(0, 1);
    double expected = 0;
    // The steps cycle through six kinds of delta: cents, values spread across twenty decades,
    // repeated 0.1, large whole numbers, thirds, and halving the running total. Together these
    // push rounding through the stored text both away from and toward zero.
    for (int step = 1; step <= 60000; ++step) {
        double delta = 0;
        switch (step % 6) {
            case 0:  // amounts with cents
                delta = std::round(unit(random) * 1e6) / 100;
                break;
            case 1:  // any double, across twenty decades either way
                delta = (unit(random) - 0.5) * std::pow(10.0, std::floor(unit(random) * 20) - 8);
                break;
            case 2:
                delta = 0.1;
                break;
            case 3:  // whole numbers, negative too
                delta = std::floor((unit(random) - 0.5) * 1e9);
                break;
            case 4:  // a third of a random amount
                delta = unit(random) * 1e4 / 3;
                break;
            default:
                delta = -expected / 2;
                break;
        }
        total.addToFloat(delta);
        // The expected value repeats the engine's path at every step: add, write the sum as stored
        // text, then read it back with dot settings. Both sides therefore round alike.
        expected = readStoredNumber(storeNumber(expected + delta), dotFormatSettings());
        // The check runs every 101st step and after each halving step (step % 6 == 5). This keeps
        // 60000 steps cheap while every kind of delta is still checked over the run.
        if (step % 101 == 0 || step % 6 == 5) {
            ASSERT_EQ(r.VarList.at(1).text, "t=" + storeNumber(expected)) << "step " << step;
            ASSERT_EQ(total.AsFloat(), expected) << "step " << step;
        }
    }
}

// readStoredNumber accepts a dot under any locale, the locale's own comma, surrounding blanks and
// a leading plus, and reads an empty text as zero. An underflowing exponent reads as 0. An
// overflowing exponent, a bare exponent, two dots or a lone minus throw. With no decimal
// separator, "2.5" reads as 25.
TEST(Variables, StoredNumbersReadUnderEachSeparator) {
    FormatSettings it = FormatSettings::italian(), en = FormatSettings::english();
    FormatSettings none = en;
    none.decimalSeparator = "";
    struct Case {
        const char* text;
        const FormatSettings& fs;
        double value;  // NaN: refused
    };
    // NaN marks the cases that must throw, since no accepted case expects NaN.
    const double refused = std::nan("");
    const Case cases[] = {
        {"2.5", it, 2.5},
        {" -0.125 ", it, -0.125},
        {"1E20", en, 1e20},
        {"+1.5", it, 1.5},
        {"", it, 0},
        {"1e-400", it, 0},
        {"2,5", it, 2.5},
        {"1e", en, refused},
        {"1e400", en, refused},
        {"1.5.3", en, refused},
        {"-", it, refused},
        {"2.5", none, 25},
    };
    for (const Case& c : cases) {
        if (std::isnan(c.value)) {
            EXPECT_THROW(readStoredNumber(c.text, c.fs), Error) << c.text;
            continue;
        }
        // got starts as NaN so that a throw inside EXPECT_NO_THROW also fails the equality check
        // that follows.
        double got = std::nan("");
        EXPECT_NO_THROW(got = readStoredNumber(c.text, c.fs)) << c.text;
        EXPECT_EQ(got, c.value) << c.text;
    }
}

// A second name differing only in case is refused with EIOError, and VarIndex finds the first one
// regardless of case. An entry without "=" has an empty value. Reading or writing an unknown name
// throws.
TEST(Variables, NamesAreUniqueWithoutRegardToCase) {
    TRwRTF r;
    r.AddDateVar("data", true, today());
    try {
        r.AddVar("Data", "x");
        ADD_FAILURE();
    } catch (const EIOError& e) {
        EXPECT_STREQ(e.what(), "Can't add report variable Data - variable already exists");
    }
    EXPECT_EQ(r.VarIndex("DATA"), 1);
    r.VarList.add("noequals", VarKind::Unknown);
    EXPECT_EQ(r.VarValueAt(2), "");
    try {
        r.VarByName("missing").AsString();
        ADD_FAILURE();
    } catch (const EIOError& e) {
        EXPECT_STREQ(e.what(), "Get variable: report variable not found: missing");
    }
    EXPECT_THROW(r.VarByName("missing").setAsString("x"), EIOError);
}

// setAsBoolean writes the report's true or false text. After the false text is set to the same
// text as the true one, false is written as "False". Reading back accepts "true" in any letter
// case.
TEST(Variables, BooleansFollowTrueAndFalseTexts) {
    TRwRTF r;
    r.setTrueValue("Sì");
    r.setFalseValue("No");
    r.AddVar("b", "");
    r.VarByName("b").setAsBoolean(true);
    EXPECT_EQ(r.VarValueAt(1), "Sì");
    r.setFalseValue("Sì");
    r.VarByName("b").setAsBoolean(false);
    EXPECT_EQ(r.VarValueAt(1), "False");
    r.VarByName("b").setAsString("tRuE");
    EXPECT_TRUE(r.VarByName("b").AsBoolean());
}

// A handle made without a report keeps its own value and kind. Turning standalone off and back on
// leaves it with kind Unknown and an empty stored text.
TEST(Variables, StandaloneHandlesKeepTheirOwnValue) {
    TRwReportVariable h;
    h.setAsFloat(1.25);
    EXPECT_EQ(h.Kind(), VarKind::Number);
    EXPECT_EQ(h.storedText(), "1.25");
    h.setStandalone(false);
    h.setStandalone(true);
    EXPECT_EQ(h.Kind(), VarKind::Unknown);
    EXPECT_EQ(h.storedText(), "");
}

// saveKinds writes a fixed-size block even for an empty list. loadKinds puts the saved kinds back,
// in the same order, on entries loaded as plain lines.
TEST(Variables, KindsPersistAsVarDataTypes) {
    TRwVarList list;
    EXPECT_EQ(list.saveKinds(), std::string(4, '\0'));
    list.add("a=1", VarKind::Number);
    list.add("b", VarKind::Unknown);
    std::string saved = list.saveKinds();
    EXPECT_EQ(saved, std::string("\x02\0\0\0\x01\0\0\0\xff\xff\xff\xff", 12));
    TRwVarList copy;
    copy.assignLines({"a=1", "b"});
    copy.loadKinds(saved);
    EXPECT_EQ(copy.at(1).kind, VarKind::Number);
    EXPECT_EQ(copy.at(2).kind, VarKind::Unknown);
}

// Makes the protected setAliases callable from the tests.
class AliasReport : public TRwRTF {
public:
    using TRwRTF::setAliases;
};

// A single letter names a position counted from A, so "A" is 0 and "c" is 2 even though "c" is not
// listed. Names match regardless of case and surrounding blanks. An empty or unknown name gives
// -1.
TEST(Aliases, LettersAndNames) {
    AliasReport r;
    r.setAliases({{"CUSTOMERS", 0}, {"B", 1}}, true);
    EXPECT_EQ(r.AliasIndex(" b "), 1);
    EXPECT_EQ(r.AliasIndex("A"), 0);
    EXPECT_EQ(r.AliasIndex("c"), 2);
    EXPECT_EQ(r.AliasIndex("customers"), 0);
    EXPECT_EQ(r.AliasIndex(""), -1);
    EXPECT_EQ(r.AliasIndex("other"), -1);
    // After a call with false, "b" still maps to 1, so the earlier aliases are kept.
    r.setAliases({{"X", 3}}, false);
    EXPECT_EQ(r.AliasIndex("b"), 1);
}

// setName trims blanks and accepts an empty name, but refuses "ABC" and "2abc" with
// EIllegalFunctionUse. Raising the minimum argument count above the maximum lifts the maximum to
// match, and lowering the maximum below the minimum lowers the minimum.
TEST(UserFunctions, NamesLimitsAndAttachment) {
    TRwUDFList list;
    TRwUDF& f = list.add();
    f.setName("  abc_2 ");
    EXPECT_EQ(f.Name(), "abc_2");
    f.setName("abc");
    EXPECT_THROW(f.setName("ABC"), EIllegalFunctionUse);
    EXPECT_THROW(f.setName("2abc"), EIllegalFunctionUse);
    f.setName("");
    EXPECT_EQ(f.Name(), "");
    f.setArgMaxCount(1);
    f.setArgMinCount(3);
    EXPECT_EQ(f.ArgMaxCount(), 3);
    f.setArgMaxCount(2);
    EXPECT_EQ(f.ArgMinCount(), 2);

    auto r = std::make_unique<TRwRTF>();
    TRwUDFList other;
    // The list's version must equal the report's own, and a mismatch is refused with both versions
    // named in the message.
    other.setVersion(306);
    try {
        r->setUDFList(&other);
        ADD_FAILURE();
    } catch (const EIllegalFunctionUse& e) {
        EXPECT_STREQ(e.what(), "TRwRTF version 307 doesn't equal TRwUDFList version 306");
    }
    {
        TRwUDFList scoped;
        r->setUDFList(&scoped);
        EXPECT_EQ(r->UDFList(), &scoped);
    }
    EXPECT_EQ(r->UDFList(), nullptr);
}

// With no folder, the name is the prefix, hex digits and ".doc". A folder is joined with "/", and
// an empty extension adds no dot. A missing folder throws EIOError that names it.
TEST(CreateFileName, ShapeAndFolderChecks) {
    TRwRTF r;
    std::string name = r.CreateFileName("", "rep");
    EXPECT_TRUE(std::regex_match(name, std::regex("rep[0-9A-F]{1,8}[0-9A-F]{4}\\.doc"))) << name;
    std::string dir = std::filesystem::temp_directory_path().string();
    // Dropping a trailing slash lets dir + "/p" match the joined name.
    if (dir.back() == '/') dir.pop_back();
    EXPECT_EQ(r.CreateFileName(dir, "p", "txt").rfind(dir + "/p", 0), 0u);
    EXPECT_EQ(r.CreateFileName(dir, "p", "").find('.', dir.size()), std::string::npos);
    // A prefix is a file name: separators and ".." never lead out of the folder.
    for (const char* prefix : {"../../x_", "..\\..\\x_", "/etc/x_", "./.../x_", "x/./_"}) {
        std::string made = r.CreateFileName(dir, prefix, "doc");
        EXPECT_EQ(std::filesystem::path(made).parent_path(), std::filesystem::path(dir)) << prefix;
        EXPECT_EQ(made.find("..", dir.size()), std::string::npos) << made;
    }
    try {
        r.CreateFileName("/no/such/dir", "p");
        ADD_FAILURE();
    } catch (const EIOError& e) {
        EXPECT_STREQ(e.what(), "CreateFileName: directory /no/such/dir does not exist");
    }
}

}  // namespace
}  // namespace quarnel
