// Padding, truncation, quoting and row-number formatting of cell texts.
#include "export/cell_text.h"

#include <charconv>

#include "core/encoding.h"

namespace quarnel {
namespace {

// Writes in chunks of up to 32 spaces from a fixed literal. A count of zero or less writes
// nothing, so a text wider than its column gets no padding.
void writeSpaces(OutputSink& out, int count) {
    static constexpr std::string_view kSpaces = "                                ";
    while (count > 0) {
        int n = count < static_cast<int>(kSpaces.size()) ? count : static_cast<int>(kSpaces.size());
        out.write(kSpaces.substr(0, static_cast<std::size_t>(n)));
        count -= n;
    }
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Each quote is written with the text before it and then once more, so a"b becomes a""b. The
// enclosing quotes are the caller's job.
void writeDoubledQuotes(OutputSink& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') continue;
        out.write(text.substr(start, i + 1 - start));
        out.write('"');
        start = i + 1;
    }
    out.write(text.substr(start));
}

}  // namespace

// Pure ASCII uses the byte count without decoding; any other text is measured by utf8Length.
int textWidth(std::string_view text) {
    return static_cast<int>(isAscii(text) ? text.size() : utf8Length(text));
}

void writePaddedRight(OutputSink& out, std::string_view text, int width) {
    out.write(text);
    if (width > 0) writeSpaces(out, width - textWidth(text));
}

void writePaddedLeft(OutputSink& out, std::string_view text, int width) {
    if (width > 0) writeSpaces(out, width - textWidth(text));
    out.write(text);
}

void truncateInPlace(std::string& text, int width, std::string_view symbol) {
    // With width 4 and a one-character symbol, "Milano" keeps 3 characters followed by the symbol.
    // utf8Offset converts the character count to a byte length for resize. A symbol at least as
    // wide as width keeps no characters, leaving just the symbol.
    if (width <= 0 || textWidth(text) <= width) return;
    int keep = width - textWidth(symbol);
    if (keep < 0) keep = 0;
    text.resize(utf8Offset(text, static_cast<std::size_t>(keep)));
    text.append(symbol);
}

void writeCsvValue(OutputSink& out, std::string_view text) {
    bool enclose = false;
    // The bitwise or runs over every character, so any one listed character encloses the whole
    // value.
    for (char c : text) enclose |= (c == ' ') | (c == ',') | (c == '"') | (c == '\r') | (c == '\n');
    if (enclose)
        writeAlwaysQuoted(out, text);
    else
        out.write(text);
}

void writeTabValue(OutputSink& out, std::string_view text) {
    // A quote anywhere but first is read as an ordinary character.
    bool enclose = text.starts_with('"');
    for (char c : text) enclose |= (c == '\t') | (c == '\r') | (c == '\n');
    if (enclose)
        writeAlwaysQuoted(out, text);
    else
        out.write(text);
}

void writeAlwaysQuoted(OutputSink& out, std::string_view text) {
    out.write('"');
    writeDoubledQuotes(out, text);
    out.write('"');
}

void writeSylkText(OutputSink& out, std::string_view text) {
    static constexpr std::string_view kLineBreak = "\x1b :";
    out.write('"');
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Only ";" and line breaks are rewritten, and the spans between them are copied whole. A
        // "\r\n" pair becomes one escape, while a lone "\r" or "\n" becomes one escape each.
        if (c != ';' && c != '\r' && c != '\n') continue;
        out.write(text.substr(start, i - start));
        if (c == ';') {
            out.write(";;");
        } else {
            out.write(kLineBreak);
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
        start = i + 1;
    }
    out.write(text.substr(start));
    out.write('"');
}

bool formatRowNumber(std::string_view format, long long number, std::string& out) {
    out.clear();
    bool numberUsed = false;
    // The format is read in one pass. A trailing "%", any directive other than "%%" and "%d", or a
    // second "%d" returns false, leaving a partial text in out. For example, "Row %d" with 7 gives
    // "Row 7".
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 >= format.size()) return false;
        char directive = format[++i];
        if (directive == '%') {
            out += '%';
        } else if (directive == 'd' && !numberUsed) {
            // 24 bytes hold any long long in decimal (at most 20 characters with sign), so
            // to_chars cannot run out of room.
            char digits[24];
            auto result = std::to_chars(digits, digits + sizeof digits, number);
            out.append(digits, result.ptr);
            numberUsed = true;
        } else {
            return false;
        }
    }
    return true;
}

void rowNumberText(std::string_view format, long long number, std::string& out) {
    // "%d" always formats, so when the given format is refused, out ends up as the plain number.
    if (!formatRowNumber(format, number, out)) formatRowNumber("%d", number, out);
}

}  // namespace quarnel
