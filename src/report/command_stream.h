// The compiled template: records back to back in a byte stream, with a string
// pool beside it. Each record is: opcode, template position, payload size + 4,
// payload, back link (the record's own start offset). All integers are 32-bit
// little-endian, block numbers 16-bit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/format_function.h"

namespace quarnel {

// Record kinds; each comment gives the payload.
enum class Opcode : std::int32_t {
    Start = -9999,            // none
    End = -10000,             // none
    TextCopy = -5,            // none: copy template bytes up to this record's position
    RawGroup = -10,           // none: same, for a field, picture, object or shape result
    RowStart = -6,            // none
    RowEnd = -7,              // none
    Literal = -16,            // pool index of the text
    FontTable = -17,          // none
    ColorTable = -18,         // none
    Stylesheet = -19,         // none
    InfoGroup = -20,          // none
    ListTable = -25,          // none
    ListOverrideTable = -26,  // none
    Scan = -3,                // formatting, paragraph remainder (pool), block number (16)
    ScanWhile = -21,          // as Scan
    ScanEntry = -11,          // as Scan
    ScanFooter = -12,         // as Scan
    EndScan = -4,             // as Scan
    EndIf = -24,              // as Scan
    If = -23,                 // as Scan, then the else flag (32)
    EndOfBody = -22,          // block number (16)
    Variable = 0,             // value content
    NumberConst = 2,          // value content
    StringConst = 3,          // value content
    BooleanConst = 4,         // value content
    DateConst = 5,            // value content
    FieldDot = -1,            // value content
    FieldColon = -2,          // value content
    ExprStart = -13,          // value content, output flag (32), condition flag (32), block (16)
    ExprEnd = -14,            // none
    Call = -15,               // function id, argument count, IIF number, 0, 0
};

bool isValueOpcode(Opcode op);

// The payload of value, constant, field and expression-start records.
struct TRwRowContent {
    std::string source;      // the tag between RTF-escaped backslashes
    std::string alias;       // dataset alias (fields)
    std::string name;        // variable name, constant text, field name or expression text
    std::string formatting;  // the tag's formatting codes
    FormatSpec format;
    bool valueFlag = true;
    std::int32_t index = -1;  // field index, or the function id of an expression
    bool notFound = false;
    bool resolved = false;
};

// A value record as pass 2 reads it: strings stay in the pool.
struct RowContentRef {
    const std::string* source;
    const std::string* alias;
    const std::string* name;
    const std::string* formatting;
    FormatSpec format;
    std::int32_t index;
    bool notFound;
    bool resolved;
};

struct Record {
    Opcode opcode = Opcode::Start;
    std::int32_t position = 0;
    std::size_t start = 0;    // offset of the record
    std::size_t payload = 0;  // offset of its payload
};

struct BlockPayload {
    const std::string* formatting;
    const std::string* remainder;
    std::uint16_t number;
    bool elseFlag;  // If records only
};

struct CallPayload {
    std::int32_t id, argCount, iifNumber;
};

class CommandStream {
public:
    CommandStream() { bytes_.reserve(1000); }

    // Writers; each takes the template position the record stands for.
    void writeStart(std::int32_t pos) { writeEmpty(Opcode::Start, pos); }
    void writeEnd(std::int32_t pos) { writeEmpty(Opcode::End, pos); }
    // Merges with a text-copy record written just before.
    void writeTextCopy(std::int32_t pos);
    void writeEmpty(Opcode op, std::int32_t pos);
    void writeLiteral(std::int32_t pos, std::string_view text);
    void writeBlock(Opcode op, std::int32_t pos, std::string_view formatting,
                    std::string_view remainder, std::uint16_t number);
    void writeIf(std::int32_t pos, std::string_view formatting, std::string_view remainder,
                 std::uint16_t number, bool elseFlag);
    void writeEndOfBody(std::int32_t pos, std::uint16_t number);
    void writeValue(Opcode op, std::int32_t pos, const TRwRowContent& content);
    void writeExprStart(std::int32_t pos, const TRwRowContent& content, bool output,
                        bool keepAsCondition, std::uint16_t block);
    void writeCall(std::int32_t pos, std::int32_t id, std::int32_t argCount,
                   std::int32_t iifNumber);

    // Reading: records are read from an offset; next() leaves the offset at the
    // following record.
    void reset() { offset_ = 0; }
    std::size_t offset() const { return offset_; }
    void seek(std::size_t offset) { offset_ = offset; }
    bool next(Record& record);
    std::string_view literal(const Record& r) const;
    BlockPayload block(const Record& r) const;
    std::uint16_t endOfBodyNumber(const Record& r) const;
    RowContentRef value(const Record& r) const;
    struct ExprStartPayload {
        RowContentRef content;
        bool output;
        bool keepAsCondition;
        std::uint16_t block;
    };
    ExprStartPayload exprStart(const Record& r) const;
    CallPayload call(const Record& r) const;
    // Stores what pass 2 learned about a field record.
    void patchValue(const Record& r, std::int32_t index, bool notFound, bool resolved);

    int addString(std::string_view text);
    // Inline and without a guarded static: it runs for every value written.
    const std::string& poolString(std::int32_t index) const {
        const auto at = static_cast<std::size_t>(static_cast<std::uint32_t>(index));
        return index >= 0 && at < pool_.size() ? pool_[at] : noString_;
    }

    const std::string& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

private:
    void begin(Opcode op, std::int32_t pos, std::int32_t payloadSize);
    void finish();
    void put32(std::int32_t v);
    void put16(std::uint16_t v);
    void putContent(const TRwRowContent& c);
    void set32(std::size_t at, std::int32_t v);
    std::int32_t get32(std::size_t at) const;
    std::uint16_t get16(std::size_t at) const;

    std::string bytes_;
    std::vector<std::string> pool_;
    std::string noString_;
    Opcode current_ = Opcode::Start;
    bool anyWritten_ = false;
    std::size_t recordStart_ = 0;
    std::size_t offset_ = 0;
};

}  // namespace quarnel
