// The compiled template's record stream.
#include "report/command_stream.h"

#include <bit>
#include <cstring>

#include "report/report_errors.h"

namespace quarnel {

namespace {
// Payload bytes of a value record as putContent writes it: four pool indices (16), three format
// integers (12), the value flag byte (1), the index (4), the not-found byte (1) and the resolved
// integer (4), so 16+12+1+4+1+4 = 38.
constexpr std::size_t kContentSize = 38;
}

// The seven record kinds whose payload is value content, which value() can decode.
bool isValueOpcode(Opcode op) {
    switch (op) {
        case Opcode::Variable:
        case Opcode::NumberConst:
        case Opcode::StringConst:
        case Opcode::BooleanConst:
        case Opcode::DateConst:
        case Opcode::FieldDot:
        case Opcode::FieldColon:
            return true;
        default:
            return false;
    }
}

// Integers are stored little-endian whatever the host; on the usual
// little-endian host these are plain loads and stores.
static std::uint32_t toLittleEndian(std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) return v;
    // Byte swap for a big-endian host: 0x11223344 becomes 0x44332211.
    return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
}

// The bytes go through toLittleEndian, so they are appended little-endian on any host; memcpy
// avoids an unaligned store.
void CommandStream::put32(std::int32_t v) {
    std::uint32_t u = toLittleEndian(static_cast<std::uint32_t>(v));
    char b[4];
    std::memcpy(b, &u, 4);
    bytes_.append(b, 4);
}

// The low byte is written first, which gives little-endian order without checking the host.
void CommandStream::put16(std::uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    bytes_.append(b, 2);
}

// Overwrites four bytes already in the stream, so the caller must keep at+4 within bytes_.
void CommandStream::set32(std::size_t at, std::int32_t v) {
    std::uint32_t u = toLittleEndian(static_cast<std::uint32_t>(v));
    std::memcpy(bytes_.data() + at, &u, 4);
}

// The reverse of put32: the swap is its own inverse, so the same helper turns the stored bytes
// back into host order.
std::int32_t CommandStream::get32(std::size_t at) const {
    std::uint32_t u;
    std::memcpy(&u, bytes_.data() + at, 4);
    return static_cast<std::int32_t>(toLittleEndian(u));
}

std::uint16_t CommandStream::get16(std::size_t at) const {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[at]) |
                                      (static_cast<unsigned char>(bytes_[at + 1]) << 8));
}

// Remembers the record's start for finish() and its opcode for the merge in writeTextCopy. Each
// writer must write exactly payloadSize bytes between begin and finish, or next() steps to a wrong
// offset.
void CommandStream::begin(Opcode op, std::int32_t pos, std::int32_t payloadSize) {
    recordStart_ = bytes_.size();
    put32(static_cast<std::int32_t>(op));
    put32(pos);
    // The stored size also counts the trailing back link, so next() skips payload and link
    // together. A literal record with its 4-byte payload stores 8 and takes 20 bytes in all.
    put32(payloadSize + 4);
    current_ = op;
    anyWritten_ = true;
}

// The back link is the offset begin() recorded for this record.
void CommandStream::finish() {
    put32(static_cast<std::int32_t>(recordStart_));
}

void CommandStream::writeEmpty(Opcode op, std::int32_t pos) {
    begin(op, pos, 0);
    finish();
}

// Consecutive plain-text tags thus leave a single record. Its position moves to the latest tag, so
// one copy covers all template text up to there.
void CommandStream::writeTextCopy(std::int32_t pos) {
    if (anyWritten_ && current_ == Opcode::TextCopy) {
        // Step back over the previous record's size and back link to its position.
        set32(bytes_.size() - 12, pos);
        return;
    }
    writeEmpty(Opcode::TextCopy, pos);
}

void CommandStream::writeLiteral(std::int32_t pos, std::string_view text) {
    // Payload is 4 bytes: the pool index of the text.
    begin(Opcode::Literal, pos, 4);
    put32(addString(text));
    finish();
}

void CommandStream::writeBlock(Opcode op, std::int32_t pos, std::string_view formatting,
                               std::string_view remainder, std::uint16_t number) {
    // Payload is 10 bytes: two pool indices and the 16-bit block number.
    begin(op, pos, 10);
    put32(addString(formatting));
    put32(addString(remainder));
    put16(number);
    finish();
}

void CommandStream::writeIf(std::int32_t pos, std::string_view formatting,
                            std::string_view remainder, std::uint16_t number, bool elseFlag) {
    // Same layout as writeBlock, plus the else flag at payload offset 10, where block() reads it
    // for If records.
    begin(Opcode::If, pos, 14);
    put32(addString(formatting));
    put32(addString(remainder));
    put16(number);
    put32(elseFlag ? 1 : 0);
    finish();
}

void CommandStream::writeEndOfBody(std::int32_t pos, std::uint16_t number) {
    begin(Opcode::EndOfBody, pos, 2);
    put16(number);
    finish();
}

// This field order fixes the offsets that value() and patchValue() read. A change must be made in
// all three and in kContentSize.
void CommandStream::putContent(const TRwRowContent& c) {
    put32(addString(c.source));
    put32(addString(c.alias));
    put32(addString(c.name));
    put32(addString(c.formatting));
    put32(c.format.F);
    put32(c.format.P1);
    put32(c.format.P2);
    // valueFlag is a single byte, so the index starts unaligned at offset 29; get32's memcpy copes
    // with that.
    bytes_.push_back(c.valueFlag ? 1 : 0);
    put32(c.index);
    bytes_.push_back(c.notFound ? 1 : 0);
    // resolved is written as a 32-bit integer although notFound is one byte. patchValue keeps this
    // width by clearing the three upper bytes.
    put32(c.resolved ? 1 : 0);
}

void CommandStream::writeValue(Opcode op, std::int32_t pos, const TRwRowContent& content) {
    begin(op, pos, kContentSize);
    putContent(content);
    finish();
}

void CommandStream::writeExprStart(std::int32_t pos, const TRwRowContent& content, bool output,
                                   bool keepAsCondition, std::uint16_t block) {
    // Payload is 48 bytes: the 38 content bytes, two 32-bit flags at 38 and 42, and the block
    // number at 46.
    begin(Opcode::ExprStart, pos, kContentSize + 10);
    putContent(content);
    put32(output ? 1 : 0);
    put32(keepAsCondition ? 1 : 0);
    put16(block);
    finish();
}

void CommandStream::writeCall(std::int32_t pos, std::int32_t id, std::int32_t argCount,
                              std::int32_t iifNumber) {
    // Payload is 20 bytes: id, argument count, IIF number and two zero integers that call() does
    // not read.
    begin(Opcode::Call, pos, 20);
    put32(id);
    put32(argCount);
    put32(iifNumber);
    put32(0);
    put32(0);
    finish();
}

bool CommandStream::next(Record& record) {
    // Returns false when fewer than 12 bytes (one header) remain, which includes an empty stream.
    // A header whose size is below 4 or runs past the end throws instead.
    if (offset_ + 12 > bytes_.size()) return false;
    record.start = offset_;
    record.opcode = static_cast<Opcode>(get32(offset_));
    record.position = get32(offset_ + 4);
    std::int32_t size = get32(offset_ + 8);
    record.payload = offset_ + 12;
    if (size < 4 || record.payload + static_cast<std::size_t>(size) > bytes_.size())
        throw Error("Corrupted command stream");
    // Moves past the payload and the back link to the next header.
    offset_ = record.payload + static_cast<std::size_t>(size);
    return true;
}

std::string_view CommandStream::literal(const Record& r) const {
    return poolString(get32(r.payload));
}

BlockPayload CommandStream::block(const Record& r) const {
    BlockPayload b{&poolString(get32(r.payload)), &poolString(get32(r.payload + 4)),
                   get16(r.payload + 8), false};
    // Only If records carry this flag. For the other block kinds it stays false, and reading it
    // would go past their 10-byte payload.
    if (r.opcode == Opcode::If) b.elseFlag = get32(r.payload + 10) != 0;
    return b;
}

std::uint16_t CommandStream::endOfBodyNumber(const Record& r) const {
    return get16(r.payload);
}

// Reads the layout putContent wrote; the valueFlag byte at offset 28 is not returned.
RowContentRef CommandStream::value(const Record& r) const {
    std::size_t p = r.payload;
    return {&poolString(get32(p)),
            &poolString(get32(p + 4)),
            &poolString(get32(p + 8)),
            &poolString(get32(p + 12)),
            {get32(p + 16), get32(p + 20), get32(p + 24)},
            get32(p + 29),
            bytes_[p + 33] != 0,
            get32(p + 34) != 0};
}

CommandStream::ExprStartPayload CommandStream::exprStart(const Record& r) const {
    // The expression flags follow the 38 content bytes that value() decodes.
    std::size_t p = r.payload + kContentSize;
    return {value(r), get32(p) != 0, get32(p + 4) != 0, get16(p + 8)};
}

CallPayload CommandStream::call(const Record& r) const {
    return {get32(r.payload), get32(r.payload + 4), get32(r.payload + 8)};
}

void CommandStream::patchValue(const Record& r, std::int32_t index, bool notFound, bool resolved) {
    // These offsets mirror putContent: index at 29, notFound at 33, and resolved's four bytes at
    // 34–37. resolved is stored as 1 or 0 in its first byte, which is the low byte in
    // little-endian order.
    std::size_t p = r.payload + 29;
    set32(p, index);
    bytes_[p + 4] = notFound ? 1 : 0;
    bytes_[p + 5] = resolved ? 1 : 0;
    bytes_[p + 6] = bytes_[p + 7] = bytes_[p + 8] = 0;
}

int CommandStream::addString(std::string_view text) {
    // Each call appends, so equal texts get separate indices; the index returned is the new last
    // entry.
    pool_.emplace_back(text);
    return static_cast<int>(pool_.size()) - 1;
}

}  // namespace quarnel
