// dBase II, III, IV, 5, 7 and FoxPro tables (.dbf) read record by record,
// with the memo files beside them (.dbt in the dBase forms, .fpt). Deleted
// records are skipped. Visual FoxPro's hidden _NullFlags field is no field
// here: it gives the NULLs and the stored lengths of varchar fields.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

struct DbfField {
    std::string name;
    char type = 'C';         // C N F D L M B G I Y T O + @ ...
    std::size_t offset = 0;  // in the record, after the deletion flag
    std::size_t length = 0;
    int decimals = 0;
    // Bits of _NullFlags: the value is NULL; a varchar holds fewer bytes
    // than its length (the count is in its last byte). -1: no such bit.
    int nullBit = -1;
    int shortBit = -1;
};

class DbfReader {
public:
    // Reads the header; throws DataError when it is not a dBase table. The
    // streams must outlive the reader; memo may be null.
    DbfReader(std::istream& dbf, std::istream* memo);

    const std::vector<DbfField>& fields() const { return fields_; }
    // The code page the header's language driver names; 0 when it names none.
    int codePage() const { return codePage_; }
    bool foxPro() const { return foxPro_; }
    // dBase 7 keeps its binary numbers big-endian, sign bit flipped.
    bool dBase7() const { return dBase7_; }

    // Up to about limit bytes of whole records from the current one on, read
    // ahead without moving.
    std::string peekRecords(std::size_t limit);
    // Moves to the next record that is not deleted; false at the end.
    bool next();
    // The field's bytes in the current record (a varchar's stored bytes only).
    std::string_view raw(std::size_t field) const;
    // The field is NULL in the current record by _NullFlags.
    bool isNull(std::size_t field) const;
    // The memo text or bytes of a memo field of the current record; false
    // when the field points at no memo (or there is no memo file).
    bool memo(std::size_t field, std::string& out);

private:
    void readDBase2Header();
    void readFields(std::uint32_t first, std::uint32_t headerLength, std::uint32_t size);
    bool flag(int bit) const;

    std::istream& dbf_;
    std::istream* memo_;
    std::vector<DbfField> fields_;
    std::string record_;
    std::uint32_t recordCount_ = 0;
    std::uint32_t recordsRead_ = 0;
    int codePage_ = 0;
    bool foxPro_ = false;
    bool dBase7_ = false;
    std::size_t nullFlagsOffset_ = 0;
    std::size_t nullFlagsLength_ = 0;
    std::uint32_t memoBlockSize_ = 512;
    std::uint64_t memoSize_ = 0;
};

}  // namespace quarnel
