// Bare BIFF worksheets: records of a 2-byte number and a 2-byte length, the
// cell records in the layout of the version the beginning-of-file record gives.
#include "data/filedata/biff_sheet.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <optional>

#include "core/biff_records.h"
#include "core/encoding.h"
#include "core/little_endian.h"
#include "data/data_error.h"
#include "data/filedata/biff_formats.h"
#include "data/filedata/text_decoder.h"

namespace quarnel {

namespace {

using namespace biff;

std::uint16_t u16(std::string_view data, std::size_t at) {
    return static_cast<std::uint16_t>(readLittleEndian(data, at, 2));
}

std::uint32_t u32(std::string_view data, std::size_t at) {
    return static_cast<std::uint32_t>(readLittleEndian(data, at, 4));
}

double f64(std::string_view data, std::size_t at) {
    return readLittleEndianDouble(data, at);
}

// The BIFF version a beginning-of-file record starts: 2, 3, 4, 5 or 8.
int biffVersion(std::uint16_t number, std::string_view data) {
    if (number == 0x0009) return 2;
    if (number == 0x0209) return 3;
    if (number == 0x0409) return 4;
    // BIFF5 and BIFF8 share one BOF record number and differ only by the version word at the start
    // of the data: 0x0600 means BIFF8, and any other word, or data too short to hold one, gives 5.
    return data.size() >= 2 && u16(data, 0) == 0x0600 ? 8 : 5;
}

// The formats of a workbook: the format of each XF, the date kind of each
// format the workbook defines, and the day the serial numbers count from.
struct BiffStyles {
    // One entry per XF record, in the order the records arrive, so an XF index used by a cell is a
    // position in this vector; each entry is the format number that XF points at.
    std::vector<std::uint16_t> xfFormats;
    // Workbook-defined formats in record order. The lookup below stops at the first match, so a
    // later FORMAT record reusing an index does not replace an earlier one.
    std::vector<std::pair<std::uint16_t, BiffDateKind>> formats;
    std::uint16_t nextFormat = 0;  // BIFF2 to BIFF4 number their formats by order
    bool date1904 = false;

    // Formats defined by a FORMAT record come first; a number with no such record falls back to
    // builtinFormatDateKind.
    BiffDateKind dateKind(std::uint16_t format) const {
        for (const auto& [index, kind] : formats)
            if (index == format) return kind;
        return builtinFormatDateKind(format);
    }
};

// Byte strings with a one-byte length, as the format texts of BIFF2 to BIFF5.
std::string_view shortByteText(std::string_view data, std::size_t at) {
    // An offset at or past the end gives an empty text, and substr clamps a length byte that
    // claims more than remains: a length of 200 with 50 bytes left yields those 50.
    if (data.size() <= at) return {};
    return data.substr(at + 1, static_cast<unsigned char>(data[at]));
}

// A FORMAT, XF or DATEMODE record; false for any other record.
bool styleRecord(BiffStyles& styles, int version, std::uint16_t number, std::string_view data) {
    switch (number) {
        case kDateMode:
            // Any nonzero word selects the 1904 date system. A record shorter than two bytes still
            // counts as a style record but changes nothing.
            if (data.size() >= 2) styles.date1904 = u16(data, 0) != 0;
            return true;
        case kFormat2:
        case kFormat: {
            // The counter advances on every FORMAT record, so BIFF2 to BIFF4 formats are numbered
            // 0, 1, 2 by position. From BIFF5 on, the index in the first two bytes replaces it.
            std::uint16_t index = styles.nextFormat++;
            std::string text;
            if (version >= 5 && data.size() >= 2) index = u16(data, 0);
            // Of a 16-bit character only the byte at its even offset is kept. Characters running
            // past the record end are dropped.
            if (version == 8 && data.size() >= 5) {
                // A count, flags, then 8- or 16-bit characters (only ASCII matters here).
                const std::size_t count = u16(data, 2);
                const bool wide = data[4] & 1;
                for (std::size_t i = 0; i < count; ++i) {
                    const std::size_t at = 5 + i * (wide ? 2 : 1);
                    if (at >= data.size()) break;
                    text += data[at];
                }
            } else {
                // BIFF4 and BIFF5 put two bytes before the length byte; the other versions start
                // with it.
                text = shortByteText(data, version == 4 || version == 5 ? 2 : 0);
            }
            // Only the date kind of the format text is stored, not the text itself.
            styles.formats.emplace_back(index, formatTextDateKind(text));
            return true;
        }
        case kXf3:
        case kXf4:
            // In these XF records the format number is the single byte at offset 1. A record too
            // short for it adds no entry.
            if (data.size() >= 2) styles.xfFormats.push_back(static_cast<unsigned char>(data[1]));
            return true;
        case kXf5:
            // From BIFF5 on, the format is the 16-bit word at offset 2.
            if (data.size() >= 4) styles.xfFormats.push_back(u16(data, 2));
            return true;
        default:
            // False lets record() go on to treat the record as a cell record.
            return false;
    }
}

// The packed numbers of RK records: a 30-bit integer or the high half of a
// double, either of them possibly a hundredth.
BiffCell rkCell(std::uint32_t rk) {
    BiffCell cell;
    // With bit 1 set, the upper 30 bits are a signed integer. With it clear, they are the top 30
    // bits of a double whose low 34 bits are zero.
    bool integer = rk & 2;
    // The shift of the signed value keeps the sign: rk 0x0000000A gives 10 >> 2 = 2, and rk
    // 0xFFFFFFFE gives -2 >> 2 = -1.
    double value = integer ? static_cast<double>(static_cast<std::int32_t>(rk) >> 2)
                           : std::bit_cast<double>(static_cast<std::uint64_t>(rk & ~3u) << 32);
    // Bit 0 scales by a hundredth: the integer 12345 stored as (12345 << 2) | 3 becomes 123.45.
    if (rk & 1) value /= 100;
    // A scaled integer is no longer whole, so only an unscaled one keeps Kind::Integer.
    cell.kind = integer && !(rk & 1) ? BiffCell::Kind::Integer : BiffCell::Kind::Number;
    cell.number = value;
    return cell;
}

// Collects the cells of one worksheet substream record by record. Each text is appended to the
// sheet's single texts buffer and referenced by offset and size. finish() then sorts the cells and
// removes duplicates.
class SheetBuilder {
public:
    // version: of the stream's first beginning-of-file record (BIFF8 has
    // Unicode strings); styles: the workbook's formats so far; sst: the
    // workbook's shared strings, when it has them.
    SheetBuilder(int version, BiffStyles styles, const std::vector<std::string>* sst = nullptr)
        : version_(version),
          biff5_(version >= 5),
          biff8_(version == 8),
          styles_(std::move(styles)),
          sst_(sst) {}

    // The default 1252 decoder stays in place for 32769 and 1200. Any other number replaces the
    // decoder, so a later CODEPAGE record overrides an earlier one.
    void setCodePage(std::uint16_t number) {
        // 32769 is how BIFF2 to BIFF4 name code page 1252; 1200 is UTF-16 (BIFF8 texts say so
        // themselves).
        if (number != 32769 && number != 1200) decoder_ = std::make_unique<TextDecoder>(number);
    }

    void record(std::uint16_t number, std::string_view data);
    BiffSheet finish();

private:
    // The cell head: row, column, then three attribute bytes (the records of
    // BIFF2, which later versions may hold too) or an XF index. Number 6 is
    // the formula of BIFF2 and again of BIFF5.
    std::size_t headSize(std::uint16_t number) const {
        // Number 6 gets a 6-byte head in BIFF5 and later, and the 7-byte BIFF2 head before that.
        // Other numbers no greater than kString2 get 7 bytes, all larger ones 6.
        if (number == kFormula2) return biff5_ ? 6 : 7;
        return number <= kString2 ? 7 : 6;
    }
    // Relies on currentHead_, which record() sets for the current record, to know whether byte 5
    // is an attribute byte or part of an XF index.
    void add(std::string_view data, BiffCell cell) {
        cell.row = u16(data, 0);
        cell.column = u16(data, 2);
        // BIFF2 records give the format in their attributes; later ones an XF.
        if (currentHead_ == 7)
            applyFormat(cell, static_cast<unsigned char>(data[5]) & 0x3F);
        else
            applyXf(cell, u16(data, 4));
        sheet_.cells.push_back(cell);
    }
    void applyXf(BiffCell& cell, std::uint16_t xf) const {
        // An XF index past the XF records read so far leaves the cell's kind unchanged.
        if (xf < styles_.xfFormats.size()) applyFormat(cell, styles_.xfFormats[xf]);
    }
    void applyFormat(BiffCell& cell, std::uint16_t format) const {
        // Only numeric cells become dates or times. Text, blank, boolean and error cells keep
        // their kind whatever their format.
        if (cell.kind != BiffCell::Kind::Integer && cell.kind != BiffCell::Kind::Number) return;
        switch (styles_.dateKind(format)) {
            case BiffDateKind::Date:
                cell.kind = BiffCell::Kind::Date;
                break;
            case BiffDateKind::DateTime:
                cell.kind = BiffCell::Kind::DateTime;
                break;
            case BiffDateKind::Time:
                cell.kind = BiffCell::Kind::Time;
                break;
            case BiffDateKind::None:
                break;
        }
    }
    BiffCell openText() const;
    void closeText(BiffCell& cell) const;
    BiffCell byteText(std::string_view bytes);
    std::optional<BiffCell> unicodeText(std::string_view data, std::size_t at);
    BiffCell textAt(std::string_view data, std::size_t at, bool wideLength);
    void formula(std::string_view data, std::size_t head);

    int version_;
    bool biff5_;
    bool biff8_;
    BiffStyles styles_;
    const std::vector<std::string>* sst_;
    // Set by record() before any add() call for that record.
    std::size_t currentHead_ = 6;
    // Decodes byte texts until a CODEPAGE record selects another code page.
    std::unique_ptr<TextDecoder> decoder_ = std::make_unique<TextDecoder>(1252);
    // Scratch buffer handed to every decode call.
    std::string decoded_;
    BiffSheet sheet_;
    // A formula whose text result comes in the next STRING record.
    std::optional<BiffCell> pendingText_;
};

// The text begins at the current end of texts. The caller appends its bytes, then closeText
// measures the size as the difference between the two ends.
BiffCell SheetBuilder::openText() const {
    BiffCell cell;
    cell.kind = BiffCell::Kind::Text;
    cell.textAt = static_cast<std::uint32_t>(sheet_.texts.size());
    return cell;
}

void SheetBuilder::closeText(BiffCell& cell) const {
    // Throws once texts has grown past what the 32-bit offset and size fields can hold.
    if (sheet_.texts.size() > std::numeric_limits<std::uint32_t>::max())
        throw DataError("Il foglio Excel contiene troppo testo per essere letto.");
    cell.textSize = static_cast<std::uint32_t>(sheet_.texts.size() - cell.textAt);
}

BiffCell SheetBuilder::byteText(std::string_view bytes) {
    BiffCell cell = openText();
    sheet_.texts += decoder_->decode(bytes, decoded_);
    closeText(cell);
    return cell;
}

// BIFF8 strings: a character count, flags, then 8- or 16-bit characters.
std::optional<BiffCell> SheetBuilder::unicodeText(std::string_view data, std::size_t at) {
    // Fewer than three bytes for the count and flags give no cell at all. Byte texts, by contrast,
    // still give an empty cell.
    if (data.size() < at + 3) return std::nullopt;
    std::size_t count = u16(data, at);
    std::uint8_t flags = static_cast<std::uint8_t>(data[at + 2]);
    std::size_t pos = at + 3;
    if (flags & 0x08) pos += 2;  // rich-text run count
    if (flags & 0x04) pos += 4;  // phonetic data size
    bool wide = flags & 0x01;
    // The count is cut to the characters that fit in the record: 7 bytes left with wide characters
    // allow at most 3. A start past the end allows none.
    count = std::min(count, data.size() > pos ? (data.size() - pos) / (wide ? 2 : 1) : 0);
    BiffCell cell = openText();
    // Eight-bit characters are the low bytes of UTF-16, that is Latin-1.
    for (std::size_t i = 0; i < count && !wide; ++i)
        utf8Append(sheet_.texts, static_cast<unsigned char>(data[pos + i]));
    for (std::size_t i = 0; i < count && wide; ++i) {
        char32_t unit = u16(data, pos + 2 * i);
        // A high surrogate followed by a low one forms one code point: 0xD83D then 0xDE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count) {
            char32_t low = u16(data, pos + 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A surrogate left unpaired, high or low, becomes U+FFFD.
        if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;
        utf8Append(sheet_.texts, unit);
    }
    closeText(cell);
    return cell;
}

// A text with its length in front: one byte in BIFF2, two bytes after.
BiffCell SheetBuilder::textAt(std::string_view data, std::size_t at, bool wideLength) {
    std::size_t lengthSize = wideLength ? 2 : 1;
    // A record too short for its length field still yields a cell, with empty text.
    if (data.size() < at + lengthSize) return byteText({});
    std::size_t length = wideLength ? u16(data, at) : static_cast<unsigned char>(data[at]);
    // substr clamps a length beyond the record to the bytes present.
    return byteText(data.substr(at + lengthSize, length));
}

void SheetBuilder::formula(std::string_view data, std::size_t at) {
    // The cached result: a number, or 0xFFFF in its top bytes and a kind in its first.
    if (data.size() < at + 8) return;
    BiffCell cell;
    // Any value other than 0xFFFF in the last two bytes means the eight bytes are a double.
    if (u16(data, at + 6) != 0xFFFF) {
        cell.kind = BiffCell::Kind::Number;
        cell.number = f64(data, at);
        add(data, cell);
        return;
    }
    switch (static_cast<std::uint8_t>(data[at])) {
        // Kind 0 means the text follows in a STRING record. The cell is therefore only remembered
        // with its place, and record() adds it when that record arrives.
        case 0:
            cell.kind = BiffCell::Kind::Text;
            // The place is set here because add() is not called for this cell.
            cell.row = u16(data, 0);
            cell.column = u16(data, 2);
            pendingText_ = cell;
            return;
        case 1:
            cell.kind = BiffCell::Kind::Boolean;
            // The boolean value is the third byte of the result.
            cell.number = data[at + 2] ? 1 : 0;
            break;
        case 2:
            cell.kind = BiffCell::Kind::Error;
            break;
        default:
            // Any other kind gives a blank cell, which applyFormat leaves unchanged.
            cell.kind = BiffCell::Kind::Blank;
    }
    add(data, cell);
}

void SheetBuilder::record(std::uint16_t number, std::string_view data) {
    // A STRING record counts only right after a formula that left pendingText_; otherwise it is
    // ignored.
    if (number == kString || number == kString2) {
        if (!pendingText_) return;
        BiffCell place = *pendingText_;
        pendingText_.reset();
        std::optional<BiffCell> text =
            biff8_ ? unicodeText(data, 0) : std::optional(textAt(data, 0, number == kString));
        if (!text) return;
        text->row = place.row;
        text->column = place.column;
        // Pushed directly: a STRING record has no row or column of its own, and a text cell takes
        // no date format.
        sheet_.cells.push_back(*text);
        return;
    }
    // Any other record between a formula and its STRING drops the pending text, so that formula
    // cell never appears.
    pendingText_.reset();
    // Style records update this builder's own copy of the styles, so formats defined inside the
    // sheet apply to the cells after them.
    if (styleRecord(styles_, version_, number, data)) return;
    const std::size_t head = headSize(number);
    // Records shorter than their head are ignored, so add() can always read the row, column and
    // format bytes.
    if (data.size() < head) return;
    currentHead_ = head;
    BiffCell cell;
    switch (number) {
        case kLabelSst: {
            // LABELSST needs the workbook's shared strings. Its 4-byte index follows the 6-byte
            // head, and an index past the table drops the cell.
            if (!sst_ || data.size() < 10) return;
            const std::uint32_t index = u32(data, 6);
            if (index >= sst_->size()) return;
            BiffCell text = openText();
            sheet_.texts += (*sst_)[index];
            closeText(text);
            return add(data, text);
        }
        case kBlank:
        case kBlank2:
            return add(data, cell);
        case kInteger2:
            // The BIFF2 integer is an unsigned 16-bit value after the head.
            if (data.size() < head + 2) return;
            cell.kind = BiffCell::Kind::Integer;
            cell.number = u16(data, head);
            return add(data, cell);
        case kNumber:
        case kNumber2:
            if (data.size() < head + 8) return;
            cell.kind = BiffCell::Kind::Number;
            cell.number = f64(data, head);
            return add(data, cell);
        case kLabel:
        case kLabel2:
        case kRString:
            // In BIFF8, LABEL and RSTRING hold Unicode strings. kLabel2 is always a byte text with
            // a one-byte length, and the others before BIFF8 have a two-byte length.
            if (biff8_ && number != kLabel2) {
                if (auto text = unicodeText(data, head)) add(data, *text);
                return;
            }
            return add(data, textAt(data, head, number != kLabel2));
        case kBoolErr:
        case kBoolErr2:
            if (data.size() < head + 2) return;
            // The second byte after the head tells an error (nonzero) from a boolean. For both,
            // number holds the first byte as 0 or 1.
            cell.kind = data[head + 1] ? BiffCell::Kind::Error : BiffCell::Kind::Boolean;
            cell.number = data[head] ? 1 : 0;
            return add(data, cell);
        case kRk:
            // The 4-byte RK value follows the 6-byte head.
            if (data.size() < 10) return;
            return add(data, rkCell(u32(data, 6)));
        case kMulRk: {
            // Row, first column, (XF, RK) for each column, last column.
            for (std::size_t at = 4, column = u16(data, 2); at + 6 + 2 <= data.size();
                 at += 6, ++column) {
                BiffCell rk = rkCell(u32(data, at + 2));
                rk.row = u16(data, 0);
                rk.column = static_cast<std::uint16_t>(column);
                applyXf(rk, u16(data, at));
                // Pushed without add(), because the XF is per entry rather than at bytes 4 and 5.
                sheet_.cells.push_back(rk);
            }
            return;
        }
        case kFormula2:
        case kFormula3:
        case kFormula4:
            // The cached result starts right after the head.
            return formula(data, head);
        default:
            return;
    }
}

BiffSheet SheetBuilder::finish() {
    auto& cells = sheet_.cells;
    auto before = [](const BiffCell& a, const BiffCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    // The stable sort keeps cells at the same place in arrival order, so the loop below can keep
    // the last one written.
    std::stable_sort(cells.begin(), cells.end(), before);
    // Of cells written twice at one place, the last one counts.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // After sorting, a cell that is not strictly before its successor shares its place, so
        // only the last of each run survives.
        if (i + 1 < cells.size() && !before(cells[i], cells[i + 1])) continue;
        cells[kept++] = cells[i];
    }
    cells.resize(kept);
    sheet_.date1904 = styles_.date1904;
    for (const BiffCell& cell : cells) {
        // The addition is done in unsigned, so row 65535 gives 65536 rows without wrapping the
        // 16-bit field.
        sheet_.rows = std::max<unsigned>(sheet_.rows, cell.row + 1u);
        sheet_.columns = std::max<unsigned>(sheet_.columns, cell.column + 1u);
    }
    return std::move(sheet_);
}

}  // namespace

bool isBareBiffStream(std::string_view bytes) {
    // Needs a BOF number at the start and a length word of at least 4 after it.
    return bytes.size() >= 4 && isBof(u16(bytes, 0)) && u16(bytes, 2) >= 4;
}

namespace {

// The worksheet whose beginning-of-file record is the first one from pos on
// (or, with firstOnly, the one at pos and no other), read to its end. A
// workbook's version decides over its sheets' own records, which may claim
// a later one.
std::optional<BiffSheet> readSheetFrom(std::string_view bytes, std::size_t pos,
                                       const BiffStyles& styles,
                                       const std::vector<std::string>* sst,
                                       std::optional<std::uint16_t> codePage, bool firstOnly,
                                       std::optional<int> workbookVersion = std::nullopt) {
    std::optional<SheetBuilder> sheet;
    int nested = 0;  // substreams (charts, macros) inside the worksheet
    // Reading stops at the first record whose header or data would run past the end; the cells
    // read so far still form the sheet.
    while (pos + 4 <= bytes.size()) {
        std::uint16_t number = u16(bytes, pos);
        std::size_t length = u16(bytes, pos + 2);
        if (pos + 4 + length > bytes.size()) break;
        std::string_view data = bytes.substr(pos + 4, length);
        pos += 4 + length;
        if (isBof(number)) {
            // A BOF inside the sheet opens a nested substream. Its records are skipped until its
            // own EOF.
            if (sheet) {
                ++nested;
            } else if (data.size() >= 4 && u16(data, 2) == kWorksheet) {
                // A workbook's version wins over the sheet BOF, so every sheet of a BIFF8 workbook
                // reads BIFF8 strings.
                sheet.emplace(workbookVersion.value_or(biffVersion(number, data)), styles, sst);
                if (codePage) sheet->setCodePage(*codePage);
            } else if (firstOnly) {
                return std::nullopt;
            }
            firstOnly = false;
            continue;
        }
        // With firstOnly, the record at pos must be a BOF; anything else means no sheet.
        if (firstOnly) return std::nullopt;
        if (number == kEof) {
            // The worksheet's own EOF ends the reading, a nested EOF closes one substream, and an
            // EOF before the sheet is ignored.
            if (sheet && nested == 0) break;
            if (sheet) --nested;
            continue;
        }
        // Handled before the sheet exists too, so a code page seen earlier is applied when the
        // builder is created.
        if (number == kCodePage && data.size() >= 2) {
            codePage = u16(data, 0);
            if (sheet) sheet->setCodePage(*codePage);
            continue;
        }
        if (sheet && nested == 0) sheet->record(number, data);
    }
    // A stream without a worksheet BOF gives no sheet.
    if (!sheet) return std::nullopt;
    return sheet->finish();
}

// Reads across an SST record and its CONTINUE records.
class PartsCursor {
public:
    // Keeps a reference to parts, so the vector must outlive the cursor.
    explicit PartsCursor(const std::vector<std::string_view>& parts) : parts_(parts) {}
    // True both at the end of the current part and past the last part.
    bool atPartEnd() const { return part_ >= parts_.size() || at_ >= parts_[part_].size(); }
    // Moves to the next part; false once there are no more parts.
    bool nextPart() {
        if (part_ >= parts_.size()) return false;
        ++part_;
        at_ = 0;
        return part_ < parts_.size();
    }
    bool byte(unsigned& out) {
        // Empty parts are skipped, so a multi-byte number may span a CONTINUE boundary.
        while (atPartEnd())
            if (!nextPart()) return false;
        out = static_cast<unsigned char>(parts_[part_][at_++]);
        return true;
    }
    bool number(std::size_t bytes, std::uint32_t& out) {
        out = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            unsigned b = 0;
            if (!byte(b)) return false;
            // Little-endian: byte i lands at bit 8 * i.
            out |= static_cast<std::uint32_t>(b) << (8 * i);
        }
        return true;
    }
    bool skip(std::size_t count) {
        unsigned ignored = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (!byte(ignored)) return false;
        return true;
    }

private:
    const std::vector<std::string_view>& parts_;
    std::size_t part_ = 0;
    std::size_t at_ = 0;
};

// Turns UTF-16 units, fed one per call, into UTF-8. high holds a pending high surrogate, with 0
// meaning none, and must start at 0 for each text.
void appendUnit(std::string& out, std::uint32_t unit, std::uint32_t& high) {
    if (unit >= 0xD800 && unit < 0xDC00) {
        // Two high surrogates in a row: the first becomes U+FFFD.
        if (high) utf8Append(out, 0xFFFD);
        high = unit;
        return;
    }
    if (unit >= 0xDC00 && unit < 0xE000 && high) {
        utf8Append(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
        high = 0;
        return;
    }
    // Any other unit flushes a pending high surrogate as U+FFFD. A low surrogate without a high
    // one is replaced the same way.
    if (high) utf8Append(out, 0xFFFD);
    high = 0;
    utf8Append(out, unit >= 0xDC00 && unit < 0xE000 ? 0xFFFD : unit);
}

// The shared strings: each a count, flags, then characters that may go on
// in the next CONTINUE record behind a new flags byte.
std::vector<std::string> readSharedStrings(const std::vector<std::string_view>& parts) {
    std::vector<std::string> strings;
    PartsCursor cursor(parts);
    std::uint32_t total = 0;
    // The first four bytes are skipped, and the number of strings is read from the next four.
    if (!cursor.skip(4) || !cursor.number(4, total)) return strings;
    // The reservation is capped at 2^20, so a huge count in a short record does not allocate up
    // front.
    strings.reserve(std::min<std::uint32_t>(total, 1u << 20));
    for (std::uint32_t n = 0; n < total; ++n) {
        std::uint32_t count = 0, flags = 0, runs = 0, extra = 0;
        if (!cursor.number(2, count) || !cursor.number(1, flags)) break;
        if ((flags & 0x08) && !cursor.number(2, runs)) break;
        if ((flags & 0x04) && !cursor.number(4, extra)) break;
        bool wide = flags & 0x01;
        std::string text;
        std::uint32_t high = 0;
        bool complete = true;
        for (std::uint32_t i = 0; i < count; ++i) {
            // A string cut at a record boundary resumes after one flags byte. That byte sets the
            // character width for the rest of the string only.
            if (cursor.atPartEnd()) {
                unsigned newFlags = 0;
                if (!cursor.nextPart() || !cursor.byte(newFlags)) {
                    complete = false;
                    break;
                }
                wide = newFlags & 0x01;
            }
            std::uint32_t unit = 0;
            if (!cursor.number(wide ? 2 : 1, unit)) {
                complete = false;
                break;
            }
            appendUnit(text, unit, high);
        }
        // A high surrogate left at the end becomes U+FFFD.
        if (high) utf8Append(text, 0xFFFD);
        // An incomplete string is still stored with the characters read so far; reading then
        // stops, so later LABELSST indices fall outside the table.
        strings.push_back(std::move(text));
        // Each rich-text run takes 4 bytes, followed by the phonetic bytes: 3 runs and 10 extra
        // bytes mean 22 bytes to skip to reach the next string.
        if (!complete || !cursor.skip(std::size_t(runs) * 4 + extra)) break;
    }
    return strings;
}

// A sheet name of BOUNDSHEET: BIFF8 characters, or bytes in the code page.
std::string sheetName(std::string_view data, int version, const TextDecoder& page) {
    std::string name;
    // BOUNDSHEET holds a 4-byte offset and two type bytes, then the name's length byte at offset
    // 6.
    if (data.size() < 7) return name;
    const std::size_t count = static_cast<unsigned char>(data[6]);
    if (version < 8) {
        std::string buffer;
        // Before BIFF8 the name is bytes in the code page; substr clamps a length past the record.
        return std::string(page.decode(data.substr(7, count), buffer));
    }
    if (data.size() < 8) return name;
    // BIFF8 adds a flags byte at offset 7 whose low bit selects 16-bit characters.
    const bool wide = data[7] & 1;
    std::uint32_t high = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 8 + i * (wide ? 2 : 1);
        // A character that does not fit in the record ends the name.
        if (at + (wide ? 2 : 1) > data.size()) break;
        appendUnit(name, wide ? u16(data, at) : static_cast<unsigned char>(data[at]), high);
    }
    return name;
}

}  // namespace

BiffSheet readBiffSheet(std::string_view bytes) {
    if (!isBareBiffStream(bytes)) throw DataError("Il file non è un foglio Excel in formato BIFF.");
    std::optional<BiffSheet> sheet =
        readSheetFrom(bytes, 0, BiffStyles(), nullptr, std::nullopt, false);
    if (!sheet) throw DataError("Il file Excel non contiene un foglio di lavoro.");
    return std::move(*sheet);
}

std::vector<BiffNamedSheet> readBiffWorkbook(std::string_view bytes) {
    if (!isBareBiffStream(bytes))
        throw DataError("Il file non è una cartella di lavoro Excel leggibile.");
    const std::uint16_t first = u16(bytes, 0);
    // The first record's data is clamped to the bytes present.
    const std::string_view firstData =
        bytes.substr(4, std::min<std::size_t>(u16(bytes, 2), bytes.size() - 4));
    // A first substream that is not the workbook globals means a bare worksheet, returned as one
    // sheet without a name.
    if (firstData.size() < 4 || u16(firstData, 2) != kGlobals) {
        std::vector<BiffNamedSheet> one;
        one.push_back({std::string(), readBiffSheet(bytes)});
        return one;
    }
    const int version = biffVersion(first, firstData);
    BiffStyles styles;
    std::optional<std::uint16_t> codePage;
    std::vector<std::string_view> sstParts;
    bool inSst = false;
    struct Bound {
        std::string name;
        std::uint32_t offset;
    };
    std::vector<Bound> bounds;
    // Scanning resumes after the globals BOF.
    std::size_t pos = 4 + firstData.size();
    while (pos + 4 <= bytes.size()) {
        const std::uint16_t number = u16(bytes, pos);
        const std::size_t length = u16(bytes, pos + 2);
        if (pos + 4 + length > bytes.size()) break;
        const std::string_view data = bytes.substr(pos + 4, length);
        pos += 4 + length;
        // A CONTINUE belongs to the SST only while it directly follows the SST or its earlier
        // CONTINUEs.
        if (number == kContinue && inSst) {
            sstParts.push_back(data);
            continue;
        }
        inSst = false;
        // The EOF of the globals ends the scan; the sheets are then reached through the BOUNDSHEET
        // offsets.
        if (number == kEof) break;
        if (number == kFilePass)
            throw DataError(
                "La cartella di lavoro è protetta da una password (cifrata): togliere la "
                "password in Excel e salvarla di nuovo per poterla leggere.");
        if (number == kCodePage && data.size() >= 2) {
            codePage = u16(data, 0);
        } else if (number == kSst) {
            sstParts.assign(1, data);
            inSst = true;
        } else if (number == kBoundSheet && data.size() >= 6) {
            // Worksheets only: 1 macro sheet, 2 chart, 6 Visual Basic module.
            if (data[5] == 0)
                bounds.push_back(
                    {sheetName(
                         data, version,
                         TextDecoder(codePage && *codePage != 1200 && *codePage != 32769 ? *codePage
                                                                                         : 1252)),
                     u32(data, 0)});
        } else {
            // All remaining records go to styleRecord, which ignores the ones that are not styles.
            styleRecord(styles, version, number, data);
        }
    }
    // The shared strings are parsed once, after the globals, and shared by every sheet.
    const std::vector<std::string> sst = readSharedStrings(sstParts);
    std::vector<BiffNamedSheet> sheets;
    for (const Bound& bound : bounds) {
        if (bound.offset >= bytes.size()) continue;
        std::optional<BiffSheet> sheet =
            readSheetFrom(bytes, bound.offset, styles, &sst, codePage, true, version);
        if (sheet) sheets.push_back({bound.name, std::move(*sheet)});
    }
    if (sheets.empty())
        throw DataError("La cartella di lavoro Excel non contiene fogli di lavoro da leggere.");
    return sheets;
}

}  // namespace quarnel
