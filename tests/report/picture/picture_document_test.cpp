// Pictures in the document: the picture group's header words, sizes, borders
// and colour table entries, binary and hexadecimal data, pictures from files,
// fields and user-defined functions.
#include <gtest/gtest.h>

#include <regex>

#include "picture_images.h"
#include "report/picture/picture_image.h"
#include "report/report_errors.h"
#include "report/udf.h"
#include "report_fixture.h"

namespace quarnel::test {
namespace {

// Header of a 100 x 50 pixel picture in binary form. picw and picwgoal are 100 × 15 = 1500 and 50
// × 15 = 750.
constexpr const char* kHeader100x50 =
    "{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0"
    "\\picw1500\\pich750\\emfblip\\picwgoal1500\\pichgoal750\\bin";

// SetUp writes a 100 x 50 bitmap to p.bmp and binds the variable pic to its path, so FIMG(pic) has
// a real file to load.
class PictureDocumentTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        picture = path("p.bmp");
        writeFile(picture, makeBmp(100, 50));
        report.AddVar("pic", picture);
    }

    // The whole finished document of a template body.
    std::string document(const std::string& body, const std::vector<Dataset*>& datasets = {}) {
        writeFile(report.InFile, doc(body));
        report.Execute(datasets);
        return readFile(report.OutFile);
    }

    // Returns the first colour table up to its first closing brace, or an empty string when the
    // document has none.
    static std::string colorTable(const std::string& document) {
        auto at = document.find("{\\colortbl");
        return at == std::string::npos ? std::string()
                                       : document.substr(at, document.find('}', at) - at + 1);
    }

    // The picture group's bytes after "\binN ".
    static std::string binaryData(const std::string& document) {
        std::smatch m;
        // Takes the first \bin word; its number is how many raw bytes follow the single space
        // after it.
        if (!std::regex_search(document, m, std::regex("\\\\bin([0-9]+) "))) return {};
        std::size_t at = static_cast<std::size_t>(m.position(0) + m.length(0));
        return document.substr(at, std::stoul(m[1].str()));
    }

    std::string picture;
};

TEST_F(PictureDocumentTest, BitmapInTheEnhancedFormAddsBlackToTheColourTable) {
    std::string out = document("a" + tag("FIMG(pic)") + "b");
    auto at = out.find(kHeader100x50);
    ASSERT_NE(at, std::string::npos) << out.substr(0, 300);
    EXPECT_EQ(out.find("\\brdr"), std::string::npos);
    // Even without a border, black is added to a document that had no colour table.
    EXPECT_EQ(colorTable(out), "{\\colortbl;\\red0\\green0\\blue0;}");
    std::string emf = binaryData(out);
    // header, one stretch record with a 24-bit 100 x 50 bitmap, end of file
    EXPECT_EQ(emf.size(), 108u + 80 + 40 + 300 * 50 + 20);
    // The 6 characters are "15248 ": the byte count and its separating space. The data is followed
    // directly by "\r}" and then the template's "b".
    EXPECT_EQ(out.find("\r}b", at), at + std::strlen(kHeader100x50) + 6 + emf.size());
}

// In the Windows metafile form the handler's ScaleX of 50 is not written. picw2646 is the width in
// hundredths of a millimetre (26.4597 mm rounded).
TEST_F(PictureDocumentTest, WindowsMetafileFormKeepsScalesAt100) {
    report.Options.include(eoGraphicsWmfCompatible);
    report.OnImageFormat = [](int, TRwImageFormat& f) { f.ScaleX = 50; };
    std::string out = document(tag("FIMG(pic)"));
    EXPECT_NE(out.find("{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0"
                       "\\piccropb0\\picw2646\\pich1323\\wmetafile8\\bin"),
              std::string::npos)
        << out.substr(0, 300);
}

// SetBorder takes style, colour and width in points. Widths are written in twips (1 pt gives
// brdrw20, 3 pt gives brdrw60). Style 1 is brdrs and 5 is brdrdot. Each border colour becomes
// entry 1 of a table that started empty. A width under a twip, a colour outside the palette, or a
// negative colour writes no border words at all.
TEST_F(PictureDocumentTest, HandlerBordersAndTheirColours) {
    struct Case {
        const char* name;
        std::function<void(TRwImageFormat&)> handler;
        std::string words;  // what follows \emfblip
    };
    const Case cases[] = {
        {"single red 1pt", [](TRwImageFormat& f) { f.SetBorder(1, 5, 1); },
         "\\brdrs\\brdrw20\\brdrcf1"},
        {"dotted 3pt in navy", [](TRwImageFormat& f) { f.SetBorder(5, 8, 3); },
         "\\brdrdot\\brdrw60\\brdrcf1"},
        {"too thin", [](TRwImageFormat& f) { f.SetBorder(1, 5, 0.01f); }, ""},
        {"colour out of the palette",
         [](TRwImageFormat& f) {
             f.BorderStyle = 1;
             f.BorderColor = 20;
         },
         ""},
        {"negative colour", [](TRwImageFormat& f) { f.SetBorder(2, -3, 2); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // c is captured by reference, which is fine because each handler is used within its own
        // iteration.
        report.OnImageFormat = [&](int, TRwImageFormat& f) { c.handler(f); };
        std::string out = document(tag("FIMG(pic)"));
        std::string start = "\\emfblip\\picwgoal1500\\pichgoal750";
        auto at = out.find(start);
        ASSERT_NE(at, std::string::npos);
        // Checks that the border words are followed at once by \bin, so nothing else was written
        // between them.
        EXPECT_EQ(out.substr(at + start.size(), c.words.size() + 4), c.words + "\\bin");
    }
    // Only the border's own colour is registered, once for both pictures.
    report.OnImageFormat = [](int, TRwImageFormat& f) { f.SetBorder(1, 5, 1); };
    // No black entry here, unlike the borderless picture, whose table gained black.
    EXPECT_EQ(colorTable(document(tag("FIMG(pic)") + tag("FIMG(pic)"))),
              "{\\colortbl;\\red255\\green0\\blue0;}");
}

// The template already lists red as entry 1. The border refers to cf1 and the table is unchanged.
// Style 3 is brdrth, and 1.5 pt is brdrw30.
TEST_F(PictureDocumentTest, ExistingColourEntriesAreReused) {
    report.OnImageFormat = [](int, TRwImageFormat& f) { f.SetBorder(3, 5, 1.5f); };
    std::string out = document("{\\colortbl;\\red255\\green0\\blue0;}" + tag("FIMG(pic)"));
    EXPECT_NE(out.find("\\brdrth\\brdrw30\\brdrcf1\\bin"), std::string::npos);
    EXPECT_EQ(colorTable(out), "{\\colortbl;\\red255\\green0\\blue0;}");
}

TEST(ImageFormat, InitialValuesAndSetBorderRounding) {
    TRwImageFormat f(100, 50);
    EXPECT_DOUBLE_EQ(f.WidthMM, 26.4596930676);
    // HeightMM is exactly half of WidthMM, matching the 50 to 100 pixel ratio.
    EXPECT_DOUBLE_EQ(f.HeightMM, 13.2298465338);
    EXPECT_EQ(f.ScaleX, 100);
    EXPECT_EQ(f.ScaleY, 100);
    EXPECT_EQ(f.BorderStyle, 0);
    EXPECT_EQ(f.BorderTwips, 0);
    // Twips are points × 20, rounded half to even: 0.125 gives 2.5, rounded to 2, and 0.375 gives
    // 7.5, rounded to 8. Widths above 3.5 pt stay at 70. A result of 0, from tiny or negative
    // widths, clears the style.
    const std::tuple<float, int, int> cases[] = {
        // width in points, twips, style kept (1) or dropped (0)
        {1.0f, 20, 1}, {0.125f, 2, 1}, {0.375f, 8, 1}, {0.01f, 0, 0},
        {3.5f, 70, 1}, {10.0f, 70, 1}, {-1.0f, 0, 0},
    };
    for (auto [width, twips, style] : cases) {
        TRwImageFormat g(10, 10);
        // Set beforehand to show that SetBorder writes BorderTwips and leaves BorderWidth alone.
        g.BorderWidth = 7;
        g.SetBorder(1, 4, width);
        EXPECT_EQ(g.BorderTwips, twips) << width;
        EXPECT_EQ(g.BorderStyle, style) << width;
        EXPECT_EQ(g.BorderColor, 4);
        EXPECT_EQ(g.BorderWidth, 7);  // not changed by SetBorder
    }
}

TEST_F(PictureDocumentTest, HexadecimalDataIsTwoUpperCaseDigitsPerByte) {
    std::string binary = binaryData(document(tag("FIMG(pic)")));
    // Without the binary option, the data follows the header after a space as hexadecimal instead
    // of a \bin word.
    report.Options.exclude(eoGraphicsBinary);
    std::string out = document(tag("FIMG(pic)"));
    std::string start = "\\emfblip\\picwgoal1500\\pichgoal750 ";
    auto at = out.find(start);
    ASSERT_NE(at, std::string::npos);
    // The hexadecimal text ends at "\r}", the same closing that follows binary data.
    auto end = out.find("\r}", at);
    std::string hex = out.substr(at + start.size(), end - at - start.size());
    ASSERT_EQ(hex.size(), 2 * binary.size());
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    std::string decoded;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        decoded += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    EXPECT_EQ(decoded, binary);
}

// Bitmap bytes under a .txt name, bad contents under .png, a missing file and a folder named like
// a picture all print the same placeholder. The rest of the tag ("{\b}") still follows it.
TEST_F(PictureDocumentTest, FilesThatCannotBeLoaded) {
    writeFile(path("notes.txt"), makeBmp(4, 4));
    writeFile(path("broken.png"), "not a png");
    std::filesystem::create_directories(path("folder.png"));
    const std::string cases[] = {"C:\\pics\\missing.bmp", path("notes.txt"), path("broken.png"),
                                 path("nothing.jpg"), path("folder.png")};
    for (const std::string& file : cases) {
        report.ClearVars();
        report.AddVar("bad", file);
        std::string escaped;
        // The placeholder shows each backslash of the path doubled.
        for (char c : file) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        EXPECT_EQ(fill(tag("FIMG(bad){\\b}")), "#Can't load file " + escaped + "{\\b}");
    }
}

// A picture file past the size limit stops the run; one that declares more
// pixels than allowed (a few bytes claiming 8192 x 8192) is not loaded.
TEST_F(PictureDocumentTest, PictureFilesAndSizesAreBounded) {
    // Bytes 18-19 and 22-23 are the low halves of the little-endian width and height; 0x2000 is
    // 8192.
    std::string huge = makeBmp(4, 4);
    huge[18] = huge[22] = '\0';
    huge[19] = huge[23] = '\x20';  // 8192 x 8192
    writeFile(path("huge.bmp"), huge);
    report.AddVar("huge", path("huge.bmp"));
    EXPECT_EQ(fill(tag("FIMG(huge)")), "#Can't load file " + path("huge.bmp"));

    // 100 × 50 = 5000 pixels. A limit of 4999 refuses the picture and 5000 allows it, so a picture
    // exactly at the limit passes.
    report.Limits.maxPicturePixels = 100 * 50 - 1;
    EXPECT_EQ(fill(tag("FIMG(pic)")), "#Can't load file " + picture);
    report.Limits.maxPicturePixels = 100 * 50;
    EXPECT_NE(fill(tag("FIMG(pic)")).find("\\pict"), std::string::npos);

    // A file over the byte limit is not replaced by a placeholder; it raises EIOError and ends the
    // run.
    report.Limits.maxPictureFileBytes = 1000;
    EXPECT_EQ(failure<EIOError>(tag("FIMG(pic)")),
              "Picture file " + picture + " is larger than the limit of 1000 bytes");
}

// The index passed to the handler is FIMG's second argument, 0 when absent. The sizes the handler
// writes change the header and the metafile frame.
TEST_F(PictureDocumentTest, OnImageFormatGetsTheFormatIndexAndSizes) {
    std::vector<int> indexes;
    report.OnImageFormat = [&](int index, TRwImageFormat& f) {
        indexes.push_back(index);
        EXPECT_EQ(f.PixelWidth, 100);
        EXPECT_EQ(f.PixelHeight, 50);
        f.WidthMM = 50;
        f.HeightMM = 20;
        f.ScaleY = 75;
    };
    std::string out = document(tag("FIMG(pic,7)") + tag("FIMG(pic)"));
    EXPECT_EQ(indexes, (std::vector<int>{7, 0}));
    // 50 mm gives 2834.5, rounded to the even neighbour.
    EXPECT_NE(out.find("\\picscalex100\\picscaley75\\piccropl0\\piccropr0\\piccropt0\\piccropb0"
                       "\\picw2834\\pich1134\\emfblip"),
              std::string::npos);
    // The metafile's frame is the physical size in hundredths of a millimetre.
    std::string emf = binaryData(out);
    // Reads a little-endian 32-bit value from the metafile bytes.
    auto i32 = [&](std::size_t at) {
        return static_cast<int>(static_cast<std::uint8_t>(emf[at]) |
                                static_cast<std::uint8_t>(emf[at + 1]) << 8 |
                                static_cast<std::uint8_t>(emf[at + 2]) << 16 |
                                static_cast<std::uint8_t>(emf[at + 3]) << 24);
    };
    // 50 mm × 100 = 5000 and 20 mm × 100 = 2000.
    EXPECT_EQ(i32(32), 5000);
    EXPECT_EQ(i32(36), 2000);
}

// Two rows: the first has a PNG photo and a JPEG blob, the second a null photo and a GIF blob. A
// field tag gets index 0, and FIMG over a blob passes its given 3.
TEST_F(PictureDocumentTest, GraphicAndBlobFields) {
    MemoryDataset ds("items", {{"photo", FieldKind::Graphic}, {"data", FieldKind::Blob}});
    auto row = [&](const std::string& photo, const std::string& data) {
        ds.beginRow();
        if (photo.empty())
            ds.setNull(0);
        else
            ds.setBytes(0, photo);
        ds.setBytes(1, data);
        ds.endRow();
    };
    row(makePng(100, 50), makeJpeg(100, 50));
    row("", makeGif(100, 50));
    ds.open();
    std::vector<int> indexes;
    report.OnImageFormat = [&](int index, TRwImageFormat&) { indexes.push_back(index); };
    std::string out = document(tag("SCAN(items)") + "[" + tag("items.photo") + "|" +
                                   tag("FIMG(items.data,3)") + "]" + tag("ENDSCAN"),
                               {&ds});
    // A null graphic field writes nothing; the others each one picture.
    EXPECT_EQ(indexes, (std::vector<int>{0, 3, 3}));
    // All three pictures are 100 x 50, so after decoding each carries the same header whatever its
    // source format.
    std::size_t count = 0;
    for (auto at = out.find(kHeader100x50); at != std::string::npos;
         at = out.find(kHeader100x50, at + 1))
        ++count;
    EXPECT_EQ(count, 3u);
    // The second row's null photo leaves "[|" directly before its blob's picture.
    EXPECT_NE(out.find("[|{\\pict"), std::string::npos);
}

// Unlike an unloadable file, bytes that start like a GIF but cannot be decoded raise
// EInvalidGraphic and stop the run.
TEST_F(PictureDocumentTest, UndecodableBlobEndsTheRun) {
    MemoryDataset ds("items", {{"photo", FieldKind::Graphic}});
    ds.beginRow();
    ds.setBytes(0, "GIF89a but nothing after");
    ds.endRow();
    ds.open();
    EXPECT_EQ(
        failure<EInvalidGraphic>(tag("SCAN(items)") + tag("items.photo") + tag("ENDSCAN"), {&ds}),
        "Invalid GIF image");
}

// A function with a picture result type fills result.picture with image bytes, and FIMG embeds its
// result as it would a file.
TEST_F(PictureDocumentTest, PictureReturnedByAFunction) {
    TRwUDFList functions;
    TRwUDF& logo = functions.add();
    logo.setName("LOGO");
    logo.setResultType(udfrTPicture);
    logo.OnCalculate = [](TRwBaseReport&, const TRwUDFArgs&, int, TRwUDFResultObject& result) {
        *result.picture = makeBmp(100, 50);
    };
    report.setUDFList(&functions);
    std::string out = document(tag("FIMG(LOGO())"));
    EXPECT_NE(out.find(kHeader100x50), std::string::npos) << out.substr(0, 400);
    // Detaches the local function list from the report before the list goes out of scope.
    report.setUDFList(nullptr);
}

}  // namespace
}  // namespace quarnel::test
