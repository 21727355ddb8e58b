/*
 * Builds the byte images of Jet 4 pages for the database writer. These are the header page, with
 * part of it masked by an RC4 stream; data pages that pack rows from the page end downward behind
 * a table of row offsets; table definition pages listing columns and names; and usage map records
 * that mark which pages from a first one a table holds. Every function here except jetUsageMap
 * yields a full kJetPageSize page, and the usage map record is small enough to be stored as a row.
 */
#include "jet_pages.h"

#include <array>
#include <stdexcept>

#include "jet_bytes.h"

namespace quarnel::demo {

namespace {

constexpr std::size_t kDataHeader = 14;    // type, free space, owner, unused, row count
constexpr unsigned kMostRowsOnPage = 255;  // a row pointer has one byte for the row
// 64 bitmap bytes cover 512 pages counted from a map's first page.
constexpr std::size_t kUsageBitmap = 64;

constexpr std::size_t kMaskedStart = 0x18;
constexpr std::size_t kMaskedLength = 128;
constexpr std::uint32_t kHeaderKey = 0x6b39dac7;

// The header's masking stream: RC4 with a fixed key.
void rc4(std::uint32_t key, std::string& data, std::size_t at, std::size_t length) {
    std::array<std::uint8_t, 256> state;
    for (unsigned i = 0; i < 256; ++i) state[i] = static_cast<std::uint8_t>(i);
    const std::uint8_t keyBytes[4] = {
        static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8),
        static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 24)};
    // Key scheduling cycles the four key bytes, low byte first, over 256 steps; uint8_t arithmetic
    // wraps mod 256 as the algorithm needs.
    std::uint8_t j = 0;
    for (unsigned i = 0; i < 256; ++i) {
        j = static_cast<std::uint8_t>(j + state[i] + keyBytes[i % 4]);
        std::swap(state[i], state[j]);
    }
    std::uint8_t i = 0;
    j = 0;
    // XOR with the keystream, so masking the same range twice restores it; AT + LENGTH must lie
    // inside DATA.
    for (std::size_t n = 0; n < length; ++n) {
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + state[i]);
        std::swap(state[i], state[j]);
        const std::uint8_t stream = state[static_cast<std::uint8_t>(state[i] + state[j])];
        data[at + n] = static_cast<char>(static_cast<std::uint8_t>(data[at + n]) ^ stream);
    }
}

// Column flags: fixed length, may be null.
constexpr std::uint8_t kFixedColumn = 0x01;
constexpr std::uint8_t kNullableColumn = 0x02;
constexpr std::uint16_t kGeneralSortOrder = 0x0409;

}  // namespace

std::string jetHeaderPage(double created) {
    std::string page(kJetPageSize, '\0');
    page[1] = 0x01;
    page.replace(4, 16, "Standard Jet DB", 16);
    // Offset 0x14 lies before the masked range starting at 0x18, so it stays unmasked; every field
    // written from 0x3C onward falls inside the range and must be written before rc4 runs.
    putLittleEndian(page, 0x14, 1, 4);  // Jet 4
    putLittleEndian(page, 0x3C, 1252, 2);
    putLittleEndian(page, 0x3E, 0, 4);  // no page encryption
    // An empty password, as Jet 4 stores it: masked with the creation day.
    const auto day = static_cast<std::uint32_t>(static_cast<std::int32_t>(created));
    for (std::size_t at = 0x42; at < 0x42 + 40; at += 4) putLittleEndian(page, at, day, 4);
    putLittleEndian(page, 0x6E, kGeneralSortOrder, 4);
    std::string date;
    appendLittleEndianDouble(date, created);
    page.replace(0x72, 8, date);
    rc4(kHeaderKey, page, kMaskedStart, kMaskedLength);
    return page;
}

// Rows will be placed downward from top_, which starts at the page end, so the free space starts
// at 4096 - 14 = 4082.
JetDataPage::JetDataPage(std::uint32_t owner) : page_(kJetPageSize, '\0'), top_(kJetPageSize) {
    page_[0] = 0x01;
    page_[1] = 0x01;
    putLittleEndian(page_, 4, owner, 4);
    putLittleEndian(page_, 2, top_ - kDataHeader, 2);
}

bool JetDataPage::add(std::string_view row) {
    const std::size_t slots = kDataHeader + 2 * (rows_ + 1);
    // A row fits only while the page has fewer than 255 rows and, once placed, leaves room for the
    // grown offset table; the row.size() > top_ test keeps the subtraction from wrapping.
    if (rows_ == kMostRowsOnPage || row.size() > top_ || top_ - row.size() < slots) return false;
    top_ -= row.size();
    page_.replace(top_, row.size(), row);
    // For example, a 100-byte row on an empty page lands at 3996 with its offset at byte 14, and
    // free space becomes 3996 - 16 = 3980.
    putLittleEndian(page_, kDataHeader + 2 * rows_, top_, 2);
    ++rows_;
    putLittleEndian(page_, 12, rows_, 2);
    putLittleEndian(page_, 2, top_ - slots, 2);
    return true;
}

std::string jetTableDefinitionPage(const JetTableDefinition& table) {
    const std::vector<JetColumn>& columns = table.columns;
    const std::vector<JetColumnLayout>& layout = table.rows.layout();
    std::string page(63, '\0');
    page[0] = 0x02;
    page[1] = 0x01;
    putLittleEndian(page, 12, 0, 4);
    putLittleEndian(page, 16, table.rowCount, 4);
    page[24] = 0x01;  // autonumbers usable
    page[40] = table.system ? 0x53 : 0x4E;
    putLittleEndian(page, 41, columns.size(), 2);
    putLittleEndian(page, 43, table.rows.variableCount(), 2);
    putLittleEndian(page, 45, columns.size(), 2);
    putLittleEndian(page, 47, 0, 4);  // no indexes
    putLittleEndian(page, 51, 0, 4);
    putLittleEndian(page, 55, table.usedPagesMap, 4);
    putLittleEndian(page, 59, table.freePagesMap, 4);

    // Each column descriptor is 25 bytes, with the column number i written twice. The row
    // encoder's layout supplies the variable index, fixed offset and size, so it must hold one
    // entry per column.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const bool text = columns[i].type == JetType::Text || columns[i].type == JetType::Memo;
        page += static_cast<char>(columns[i].type);
        appendLittleEndian(page, 0, 4);
        appendLittleEndian(page, i, 2);
        appendLittleEndian(page, layout[i].varIndex, 2);
        appendLittleEndian(page, i, 2);
        appendLittleEndian(page, text ? kGeneralSortOrder : 0, 2);
        appendLittleEndian(page, 0, 2);
        page += static_cast<char>(kNullableColumn | (layout[i].fixed ? kFixedColumn : 0));
        page += '\0';
        appendLittleEndian(page, 0, 4);
        appendLittleEndian(page, layout[i].fixedOffset, 2);
        appendLittleEndian(page, layout[i].size, 2);
    }
    for (const JetColumn& column : columns) {
        const std::size_t length = page.size();
        // Two placeholder bytes for the name's byte length, filled in once the UTF-16 unit count
        // is known; the 1 to 64 limit counts UTF-16 units.
        page += "  ";
        const std::size_t units = appendUtf16(page, column.name);
        if (units == 0 || units > 64)
            throw std::runtime_error("Il nome di colonna \"" + column.name +
                                     "\" deve avere da 1 a 64 caratteri.");
        putLittleEndian(page, length, units * 2, 2);
    }
    appendLittleEndian(page, 0xFFFF, 2);  // no variable-column usage maps
    if (page.size() > kJetPageSize)
        throw std::runtime_error("La definizione della tabella supera una pagina.");
    // The length after the first eight bytes and the free space can only be written once the final
    // size is known.
    putLittleEndian(page, 8, page.size() - 8, 4);
    putLittleEndian(page, 2, kJetPageSize - page.size(), 2);
    page.resize(kJetPageSize, '\0');
    return page;
}

// The record is one zero byte, the first page number, and a bitmap where bit (page - first) marks
// a page: first 4 and page 6 set bit 2 of byte 5. Pages before first or more than 511 past it
// throw.
std::string jetUsageMap(std::uint32_t first, const std::vector<std::uint32_t>& pages) {
    std::string map(5 + kUsageBitmap, '\0');
    putLittleEndian(map, 1, first, 4);
    for (std::uint32_t page : pages) {
        const std::size_t bit = page - first;
        if (page < first || bit >= kUsageBitmap * 8)
            throw std::runtime_error(
                "La tabella occupa più pagine di quante la mappa ne descriva.");
        map[5 + bit / 8] = static_cast<char>(map[5 + bit / 8] | (1 << (bit % 8)));
    }
    return map;
}

}  // namespace quarnel::demo
