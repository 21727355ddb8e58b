// Reading dBase tables and memo files.
#include "data/filedata/dbf_reader.h"

#include <algorithm>
#include <charconv>

#include "data/data_error.h"

namespace quarnel {

namespace {

std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    // Reads count bytes, least significant first; count is at most 4 here.
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

std::uint32_t bigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// Language driver ids of dBase and FoxPro headers.
int codePageOfDriver(unsigned char id) {
    struct Pair {
        unsigned char id;
        int codePage;
    };
    static constexpr Pair kDrivers[] = {
        {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x08, 865},  {0x09, 437},  {0x0A, 850},
        {0x0B, 437},  {0x0D, 437},  {0x0E, 850},  {0x0F, 437},  {0x10, 850},  {0x11, 437},
        {0x12, 850},  {0x13, 932},  {0x14, 850},  {0x15, 437},  {0x16, 850},  {0x17, 865},
        {0x18, 437},  {0x19, 437},  {0x1A, 850},  {0x1B, 437},  {0x1C, 863},  {0x1D, 850},
        {0x1F, 852},  {0x22, 852},  {0x23, 852},  {0x24, 860},  {0x25, 850},  {0x26, 866},
        {0x37, 850},  {0x40, 852},  {0x4D, 936},  {0x4E, 949},  {0x4F, 950},  {0x50, 874},
        {0x57, 1252}, {0x58, 1252}, {0x59, 1252}, {0x64, 852},  {0x65, 866},  {0x66, 865},
        {0x67, 861},  {0x69, 620},  {0x6A, 737},  {0x6B, 857},  {0x6C, 863},  {0x78, 950},
        {0x79, 949},  {0x7A, 936},  {0x7B, 932},  {0x7C, 874},  {0x7D, 1255}, {0x7E, 1256},
        {0x86, 737},  {0x87, 852},  {0x88, 857},  {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254},
        {0xCB, 1253}, {0xCC, 1257},
    };
    // Linear scan of the driver table. An id that isn't listed gives 0, which callers treat as "no
    // code page named".
    for (const Pair& pair : kDrivers)
        if (pair.id == id) return pair.codePage;
    return 0;
}

[[noreturn]] void notDBase(const char* why) {
    // Every header check throws through here with the reason in its message.
    throw DataError(std::string("Il file non è una tabella dBase valida: ") + why);
}

}  // namespace

DbfReader::DbfReader(std::istream& dbf, std::istream* memo) : dbf_(dbf), memo_(memo) {
    unsigned char header[32];
    // The first 32 bytes are consumed here; readFields goes on reading from the same position.
    if (!dbf_.read(reinterpret_cast<char*>(header), sizeof header)) notDBase("intestazione corta");
    const unsigned char version = header[0];
    // Version byte 0x02 is dBase II, whose header layout is entirely different.
    if (version == 0x02) {
        readDBase2Header();
        return;
    }
    foxPro_ =
        version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5 || version == 0xFB;
    // Only the low three bits count, so both 0x04 and 0x8C (0x8C & 7 == 4) are read as dBase 7.
    dBase7_ = (version & 0x07) == 0x04;
    recordCount_ = littleEndian(header + 4, 4);
    const std::uint32_t headerLength = littleEndian(header + 8, 2);
    const std::uint32_t recordLength = littleEndian(header + 10, 2);
    codePage_ = codePageOfDriver(header[29]);
    // 33 is the 32-byte header plus the terminator byte.
    if (headerLength < 33 || recordLength < 1) notDBase("intestazione non valida");
    if (dBase7_) {
        // The language driver's name, then 48-byte field descriptors.
        char driver[36];
        if (!dbf_.read(driver, sizeof driver)) notDBase("intestazione corta");
        // Descriptors start at byte 68: the 32-byte header plus the 36 bytes just skipped.
        readFields(68, headerLength, 48);
    } else {
        readFields(32, headerLength, 32);
    }
    std::size_t offset = fields_.empty() ? 0 : fields_.back().offset + fields_.back().length;
    if (nullFlagsLength_ > 0) offset = std::max(offset, nullFlagsOffset_ + nullFlagsLength_);
    if (fields_.empty()) notDBase("nessun campo");
    // Byte 0 of every record is the deletion flag, so the fields and the null flags must fit in
    // the bytes after it.
    if (offset + 1 > recordLength) notDBase("lunghezza dei record non valida");
    record_.resize(recordLength);
    dbf_.clear();
    // Records start at the header length whatever the descriptors held, so the stream is rewound
    // there. clear() first, in case a read hit the end of the file.
    dbf_.seekg(headerLength);

    if (memo_) {
        unsigned char memoHeader[32] = {};
        // A short memo file leaves zeros in the rest of the buffer, and its block size then falls
        // back to 512.
        memo_->read(reinterpret_cast<char*>(memoHeader), sizeof memoHeader);
        memo_->clear();
        memo_->seekg(0, std::ios::end);
        // The memo size comes from seeking to the end. A failed tellg (-1) counts as an empty
        // file, so no memo can be read.
        memoSize_ = static_cast<std::uint64_t>(std::max<std::streamoff>(memo_->tellg(), 0));
        std::uint32_t size =
            foxPro_ ? bigEndian(memoHeader + 6, 2) : littleEndian(memoHeader + 20, 2);
        // dBase III memo files always use 512-byte blocks.
        if (version == 0x83 || size == 0) size = 512;
        memoBlockSize_ = size;
    }
}

void DbfReader::readFields(std::uint32_t first, std::uint32_t headerLength, std::uint32_t size) {
    std::size_t offset = 0;
    int bit = 0;
    // Descriptors can't run past headerLength. The first byte of each is read alone so the 0x0D
    // terminator is seen without reading a whole descriptor past it.
    for (std::uint32_t at = first; at + size <= headerLength; at += size) {
        unsigned char descriptor[48];
        if (!dbf_.read(reinterpret_cast<char*>(descriptor), 1)) notDBase("campi incompleti");
        if (descriptor[0] == 0x0D) break;
        if (!dbf_.read(reinterpret_cast<char*>(descriptor) + 1, size - 1))
            notDBase("campi incompleti");
        // Names take 32 bytes in 48-byte descriptors and 11 in 32-byte ones, and stop at the first
        // zero byte.
        const std::size_t nameLength = size == 48 ? 32 : 11;
        const unsigned char* typeAt = descriptor + nameLength;
        DbfField field;
        const char* name = reinterpret_cast<const char*>(descriptor);
        field.name.assign(name, std::find(name, name + nameLength, '\0'));
        field.type = static_cast<char>(typeAt[0]);
        // In 32-byte descriptors the length is byte 16 and the decimals byte 17. In 48-byte
        // descriptors they are the two bytes after the type.
        field.length = size == 48 ? typeAt[1] : descriptor[16];
        field.decimals = size == 48 ? typeAt[2] : descriptor[17];
        // Long character fields keep the high byte of the length in the decimals.
        if (field.type == 'C' && !foxPro_ && size == 32) {
            // Length byte 0x10 with decimals byte 0x01 gives 0x110 = 272.
            field.length |= static_cast<std::size_t>(descriptor[17]) << 8;
            field.decimals = 0;
        }
        field.offset = offset;
        offset += field.length;
        // The null-flags field takes up bytes in the record (offset has already advanced) but
        // doesn't become a column.
        if (foxPro_ && field.type == '0') {  // _NullFlags
            nullFlagsOffset_ = field.offset;
            nullFlagsLength_ = field.length;
            continue;
        }
        if (foxPro_) {
            // Bits are handed out in field order from one counter: first the length bit of a 'V'
            // or 'Q' field, then the null bit when descriptor byte 18 has 0x02 set.
            if (field.type == 'V' || field.type == 'Q') field.shortBit = bit++;
            if (descriptor[18] & 0x02) field.nullBit = bit++;
        }
        fields_.push_back(std::move(field));
    }
}

// dBase II: a 16-bit record count, the record length at 6 and up to 32
// descriptors of 16 bytes from byte 8; the records follow at byte 521.
void DbfReader::readDBase2Header() {
    // The constructor has already read 32 bytes, so the header is read again from the start.
    dbf_.clear();
    dbf_.seekg(0);
    unsigned char header[521];
    dbf_.read(reinterpret_cast<char*>(header), sizeof header);
    const std::size_t got = static_cast<std::size_t>(dbf_.gcount());
    // A file shorter than 521 bytes is accepted as long as it holds at least 9; only the
    // descriptors actually read are used.
    if (got < 9) notDBase("intestazione corta");
    recordCount_ = littleEndian(header + 1, 2);
    const std::uint32_t recordLength = littleEndian(header + 6, 2);
    std::size_t offset = 0;
    // Descriptors stop at a 0x0D or zero byte, or where the bytes read run out.
    for (std::size_t at = 8; at + 16 <= got && header[at] != 0x0D && header[at] != 0; at += 16) {
        DbfField field;
        const char* name = reinterpret_cast<const char*>(header + at);
        field.name.assign(name, std::find(name, name + 11, '\0'));
        field.type = static_cast<char>(header[at + 11]);
        field.length = header[at + 12];
        field.decimals = header[at + 15];
        field.offset = offset;
        offset += field.length;
        fields_.push_back(std::move(field));
    }
    if (fields_.empty()) notDBase("nessun campo");
    // Same rule as the other versions: the deletion byte plus the fields must fit in a record.
    if (recordLength < 1 || offset + 1 > recordLength) notDBase("lunghezza dei record non valida");
    record_.resize(recordLength);
    dbf_.clear();
    dbf_.seekg(521);
}

bool DbfReader::flag(int bit) const {
    // Bit -1 means "no bit", and a bit beyond the flags field reads as clear.
    if (bit < 0 || static_cast<std::size_t>(bit / 8) >= nullFlagsLength_) return false;
    const unsigned char byte = static_cast<unsigned char>(
        record_[1 + nullFlagsOffset_ + static_cast<std::size_t>(bit / 8)]);
    return (byte >> (bit % 8)) & 1;
}

bool DbfReader::isNull(std::size_t field) const {
    return flag(fields_.at(field).nullBit);
}

std::string DbfReader::peekRecords(std::size_t limit) {
    // Reads up to limit bytes from the current position without moving the record position.
    const std::streampos at = dbf_.tellg();
    std::string out;
    char chunk[65536];
    while (out.size() < limit) {
        dbf_.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, limit - out.size())));
        const auto got = static_cast<std::size_t>(dbf_.gcount());
        if (got == 0) break;
        out.append(chunk, got);
    }
    // Only whole records are returned. record_ is never empty, because the record length was
    // checked to be at least 1.
    out.resize(out.size() - out.size() % record_.size());
    // Reading to the end of the file sets the fail bits, which must be cleared before seeking
    // back.
    dbf_.clear();
    dbf_.seekg(at);
    return out;
}

bool DbfReader::next() {
    // Deleted records ('*') still count against the header's record count. A short read or the
    // 0x1A mark ends the table early.
    while (recordsRead_ < recordCount_) {
        if (!dbf_.read(record_.data(), static_cast<std::streamsize>(record_.size()))) return false;
        ++recordsRead_;
        if (record_[0] == 0x1A) return false;  // end-of-file mark
        if (record_[0] != '*') return true;
    }
    return false;
}

std::string_view DbfReader::raw(std::size_t field) const {
    const DbfField& f = fields_.at(field);
    // The offset skips the deletion byte.
    std::string_view bytes = std::string_view(record_).substr(1 + f.offset, f.length);
    // When the field's length bit is set, the last byte holds the value's length. The length byte
    // itself is never part of the value: a 10-byte field ending in 3 yields its first 3 bytes.
    if (flag(f.shortBit) && !bytes.empty())
        bytes = bytes.substr(
            0, std::min<std::size_t>(static_cast<unsigned char>(bytes.back()), bytes.size() - 1));
    return bytes;
}

bool DbfReader::memo(std::size_t field, std::string& out) {
    out.clear();
    if (!memo_) return false;
    std::string_view pointer = raw(field);
    std::uint64_t block = 0;
    // Other widths hold the block number as decimal text padded with spaces. A blank pointer fails
    // to parse and gives no memo.
    if (pointer.size() == 4) {  // Visual FoxPro: a binary block number
        block = littleEndian(reinterpret_cast<const unsigned char*>(pointer.data()), 4);
    } else {
        while (!pointer.empty() && pointer.front() == ' ') pointer.remove_prefix(1);
        while (!pointer.empty() && pointer.back() == ' ') pointer.remove_suffix(1);
        auto result = std::from_chars(pointer.data(), pointer.data() + pointer.size(), block);
        if (result.ec != std::errc() || result.ptr != pointer.data() + pointer.size()) return false;
    }
    if (block == 0) return false;
    // Block 3 with 512-byte blocks starts at byte 1536.
    const std::uint64_t start = block * memoBlockSize_;
    if (start >= memoSize_) return false;
    const std::uint64_t available = memoSize_ - start;
    memo_->clear();
    memo_->seekg(static_cast<std::streamoff>(start));
    unsigned char head[8];
    if (available >= 8 && memo_->read(reinterpret_cast<char*>(head), 8)) {
        std::uint64_t length = 0;
        bool sized = true;
        std::uint64_t slack = 0;
        // FoxPro blocks hold a big-endian length at byte 4. dBase IV blocks begin FF FF 08 00.
        // Anything else is read dBase III style.
        if (foxPro_) {
            length = bigEndian(head + 4, 4);
        } else if (head[0] == 0xFF && head[1] == 0xFF && head[2] == 0x08 && head[3] == 0x00) {
            // dBase IV: the length counts the 8 bytes of the head, though some
            // writers leave them out; the text then runs on to its end mark.
            length = littleEndian(head + 4, 4);
            length = length >= 8 ? length - 8 : 0;
            slack = 8;
        } else {
            sized = false;
        }
        if (sized) {
            // The counted length is clipped to what the file holds. The slack lets up to 8 more
            // bytes be read, and they are kept only up to the first 0x1F, 0x1A or zero byte. A
            // dBase IV length of 108 keeps 100 bytes plus whatever comes before such a mark.
            const std::uint64_t counted = std::min(length, available - 8);
            out.resize(std::min(counted + slack, available - 8));
            memo_->read(out.data(), static_cast<std::streamsize>(out.size()));
            out.resize(static_cast<std::size_t>(memo_->gcount()));
            std::size_t end = std::min<std::size_t>(counted, out.size());
            while (end < out.size() && out[end] != '\x1F' && out[end] != '\x1A' && out[end] != '\0')
                ++end;
            out.resize(end);
            return true;
        }
    }
    // dBase III: the text runs to the first end-of-file mark.
    memo_->clear();
    memo_->seekg(static_cast<std::streamoff>(start));
    char chunk[512];
    for (std::uint64_t left = available; left > 0;) {
        memo_->read(chunk, static_cast<std::streamsize>(std::min<std::uint64_t>(left, 512)));
        std::size_t got = static_cast<std::size_t>(memo_->gcount());
        if (got == 0) break;
        const char* end = std::find(chunk, chunk + got, '\x1A');
        out.append(chunk, static_cast<std::size_t>(end - chunk));
        if (end != chunk + got) break;
        left -= got;
    }
    return true;
}

}  // namespace quarnel
