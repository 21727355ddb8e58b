// The version comparison and the reading of the update page's META values.
#include <gtest/gtest.h>

#include "update/update_page.h"
#include "update/version_compare.h"

namespace quarnel {
namespace {

struct VersionCase {
    const char* page;
    const char* product;
    bool newer;
};

TEST(VersionCompare, ComparesPartByPartAsNumbers) {
    const VersionCase cases[] = {
        {"1.0.0.10", "1.0.0.9", true},  // numbers, not text
        {"1.0.0.8", "1.0.0.9", false},
        {"1.0.0.9", "1.0.0.9", false},  // equal
        {"2.0.0.0", "1.9.9.9", true},   // the first difference decides
        {"1.2.0.0", "1.10.0.0", false},
        {"1.0", "1.0.0.0", false},        // page shorter: equal as far as it goes
        {"1.1", "1.0.0.0", true},         // shorter page, but a bigger part
        {"1.0.0.0.1", "1.0.0.0", false},  // product runs out first: no update
        {"1.x.0.0", "1.0.0.0", false},    // a part that is not a number is 0
        {"1.0.0.1", "1.x.0.0", true},
        {" 1 . 0 . 0 . 2", "1.0.0.1", true},
        {"1.99999999999999999999999", "1.5", false},  // too big to read: 0
        {"", "1.0.0.0", false},
    };
    for (const VersionCase& c : cases)
        EXPECT_EQ(isNewerVersion(c.page, c.product), c.newer) << c.page << " vs " << c.product;
}

TEST(UpdatePage, ReadsTheTaggedValuesAnyCaseAndQuoting) {
    const WebUpdateInfo info = readUpdatePage(
        "<html><head><title>x</title>\n"
        "<META NAME=\"dxProduct\" CONTENT=\"Quarnel\">\n"
        "<meta name='dxversion' content='1.2.3.4' />\n"
        "<Meta content=\"Mario &amp; Co\" name=dxAuthor>\n"
        "<META NAME=\"dxRedirection\" CONTENT=\"https://example.com/a?x=1&amp;y=2\">\n"
        "<META NAME=\"dxVersion\" CONTENT=\"9.9.9.9\">\n"  // the first one counts
        "<META NAME=\"dxComment\" CONTENT=\"Novit\xC3\xA0\">\n"
        "</head></html>");
    EXPECT_EQ(info.product, "Quarnel");
    EXPECT_EQ(info.version, "1.2.3.4");
    EXPECT_EQ(info.author, "Mario & Co");
    EXPECT_EQ(info.redirection, "https://example.com/a?x=1&y=2");
    EXPECT_EQ(info.comment, "Novit\xC3\xA0");
    EXPECT_TRUE(info.download.empty());
}

TEST(UpdatePage, IgnoresWhatIsNotAMetaValue) {
    const WebUpdateInfo info = readUpdatePage(
        "<p>dxVersion 2.0.0.0</p><metadata name=\"dxVersion\" content=\"3\">"
        "<META NAME=\"other\" CONTENT=\"x\"><META NAME=\"dxProduct\" CONTENT=\"unterminated");
    EXPECT_TRUE(info.version.empty());
    EXPECT_EQ(info.product, "unterminated");
}

TEST(UpdatePage, UsesTheGivenTagNames) {
    WebUpdateTagNames names;
    names.version = "ver";
    const WebUpdateInfo info = readUpdatePage(
        "<meta name=\"ver\" content=\"5\"><meta name=\"dxVersion\" content=\"6\">", names);
    EXPECT_EQ(info.version, "5");
}

}  // namespace
}  // namespace quarnel
