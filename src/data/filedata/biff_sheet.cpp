// Bare BIFF worksheets: records of a 2-byte number and a 2-byte length, the
// cell records in the layout of the version the beginning-of-file record gives.
#include "data/filedata/biff_sheet.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>

#include "core/encoding.h"
#include "core/little_endian.h"
#include "data/data_error.h"

namespace quarnel {

namespace {

enum Record : std::uint16_t {
    kBlank2 = 0x0001,
    kInteger2 = 0x0002,
    kNumber2 = 0x0003,
    kLabel2 = 0x0004,
    kBoolErr2 = 0x0005,
    kFormula2 = 0x0006,  // also the formula record of BIFF5 and BIFF8
    kString2 = 0x0007,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kFormula3 = 0x0206,
    kString = 0x0207,
    kRk = 0x027E,
    kFormula4 = 0x0406,
};

constexpr std::uint16_t kWorksheet = 0x0010;

bool isBof(std::uint16_t number) {
    return number == 0x0009 || number == 0x0209 || number == 0x0409 || number == 0x0809;
}

std::uint16_t u16(std::string_view data, std::size_t at) {
    return static_cast<std::uint16_t>(readLittleEndian(data, at, 2));
}

std::uint32_t u32(std::string_view data, std::size_t at) {
    return static_cast<std::uint32_t>(readLittleEndian(data, at, 4));
}

double f64(std::string_view data, std::size_t at) {
    return readLittleEndianDouble(data, at);
}

// The packed numbers of RK records: a 30-bit integer or the high half of a
// double, either of them possibly a hundredth.
BiffCell rkCell(std::uint32_t rk) {
    BiffCell cell;
    bool integer = rk & 2;
    double value = integer ? static_cast<double>(static_cast<std::int32_t>(rk) >> 2)
                           : std::bit_cast<double>(static_cast<std::uint64_t>(rk & ~3u) << 32);
    if (rk & 1) value /= 100;
    cell.kind = integer && !(rk & 1) ? BiffCell::Kind::Integer : BiffCell::Kind::Number;
    cell.number = value;
    return cell;
}

class SheetBuilder {
public:
    // biff5: the stream began with a BIFF5 or BIFF8 record; biff8: BIFF8 strings.
    SheetBuilder(bool biff5, bool biff8) : biff5_(biff5), biff8_(biff8) {}

    void setCodePage(std::uint16_t number) {
        // 32769 is how BIFF2 to BIFF4 name code page 1252; 1200 is UTF-16 (BIFF8 texts say so
        // themselves).
        if (number != 32769 && number != 1200) codePage_ = CodePage(number);
    }

    void record(std::uint16_t number, std::string_view data);
    BiffSheet finish();

private:
    // The cell head: row, column, then three attribute bytes (the records of
    // BIFF2, which later versions may hold too) or an XF index. Number 6 is
    // the formula of BIFF2 and again of BIFF5.
    std::size_t headSize(std::uint16_t number) const {
        if (number == kFormula2) return biff5_ ? 6 : 7;
        return number <= kString2 ? 7 : 6;
    }
    void add(std::string_view data, BiffCell cell) {
        cell.row = u16(data, 0);
        cell.column = u16(data, 2);
        sheet_.cells.push_back(cell);
    }
    BiffCell openText() const;
    void closeText(BiffCell& cell) const;
    BiffCell byteText(std::string_view bytes);
    std::optional<BiffCell> unicodeText(std::string_view data, std::size_t at);
    BiffCell textAt(std::string_view data, std::size_t at, bool wideLength);
    void formula(std::string_view data, std::size_t head);

    bool biff5_;
    bool biff8_;
    CodePage codePage_{1252};
    BiffSheet sheet_;
    // A formula whose text result comes in the next STRING record.
    std::optional<BiffCell> pendingText_;
};

BiffCell SheetBuilder::openText() const {
    BiffCell cell;
    cell.kind = BiffCell::Kind::Text;
    cell.textAt = static_cast<std::uint32_t>(sheet_.texts.size());
    return cell;
}

void SheetBuilder::closeText(BiffCell& cell) const {
    if (sheet_.texts.size() > std::numeric_limits<std::uint32_t>::max())
        throw DataError("Il foglio Excel contiene troppo testo per essere letto.");
    cell.textSize = static_cast<std::uint32_t>(sheet_.texts.size() - cell.textAt);
}

BiffCell SheetBuilder::byteText(std::string_view bytes) {
    BiffCell cell = openText();
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            sheet_.texts += c;
        else
            utf8Append(sheet_.texts, codePage_.toUnicode(byte));
    }
    closeText(cell);
    return cell;
}

// BIFF8 strings: a character count, flags, then 8- or 16-bit characters.
std::optional<BiffCell> SheetBuilder::unicodeText(std::string_view data, std::size_t at) {
    if (data.size() < at + 3) return std::nullopt;
    std::size_t count = u16(data, at);
    std::uint8_t flags = static_cast<std::uint8_t>(data[at + 2]);
    std::size_t pos = at + 3;
    if (flags & 0x08) pos += 2;  // rich-text run count
    if (flags & 0x04) pos += 4;  // phonetic data size
    bool wide = flags & 0x01;
    count = std::min(count, data.size() > pos ? (data.size() - pos) / (wide ? 2 : 1) : 0);
    BiffCell cell = openText();
    // Eight-bit characters are the low bytes of UTF-16, that is Latin-1.
    for (std::size_t i = 0; i < count && !wide; ++i)
        utf8Append(sheet_.texts, static_cast<unsigned char>(data[pos + i]));
    for (std::size_t i = 0; i < count && wide; ++i) {
        char32_t unit = u16(data, pos + 2 * i);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count) {
            char32_t low = u16(data, pos + 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;
        utf8Append(sheet_.texts, unit);
    }
    closeText(cell);
    return cell;
}

// A text with its length in front: one byte in BIFF2, two bytes after.
BiffCell SheetBuilder::textAt(std::string_view data, std::size_t at, bool wideLength) {
    std::size_t lengthSize = wideLength ? 2 : 1;
    if (data.size() < at + lengthSize) return byteText({});
    std::size_t length = wideLength ? u16(data, at) : static_cast<unsigned char>(data[at]);
    return byteText(data.substr(at + lengthSize, length));
}

void SheetBuilder::formula(std::string_view data, std::size_t at) {
    // The cached result: a number, or 0xFFFF in its top bytes and a kind in its first.
    if (data.size() < at + 8) return;
    BiffCell cell;
    if (u16(data, at + 6) != 0xFFFF) {
        cell.kind = BiffCell::Kind::Number;
        cell.number = f64(data, at);
        add(data, cell);
        return;
    }
    switch (static_cast<std::uint8_t>(data[at])) {
        case 0:
            cell.kind = BiffCell::Kind::Text;
            cell.row = u16(data, 0);
            cell.column = u16(data, 2);
            pendingText_ = cell;
            return;
        case 1:
            cell.kind = BiffCell::Kind::Boolean;
            cell.number = data[at + 2] ? 1 : 0;
            break;
        case 2:
            cell.kind = BiffCell::Kind::Error;
            break;
        default:
            cell.kind = BiffCell::Kind::Blank;
    }
    add(data, cell);
}

void SheetBuilder::record(std::uint16_t number, std::string_view data) {
    if (number == kString || number == kString2) {
        if (!pendingText_) return;
        BiffCell place = *pendingText_;
        pendingText_.reset();
        std::optional<BiffCell> text =
            biff8_ ? unicodeText(data, 0) : std::optional(textAt(data, 0, number == kString));
        if (!text) return;
        text->row = place.row;
        text->column = place.column;
        sheet_.cells.push_back(*text);
        return;
    }
    pendingText_.reset();
    const std::size_t head = headSize(number);
    if (data.size() < head) return;
    BiffCell cell;
    switch (number) {
        case kBlank:
        case kBlank2:
            return add(data, cell);
        case kInteger2:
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
            if (biff8_ && number != kLabel2) {
                if (auto text = unicodeText(data, head)) add(data, *text);
                return;
            }
            return add(data, textAt(data, head, number != kLabel2));
        case kBoolErr:
        case kBoolErr2:
            if (data.size() < head + 2) return;
            cell.kind = data[head + 1] ? BiffCell::Kind::Error : BiffCell::Kind::Boolean;
            cell.number = data[head] ? 1 : 0;
            return add(data, cell);
        case kRk:
            if (data.size() < 10) return;
            return add(data, rkCell(u32(data, 6)));
        case kMulRk: {
            // Row, first column, (XF, RK) for each column, last column.
            for (std::size_t at = 4, column = u16(data, 2); at + 6 + 2 <= data.size();
                 at += 6, ++column) {
                BiffCell rk = rkCell(u32(data, at + 2));
                rk.row = u16(data, 0);
                rk.column = static_cast<std::uint16_t>(column);
                sheet_.cells.push_back(rk);
            }
            return;
        }
        case kFormula2:
        case kFormula3:
        case kFormula4:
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
    std::stable_sort(cells.begin(), cells.end(), before);
    // Of cells written twice at one place, the last one counts.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i + 1 < cells.size() && !before(cells[i], cells[i + 1])) continue;
        cells[kept++] = cells[i];
    }
    cells.resize(kept);
    for (const BiffCell& cell : cells) {
        sheet_.rows = std::max<unsigned>(sheet_.rows, cell.row + 1u);
        sheet_.columns = std::max<unsigned>(sheet_.columns, cell.column + 1u);
    }
    return std::move(sheet_);
}

}  // namespace

bool isBareBiffStream(std::string_view bytes) {
    return bytes.size() >= 4 && isBof(u16(bytes, 0)) && u16(bytes, 2) >= 4;
}

BiffSheet readBiffSheet(std::string_view bytes) {
    if (!isBareBiffStream(bytes)) throw DataError("Il file non è un foglio Excel in formato BIFF.");
    std::optional<SheetBuilder> sheet;
    std::optional<std::uint16_t> codePage;
    int nested = 0;  // substreams (charts, macros) inside the worksheet
    std::size_t pos = 0;
    while (pos + 4 <= bytes.size()) {
        std::uint16_t number = u16(bytes, pos);
        std::size_t length = u16(bytes, pos + 2);
        if (pos + 4 + length > bytes.size()) break;
        std::string_view data = bytes.substr(pos + 4, length);
        pos += 4 + length;
        if (isBof(number)) {
            if (sheet) {
                ++nested;
            } else if (data.size() >= 4 && u16(data, 2) == kWorksheet) {
                bool biff8 = number == 0x0809 && u16(data, 0) == 0x0600;
                sheet.emplace(number == 0x0809, biff8);
                if (codePage) sheet->setCodePage(*codePage);
            }
            continue;
        }
        if (number == kEof) {
            if (sheet && nested == 0) break;
            if (sheet) --nested;
            continue;
        }
        if (number == kCodePage && data.size() >= 2) {
            codePage = u16(data, 0);
            if (sheet) sheet->setCodePage(*codePage);
            continue;
        }
        if (sheet && nested == 0) sheet->record(number, data);
    }
    if (!sheet) throw DataError("Il file Excel non contiene un foglio di lavoro.");
    return sheet->finish();
}

}  // namespace quarnel
