// Record and field splitting for delimited and fixed-width text.
#include "data/filedata/delimited_scanner.h"

#include <cstring>

namespace quarnel {

namespace {

// The three bytes are the UTF-8 byte order mark; stripping it before data_ is stored makes
// position() and every offset count from the text after the mark.
std::string_view withoutBom(std::string_view data) {
    if (data.size() >= 3 && data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
    return data;
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Past one line end (CR LF, LF or CR).
std::size_t skipLineEnd(std::string_view data, std::size_t pos) {
    // A CR, an LF or a CR LF pair counts as one line end; an LF followed by CR counts as two, and
    // the second is then passed over as a blank line.
    if (pos < data.size() && data[pos] == '\r') ++pos;
    if (pos < data.size() && data[pos] == '\n') ++pos;
    return pos;
}

std::string_view trimmedSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

DelimitedScanner::DelimitedScanner(std::string_view data, char delimiter, char quote)
    : data_(withoutBom(data)), delimiter_(delimiter), quote_(quote) {}

// Clears fields and the scratch buffer on every call, so views handed out by the previous call
// must not be used after this one.
bool DelimitedScanner::next(std::vector<TextField>& fields) {
    fields.clear();
    scratch_.clear();
    scratchFields_.clear();
    while (pos_ < data_.size() && isLineEnd(data_[pos_])) ++pos_;  // blank lines
    if (pos_ >= data_.size()) return false;

    const std::size_t size = data_.size();
    for (;;) {
        TextField field;
        // Spaces before an opening quote (", \"a\"") belong to no value.
        std::size_t first = pos_;
        while (first < size && data_[first] == ' ' && delimiter_ != ' ') ++first;
        if (first < size && data_[first] == quote_) pos_ = first;
        if (pos_ < size && data_[pos_] == quote_) {
            field.quoted = true;
            std::size_t start = ++pos_;
            bool escaped = false;
            for (;;) {
                // Each quote found either closes the field or, if doubled, is stepped over
                // together with its twin before searching on; for "a""b", the search stops at the
                // first inner quote, skips the pair, then stops at the closing quote.
                const void* found = std::memchr(data_.data() + pos_, quote_, size - pos_);
                if (!found) {  // unterminated: the rest of the text is the field
                    pos_ = size;
                    break;
                }
                pos_ = static_cast<const char*>(found) - data_.data();
                if (pos_ + 1 < size && data_[pos_ + 1] == quote_) {
                    escaped = true;
                    pos_ += 2;
                    continue;
                }
                break;
            }
            // When escaped, inside still holds the doubled quotes; for an unterminated field pos_
            // is size, so no closing quote is consumed.
            std::string_view inside = data_.substr(start, pos_ - start);
            if (pos_ < size) ++pos_;  // the closing quote
            if (escaped) {
                std::size_t offset = scratch_.size();
                // Keeps the first quote of each pair and skips the second, so the inside a""b
                // becomes a"b.
                for (std::size_t i = 0; i < inside.size(); ++i) {
                    scratch_ += inside[i];
                    if (inside[i] == quote_) ++i;
                }
                // Placed once the record is complete: scratch_ may still move.
                scratchFields_.push_back({fields.size(), offset, scratch_.size() - offset});
                fields.push_back(field);
            } else {
                field.text = inside;
                fields.push_back(field);
            }
            // Anything between the closing quote and the delimiter is dropped.
            while (pos_ < size && data_[pos_] != delimiter_ && !isLineEnd(data_[pos_])) ++pos_;
        } else {
            std::size_t start = pos_;
            while (pos_ < size && data_[pos_] != delimiter_ && !isLineEnd(data_[pos_])) ++pos_;
            field.text = data_.substr(start, pos_ - start);
            fields.push_back(field);
        }
        // A delimiter at the end of a line makes the loop read one more field, which stops at once
        // at the line end and is an empty unquoted field.
        if (pos_ < size && data_[pos_] == delimiter_) {
            ++pos_;
            continue;
        }
        pos_ = skipLineEnd(data_, pos_);
        break;
    }
    for (const ScratchField& piece : scratchFields_)
        fields[piece.field].text = std::string_view(scratch_).substr(piece.offset, piece.length);
    return true;
}

FixedWidthScanner::FixedWidthScanner(std::string_view data, std::vector<std::size_t> widths)
    : data_(withoutBom(data)), widths_(std::move(widths)) {}

// One line per record, with no quote handling across lines: a quote inside a fixed-width line is
// only stripped when it wraps a whole trimmed piece.
bool FixedWidthScanner::next(std::vector<TextField>& fields) {
    fields.clear();
    while (pos_ < data_.size() && isLineEnd(data_[pos_])) ++pos_;
    if (pos_ >= data_.size()) return false;
    std::size_t end = pos_;
    while (end < data_.size() && !isLineEnd(data_[end])) ++end;
    std::string_view line = data_.substr(pos_, end - pos_);
    pos_ = skipLineEnd(data_, end);
    std::size_t at = 0;
    for (std::size_t width : widths_) {
        // substr clamps the width to what is left, and a piece that starts past the line's end is
        // empty; with widths {3, 5} the line "ab" gives "ab" and "".
        std::string_view piece = at < line.size() ? line.substr(at, width) : std::string_view();
        at += width;
        // Trimming first lets a padded quoted text such as ' "x" ' be recognised as quoted.
        piece = trimmedSpaces(piece);
        // Some writers quote the texts of fixed-width files too.
        const bool quoted = piece.size() >= 2 && piece.front() == '"' && piece.back() == '"';
        if (quoted) piece = piece.substr(1, piece.size() - 2);
        fields.push_back({piece, quoted});
    }
    return true;
}

}  // namespace quarnel
