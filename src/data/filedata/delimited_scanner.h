// Splits delimited text into records and fields without copying: a field is
// a view into the text, except a quoted field with doubled quotes, which is
// unescaped into a buffer reused from record to record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

struct TextField {
    std::string_view text;
    bool quoted = false;  // "" is an empty text, an empty unquoted field is null
};

class DelimitedScanner {
public:
    // A UTF-8 byte order mark at the start is skipped. A quote is special
    // only at the start of a field.
    DelimitedScanner(std::string_view data, char delimiter, char quote = '"');

    // The next record that holds anything (blank lines are skipped); false at
    // the end. The fields stay valid until the next call.
    bool next(std::vector<TextField>& fields);
    // Where the next record starts.
    const char* position() const { return data_.data() + pos_; }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
    char delimiter_;
    char quote_;
    std::string scratch_;
    struct ScratchField {
        std::size_t field, offset, length;
    };
    std::vector<ScratchField> scratchFields_;  // fields whose text is in scratch_
};

// Fixed-width records: one line each, cut at the given widths (a short line
// gives short or empty fields; spaces around a field are removed, then the
// quotes around a quoted text).
class FixedWidthScanner {
public:
    FixedWidthScanner(std::string_view data, std::vector<std::size_t> widths);
    bool next(std::vector<TextField>& fields);
    const char* position() const { return data_.data() + pos_; }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
    std::vector<std::size_t> widths_;
};

}  // namespace quarnel
