// UTF-8 helpers, case mapping and single-byte code pages.
#include <gtest/gtest.h>

#include "core/encoding.h"

namespace quarnel {
namespace {

// The text mixes characters of one, two, three and four bytes, so its 11 characters span more than
// 11 bytes and each helper must count by character rather than by byte.
TEST(Utf8, CountsAndCutsByCharacter) {
    std::string text = "città €5 ñ𝄞";
    EXPECT_EQ(utf8Length(text), 11u);
    // utf8Substr takes a character start and a character count, so from index 3 it takes three
    // characters, "tà ", however many bytes they use.
    EXPECT_EQ(utf8Substr(text, 3, 3), "tà ");
    EXPECT_EQ(utf8Substr(text, 6, 100), "€5 ñ𝄞");
    // A start past the end gives an empty string rather than an error; a count past the end, as in
    // the previous call, is cut at the end.
    EXPECT_EQ(utf8Substr(text, 50, 2), "");
    // Asking for the offset of the character just past the last one gives the byte size, so the
    // offset can serve as an end position.
    EXPECT_EQ(utf8Offset(text, 11), text.size());
    EXPECT_TRUE(utf8Valid(text));
    EXPECT_TRUE(utf8Valid("\xEF\xBF\xBD"));  // a genuine U+FFFD
}

TEST(Utf8, InvalidBytesDecodeOneAtATime) {
    // Every entry is a malformed sequence, and the loop expects utf8Next to return U+FFFD and
    // advance one byte only, so each bad byte counts as one character and utf8Length equals the
    // byte length.
    const char* bad[] = {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                         "\x80", "\xFF",     "\xE2\x82"};
    for (const char* text : bad) {
        std::string_view view(text);
        EXPECT_FALSE(utf8Valid(view)) << view.size();
        std::size_t pos = 0;
        EXPECT_EQ(utf8Next(view, pos), U'\uFFFD');
        EXPECT_EQ(pos, 1u);
        EXPECT_EQ(utf8Length(view), view.size());
    }
    std::string out;
    // The surrogate is written as U+FFFD, the first three bytes of the expected output, and the
    // emoji follows as its normal four bytes.
    utf8Append(out, 0xD800);  // a lone surrogate cannot be written
    utf8Append(out, 0x1F600);
    EXPECT_EQ(out, "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

TEST(Utf8, CaseMappingAcrossScripts) {
    struct Case {
        const char* lower;
        const char* upper;
    };
    const Case cases[] = {
        {"perché così", "PERCHÉ COSÌ"},
        {"ÿ à", "Ÿ À"},
        {"łódź žluťoučký őű", "ŁÓDŹ ŽLUŤOUČKÝ ŐŰ"},
        {"αβγ άέήίόύώ", "ΑΒΓ ΆΈΉΊΌΎΏ"},
        {"привет ёж їґ", "ПРИВЕТ ЁЖ ЇҐ"},
        {"ǎ ș ț ạ ỹ", "Ǎ Ș Ț Ạ Ỹ"},
        {"1+2=3", "1+2=3"},
    };
    // Each pair is checked in both directions, so a mapping that is not reversible fails here; the
    // digits and symbols in the last pair must pass through unchanged.
    for (const Case& c : cases) {
        EXPECT_EQ(utf8Upper(c.lower), c.upper);
        EXPECT_EQ(utf8Lower(c.upper), c.lower);
    }
    EXPECT_EQ(utf8Upper("ß"), "ß");  // one character does not become two
    // Final sigma uppercases to Σ, but Σ lowercases to the ordinary σ, so this pair can only be
    // checked one way, outside the table.
    EXPECT_EQ(toUpper(U'ς'), U'Σ');
    EXPECT_EQ(toLower(U'Σ'), U'σ');
    EXPECT_EQ(toUpper(U'ı'), U'I');
    EXPECT_EQ(toLower(U'İ'), U'i');
    // The byte that is not UTF-8 is copied as it is, while the letters on either side are still
    // mapped.
    EXPECT_EQ(utf8Upper("a\xFFz"), "A\xFFZ");  // bytes that are not UTF-8 stay
}

TEST(CodePage, Windows1252RoundTrip) {
    CodePage cp(1252);
    ASSERT_TRUE(cp.supported());
    std::string all;
    // The string holds all 256 byte values, so decode and encode must agree on every byte of the
    // page.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string utf8 = cp.decode(all);
    EXPECT_TRUE(utf8Valid(utf8));
    EXPECT_EQ(cp.encode(utf8), all);
    EXPECT_EQ(cp.toUnicode(0x80), U'€');
    EXPECT_EQ(cp.toUnicode(147), U'\u201C');
    EXPECT_EQ(cp.toUnicode(148), U'\u201D');
    EXPECT_EQ(cp.toUnicode(171), U'«');
    EXPECT_EQ(cp.toUnicode(187), U'»');
    EXPECT_EQ(cp.fromUnicode(U'é'), 0xE9);
    // A character that the page lacks gives -1 here; encode puts one '?' for each such character,
    // even a four-byte one, or puts the replacement character when one is passed.
    EXPECT_EQ(cp.fromUnicode(U'Ж'), -1);
    EXPECT_EQ(cp.encode("€ Ж 𝄞 é"), "\x80 ? ? \xE9");
    EXPECT_EQ(cp.encode("Ж", '_'), "_");
}

TEST(CodePage, OtherPagesThroughIconvAndUnknownPages) {
    CodePage cyrillic(1251);
    // Other pages are checked only when supported() says so, so the test still passes where the
    // conversion library lacks them.
    if (cyrillic.supported()) {
        EXPECT_EQ(cyrillic.number(), 1251);
        EXPECT_EQ(cyrillic.decode("\xCF\xF0\xE8"), "При");
        EXPECT_EQ(cyrillic.encode("При é"), "\xCF\xF0\xE8 ?");
    }
    CodePage central(1250);
    if (central.supported()) {
        EXPECT_EQ(central.fromUnicode(U'ł'), 0xB3);
    }
    // Unknown numbers and multibyte pages are not supported; number() then reports 1252 and
    // lookups use the 1252 table.
    for (int number : {0, 932, 65001, 99999}) {
        CodePage unknown(number);
        EXPECT_FALSE(unknown.supported()) << number;
        EXPECT_EQ(unknown.number(), 1252);
        EXPECT_EQ(unknown.toUnicode(0x80), U'€');
    }
}

}  // namespace
}  // namespace quarnel
