// LibreOffice opens documents with pictures in both metafile forms and keeps
// every picture, at the size the document gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "picture_images.h"
#include "report_fixture.h"

namespace quarnel::test {
namespace {

// Wraps the text in single quotes and turns each embedded quote into '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Returns the command's whole standard output. When popen fails it returns an empty string, which
// later makes the counts fail rather than crash. The exit status is discarded.
std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// The search restarts one byte past each hit, so overlapping matches count: "aa" occurs twice in
// "aaa".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class PictureOfficeTest : public ReportTest {};

TEST_F(PictureOfficeTest, LibreOfficeKeepsEveryPicture) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice (LibreOffice) is not installed";
    if (std::system("command -v unzip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unzip is not installed";
    writeFile(path("p.jpg"), makeJpeg(120, 60));
    writeFile(path("p.gif"), makeGif(40, 20));
    writeFile(path("p.bmp"), makeBmp(100, 50));
    report.AddVar("jpg", path("p.jpg"));
    report.AddVar("gif", path("p.gif"));
    report.AddVar("bmp", path("p.bmp"));
    MemoryDataset items("items", {{"name", FieldKind::String}, {"photo", FieldKind::Graphic}});
    items.beginRow();
    items.setText(0, "Sedia");
    items.setBytes(1, makePng(64, 32, true));
    items.endRow();
    items.open();
    // Sets a border only on the picture whose format index is 1.
    report.OnImageFormat = [](int index, TRwImageFormat& f) {
        if (index == 1) f.SetBorder(1, 5, 1);
    };
    std::string body = "\\pard Pictures: " + tag("FIMG(jpg,1)") + " " + tag("FIMG(gif)") + " " +
                       tag("FIMG(bmp)") + "\\par " + tag("SCAN(items)") + tag("items.name") + " " +
                       tag("items.photo") + "\\par " + tag("ENDSCAN") + "End\\par ";
    writeFile(report.InFile, doc(body));
    report.OutFile = path("enhanced.rtf");
    report.Execute({&items});
    // The second run writes the same template again with Windows metafiles and non-binary picture
    // data into windows.rtf. items.first() rewinds the dataset that the first run consumed.
    report.Options.include(eoGraphicsWmfCompatible);
    report.Options.exclude(eoGraphicsBinary);
    report.OutFile = path("windows.rtf");
    items.first();
    report.Execute({&items});

    std::string profile = "file://" + path("lo-profile");
    std::string convert = "cd " + shellQuote(dir_.string()) +
                          " && soffice -env:UserInstallation=" + profile +
                          " --headless --convert-to odt --outdir " + shellQuote(dir_.string()) +
                          " enhanced.rtf windows.rtf >/dev/null 2>&1";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    for (const char* name : {"enhanced.odt", "windows.odt"}) {
        SCOPED_TRACE(name);
        std::string odt = shellQuote(path(name));
        std::string entries = commandOutput("unzip -Z1 " + odt);
        EXPECT_GE(count(entries, "Pictures/"), 4u) << entries;
        std::string content = commandOutput("unzip -p " + odt + " content.xml");
        // One frame a picture (LibreOffice adds a replacement image inside each).
        EXPECT_EQ(count(content, "<draw:frame "), 4u) << content;
        // Each picture at its size: 96 pixels to the inch.
        std::vector<double> widths;
        for (auto at = content.find("<draw:frame "); at != std::string::npos;
             at = content.find("<draw:frame ", at + 1)) {
            // Skips the 11 characters of `svg:width="`, reads the number, then takes the next two
            // characters as the unit. Inches are multiplied by 25.4 and centimetres by 10;
            // anything else is taken as millimetres.
            auto w = content.find("svg:width=\"", at) + 11;
            std::size_t used = 0;
            double value = std::stod(content.substr(w), &used);
            std::string unit = content.substr(w + used, 2);
            widths.push_back(value * (unit == "in" ? 25.4 : unit == "cm" ? 10 : 1));
        }
        // Pixel widths in document order: jpg, gif, bmp, then the scanned PNG. At 96 per inch, 120
        // px gives 120 × 25.4 / 96 = 31.75 mm, checked to within 0.2 mm.
        const double expected[] = {120, 40, 100, 64};
        ASSERT_EQ(widths.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(widths[i], expected[i] * 25.4 / 96, 0.2) << i;
        EXPECT_NE(content.find("Sedia"), std::string::npos);
        EXPECT_NE(content.find("End"), std::string::npos);
    }
}

}  // namespace
}  // namespace quarnel::test
