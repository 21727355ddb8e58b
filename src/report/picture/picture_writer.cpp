// The RTF picture group of one picture.
#include "report/picture/picture_writer.h"

#include <algorithm>
#include <charconv>

#include "report/header_tables.h"
#include "report/picture/metafile_writer.h"

namespace quarnel {

namespace {

// Multiplies PixelWidth and PixelHeight for the Windows form's \picw and \pich: 100 pixels give
// 2645.97, which rounds to 2646.
constexpr double kHimetricPerPixel = 26.4596930676;

void appendNumber(std::string& out, long long value) {
    // Twenty-four characters hold any long long, whose longest form is twenty characters with its
    // sign.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

const char* borderWord(int style) {
    static constexpr const char* kWords[] = {"",         "\\brdrs",   "\\brdrdb",  "\\brdrth",
                                             "\\brdrsh", "\\brdrdot", "\\brdrhair"};
    // Style 0 and any style outside 0..6 produce no border word.
    return style >= 0 && style <= 6 ? kWords[style] : "";
}

std::uint16_t pixelCount(long long value) {
    // Clamping first keeps the 16-bit cast from wrapping: 70000 becomes 65535 and -5 becomes 0.
    return static_cast<std::uint16_t>(std::clamp(value, 0LL, 65535LL));
}

int scaled(int pixels, int ppi) {
    // Rounds half to even: 100 pixels at 120 ppi give 125, and 10 pixels give 12.5, which rounds
    // to 12.
    return static_cast<int>(roundHalfEven(static_cast<double>(pixels) * ppi / 96));
}

// Built at compile time; entry i holds the digits for i >> 4 and i & 15, so 171 gives 'A' and 'B'.
struct HexTable {
    char pairs[256][2];
    constexpr HexTable() : pairs() {
        const char* digits = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i) {
            pairs[i][0] = digits[i >> 4];
            pairs[i][1] = digits[i & 15];
        }
    }
};
constexpr HexTable kHex;

}  // namespace

void appendPictureData(std::string& out, std::string_view bytes, bool binary) {
    if (binary) {
        out += "\\bin";
        appendNumber(out, static_cast<long long>(bytes.size()));
        out += ' ';
        out += bytes;
    } else {
        out += ' ';
        std::size_t at = out.size();
        // The string is grown once to two characters per byte and filled through a pointer, rather
        // than appended byte by byte.
        out.resize(at + 2 * bytes.size());
        char* d = out.data() + at;
        for (unsigned char b : bytes) {
            *d++ = kHex.pairs[b][0];
            *d++ = kHex.pairs[b][1];
        }
    }
    // Both forms end the same way, closing the group opened by PictureWriter::write.
    out += "\r}";
}

void PictureWriter::write(std::string& out, HeaderTables& tables,
                          const std::array<TRwColor, 16>& palette,
                          const TRwOnImageFormat& onImageFormat, const PictureSettings& settings,
                          const PictureImage& picture, int formatIndex) {
    if (picture.empty()) return;
    // A non-positive ppi falls back to 96, so the divisions by ppi below never divide by zero.
    const int ppi = settings.screenPpi > 0 ? settings.screenPpi : 96;
    using Kind = PictureImage::Kind;
    // A metafile that was loaded keeps its own form: its drawing cannot be
    // redrawn into the other kind of metafile here.
    bool windowsForm =
        picture.kind == Kind::Windows || (settings.windowsMetafile && picture.kind == Kind::Bitmap);

    MetafilePlacement place;
    // A loaded Windows metafile keeps its own size unless the Windows form is requested; every
    // other case is scaled by ppi.
    if (picture.kind == Kind::Windows && !settings.windowsMetafile) {
        place.width = picture.width;
        place.height = picture.height;
    } else {
        place.width = scaled(picture.width, ppi);
        place.height = scaled(picture.height, ppi);
    }
    // At 96 ppi the bitmap fills the picture exactly; otherwise the target is one pixel smaller
    // than the scaled size, e.g. 125 wide at 120 ppi draws into 124.
    place.destWidth = ppi == 96 ? picture.width : place.width - 1;
    place.destHeight = ppi == 96 ? picture.height : place.height - 1;

    bool isWmf = picture.kind == Kind::Windows;
    // A loaded Windows metafile's size is brought back to 96 ppi for the callback (125 at 120 ppi
    // gives 100); other pictures pass their width and height unchanged.
    TRwImageFormat format(
        pixelCount(isWmf ? roundHalfEven(picture.width * 96.0 / ppi) : picture.width),
        pixelCount(isWmf ? roundHalfEven(picture.height * 96.0 / ppi) : picture.height));
    // The callback may change the scale, size and border; everything below reads them from format.
    if (onImageFormat) onImageFormat(formatIndex, format);
    // An index outside the palette loses the border rather than reading past it.
    if (format.BorderColor > 15 || format.BorderColor < 0)
        format.SetBorder(format.BorderStyle, 0, format.BorderWidth);

    // The frame is in hundredths of a millimetre, so 25.4 mm gives 2540.
    int frameWidth = static_cast<int>(roundHalfEven(format.WidthMM * 100));
    int frameHeight = static_cast<int>(roundHalfEven(format.HeightMM * 100));
    // A bitmap is drawn into a new metafile, a loaded enhanced metafile is copied and given the
    // new frame, and a loaded Windows metafile is copied as it stands.
    switch (picture.kind) {
        case Kind::Bitmap:
            if (windowsForm)
                writeWindowsMetafile(metafile_, picture, place);
            else
                writeEnhancedMetafile(metafile_, picture, place, frameWidth, frameHeight);
            break;
        case Kind::Enhanced:
            metafile_ = picture.metafile;
            setEnhancedMetafileFrame(metafile_, frameWidth, frameHeight);
            break;
        case Kind::Windows:
            metafile_ = picture.metafile;
            break;
        case Kind::Empty:
            return;
    }

    out += "{\\pict\\picscalex";
    // The Windows form always writes a scale of 100, leaving the callback's ScaleX and ScaleY
    // unused.
    appendNumber(out, windowsForm ? 100 : format.ScaleX);
    out += "\\picscaley";
    appendNumber(out, windowsForm ? 100 : format.ScaleY);
    out += "\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\picw";
    if (windowsForm) {
        appendNumber(out, roundHalfEven(format.PixelWidth * kHimetricPerPixel));
        out += "\\pich";
        appendNumber(out, roundHalfEven(format.PixelHeight * kHimetricPerPixel));
        out += "\\wmetafile8";
    } else {
        // For example, 50 mm gives 2834.5, which rounds half to even to 2834.
        long long picw = roundHalfEven(format.WidthMM * 5669 / 100);
        long long pich = roundHalfEven(format.HeightMM * 5669 / 100);
        appendNumber(out, picw);
        out += "\\pich";
        appendNumber(out, pich);
        out += "\\emfblip";
        // The sizes above are twips, where readers that go by the RTF
        // standard take hundredths of a millimetre; the goal words say twips.
        out += "\\picwgoal";
        appendNumber(out, picw);
        out += "\\pichgoal";
        appendNumber(out, pich);
    }
    out += borderWord(format.BorderStyle);

    // BorderColor is within 0..15 here because of the check after the callback.
    const TRwColor& c = palette[static_cast<std::size_t>(format.BorderColor)];
    std::string entry = "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) +
                        "\\blue" + std::to_string(c.blue) + ";";
    // The colour is registered even when no border is written below.
    int colorIndex = tables.RegisterColor(entry);
    // Style 0 adds neither width nor colour words.
    if (format.BorderStyle != 0) {
        out += "\\brdrw";
        appendNumber(out, format.BorderTwips);
        out += "\\brdrcf";
        appendNumber(out, colorIndex);
    }
    appendPictureData(out, metafile_, settings.binary);
}

}  // namespace quarnel
