// The template reader, the tag splitter, RTF escaping and the command stream.
#include <gtest/gtest.h>

#include "core/rtf_text.h"
#include "report/command_stream.h"
#include "report/header_tables.h"
#include "report/report_errors.h"
#include "report/tag_splitter.h"
#include "report/template_reader.h"

namespace quarnel {
namespace {

struct Scanned {
    std::vector<std::string> tags;
    CommandStream stream;
    HeaderTables tables;
};

// Brackets everything the reader writes between a Start and an End record at the reader's
// positions. ScanToTag keeps returning raw tag texts until it has none left.
void scan(const std::string& bytes, Scanned& out) {
    TemplateReader reader(out.stream, out.tables, 0);
    reader.loadBytes(bytes);
    out.stream.writeStart(reader.position());
    while (auto raw = reader.ScanToTag()) out.tags.push_back(*raw);
    out.stream.writeEnd(reader.position());
}

// reset rewinds to the first record, so this can follow any writing.
std::vector<Opcode> opcodes(CommandStream& s) {
    std::vector<Opcode> ops;
    s.reset();
    Record r;
    while (s.next(r)) ops.push_back(r.opcode);
    return ops;
}

TEST(TemplateReader, FindsTagsInTheirStoredForms) {
    // A tag delimiter is an RTF-escaped backslash, written as `\\` or as the hex escape `\'5c` in
    // either case. The raw text keeps its RTF control words and inner escaped backslashes.
    const std::pair<const char*, const char*> cases[] = {
        {"a\\\\qty\\\\b", "qty"},
        {"a\\'5cqty\\'5Cb", "qty"},
        {"\\\\\"a\\\\b\"\\\\", "\"a\\\\b\""},
        {"\\\\x\\ldblquote abc\\rdblquote y\\\\", "x\\ldblquote abc\\rdblquote y"},
    };
    for (const auto& [text, raw] : cases) {
        Scanned s;
        scan(text, s);
        ASSERT_EQ(s.tags.size(), 1u) << text;
        EXPECT_EQ(s.tags[0], raw) << text;
    }
}

TEST(TemplateReader, BrokenTagsStayText) {
    Scanned s;
    // A paragraph mark before the closing delimiter leaves the text untagged. Inside a \pict
    // group, the whole group becomes one RawGroup record.
    scan("{\\rtf1 \\\\qty\\par qty}", s);
    EXPECT_TRUE(s.tags.empty());
    Scanned p;
    scan("{\\rtf1 {\\pict \\\\ab\\\\cd}x}", p);
    EXPECT_TRUE(p.tags.empty());
    EXPECT_EQ(opcodes(p.stream),
              (std::vector<Opcode>{Opcode::Start, Opcode::TextCopy, Opcode::RawGroup,
                                   Opcode::TextCopy, Opcode::End}));
}

TEST(TemplateReader, GroupsInsideABrokenTagAreStillPassedOverWhole) {
    // The opener's body stops at the field; scanning again from there must
    // still see the field's brace and leave the tag-like text inside it alone.
    Scanned s;
    scan("a \\\\ b {\\field{\\*\\fldinst x}{\\fldrslt \\\\in\\\\}} c {\\b \\\\out\\\\}", s);
    EXPECT_EQ(s.tags, std::vector<std::string>{"out"});
    EXPECT_EQ(opcodes(s.stream),
              (std::vector<Opcode>{Opcode::Start, Opcode::TextCopy, Opcode::RawGroup,
                                   Opcode::TextCopy, Opcode::End}));
}

TEST(TemplateReader, PlainTextIsOneMergedRecord) {
    Scanned s;
    std::string text = "plain text, no tags";
    scan(text, s);
    EXPECT_EQ(s.stream.size(), 48u);
    EXPECT_EQ(opcodes(s.stream),
              (std::vector<Opcode>{Opcode::Start, Opcode::TextCopy, Opcode::End}));
    s.stream.reset();
    Record r;
    s.stream.next(r);
    // Positions count from 1: the text starts at 1, and End sits at 19 + 1 = 20.
    EXPECT_EQ(r.position, 1);
    s.stream.next(r);
    EXPECT_EQ(r.position, static_cast<int>(text.size()) + 1);
    // The back link of the first record is 0; a literal record takes 20 bytes.
    EXPECT_EQ(s.stream.bytes().substr(12, 4), std::string(4, '\0'));
    CommandStream c;
    c.writeLiteral(1, "x");
    EXPECT_EQ(c.size(), 20u);
}

TEST(TemplateReader, CapturesHeaderTablesOnce) {
    Scanned s;
    scan(
        "{\\rtf1{\\fonttbl{\\f0\\fcharset238 Arial;}{\\f1 Courier;}}"
        "{\\colortbl;\\red255\\green0\\blue300;}{\\colortbl;\\red1\\green2\\blue3;}"
        "{\\stylesheet{\\s1 Heading;}}x}",
        s);
    // The font without a charset number gets \fcharset0 in place of 238. Blue 300 is stored as 44,
    // which is 300 − 256. Only the first colour table is kept, so one ColorTable record appears.
    EXPECT_EQ(s.tables.fonts,
              (std::vector<std::string>{"{\\f0\\fcharset0 Arial;}", "{\\f1 Courier;}"}));
    EXPECT_EQ(s.tables.colors, (std::vector<std::string>{";", "\\red255\\green0\\blue44;"}));
    EXPECT_EQ(s.tables.styles, (std::vector<std::string>{"{\\s1 Heading;}"}));
    std::vector<Opcode> ops = opcodes(s.stream);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), Opcode::ColorTable), 1);

    Scanned bad;
    // A \fcharset with no number, or a colour table left unclosed at the end of input, throws
    // EBadRtfFormat.
    EXPECT_THROW(scan("{\\rtf1{\\fonttbl{\\f0\\fcharset Arial;}}}", bad), EBadRtfFormat);
    Scanned open;
    EXPECT_THROW(scan("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;", open), EBadRtfFormat);
}

TEST(TagSplitter, SeparatesTextFromFormatting) {
    CodePage cp(1252);
    struct Case {
        const char* raw;
        const char* text;
        const char* formatting;
    } cases[] = {
        {"a{\\b b}c", "abc", "{\\b }"},
        {"qty\\b0 ", "qty", "\\b0 "},
        {"[my var]", "my var", ""},
        {"my var", "myvar", ""},
        {"\\{2024-01-31\\}", "{2024-01-31}", ""},
        {"\\ldblquote abc\\rdblquote ",
         "\xE2\x80\x9C"
         "abc"
         "\xE2\x80\x9D",
         ""},
        {"\"a\\\\b\"", "\"a\\b\"", ""},
        {"'citt\\'e0 x'", "'città x'", ""},
        {"\\u1055?x", "\xD0\x9Fx", ""},
        {"{\\*\\pntext 1.}x", "x", "{\\*\\pntext 1.}"},
    };
    for (const auto& c : cases) {
        SplitTagResult r = SplitTag(c.raw, cp);
        EXPECT_EQ(r.text, c.text) << c.raw;
        EXPECT_EQ(r.formatting, c.formatting) << c.raw;
    }
}

TEST(TemplateReader, ParagraphRemainderOfACommandTag) {
    CommandStream stream;
    HeaderTables tables;
    TemplateReader reader(stream, tables, 0);
    reader.loadBytes("x\\par \\\\ENDSCAN\\\\}{\\b \\par next");
    // For a command tag followed by the end of its paragraph, the remainder runs up to the next
    // \par, and position moves past that \par. position() is 1-based, hence the − 1.
    ASSERT_TRUE(reader.ScanToTag());
    EXPECT_EQ(reader.ParagraphRemainder(), "}{\\b ");
    EXPECT_EQ(reader.buffer().substr(reader.position() - 1), "next");

    TemplateReader inline_(stream, tables, 0);
    inline_.loadBytes("\\par text \\\\ENDSCAN\\\\ more\\par ");
    ASSERT_TRUE(inline_.ScanToTag());
    std::int32_t at = inline_.position();
    // With text after the tag in the same paragraph, nothing is taken and the position stays where
    // it was.
    EXPECT_EQ(inline_.ParagraphRemainder(), "");
    EXPECT_EQ(inline_.position(), at);
}

TEST(RtfText, EscapesControlsAndNonAsciiByCodePage) {
    CodePage cp(1252);
    // Tab, braces, backslash and CR become control words. Characters found in the code page become
    // upper-case \'hex escapes, € being 0x80 in 1252.
    EXPECT_EQ(EscapeText("a\tb{c}\\\r", cp), "a\\tab b\\{c\\}\\\\\\par ");
    EXPECT_EQ(EscapeText("città €", cp), "citt\\'E0 \\'80");
    EXPECT_EQ(EscapeText("Пи", cp), "\\u1055?\\u1080?");
    // U+1F600 is written as the surrogates D83D and DE00 as signed 16-bit numbers: 55357 − 65536 =
    // −10179 and 56832 − 65536 = −8704.
    EXPECT_EQ(EscapeText("\xF0\x9F\x98\x80", cp), "\\u-10179?\\u-8704?");
    EXPECT_EQ(EscapeText("Пи", CodePage(1251)), "\\'CF\\'E8");
}

TEST(HeaderTables, RegisterAndWrite) {
    HeaderTables t;
    // Index 0 is the empty automatic colour, so the first registered colour is 1, and registering
    // it again returns the same index.
    EXPECT_EQ(t.RegisterColor("\\red0\\green0\\blue0;"), 1);
    EXPECT_EQ(t.RegisterColor("\\red0\\green0\\blue0;"), 1);
    t.fonts = {"{\\f0 Arial;}"};
    std::string out;
    // Writes the colour table straight after the font table.
    t.WriteFontTable(out);
    EXPECT_EQ(out, "{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}");
}

}  // namespace
}  // namespace quarnel
