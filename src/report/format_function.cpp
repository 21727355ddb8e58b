// Format functions that may wrap a tag.
#include "report/format_function.h"

#include <vector>

#include "core/format.h"
#include "report/call_parser.h"
#include "report/report_errors.h"
#include "report/text_util.h"

namespace quarnel {

namespace {

// The allowed argument count includes the wrapped value itself, so 1 to 2 means an optional second
// argument.
struct FormatRow {
    const char* name;
    int argMin;
    int argMax;
};

// Rows are indexed by TRwBaseFormatIDs, so their order must match the enum. The NOFORMAT row is
// never matched by name, because the search starts at 1.
const FormatRow kFormats[] = {
    {"NOFORMAT", 1, 1}, {"FEXP", 1, 2}, {"FFIX", 1, 2},  {"FNUM", 1, 2},
    {"FCUR", 1, 2},     {"FIMG", 1, 2}, {"FLNK", 1, 2},  {"FFIXR", 1, 2},
    {"FNUMR", 1, 2},    {"FDTM", 2, 2}, {"FBOOL", 1, 2}, {"FRTF", 1, 2},
};

// Accepts digits, spaces and colons, but not a leading or trailing colon; for example, "12:3"
// passes and ":3" fails.
bool numericArgument(std::string_view a) {
    if (a.empty() || a.front() == ':' || a.back() == ':') return false;
    for (char c : a)
        if (!isAsciiDigit(c) && c != ' ' && c != ':') return false;
    return true;
}

}  // namespace

const char* formatName(int F) {
    return F >= 0 && F <= fmtFRTF ? kFormats[F].name : "?";
}

bool isNumericFormat(int F) {
    return F == fmtFEXP || F == fmtFFIX || F == fmtFNUM || F == fmtFCUR || F == fmtFFIXR ||
           F == fmtFNUMR;
}

ParsedFormat ParseFormat(std::string_view text, const FormatSettings& fs) {
    ParsedFormat out;
    out.text = std::string(text);
    std::size_t l = text.size(), i = 0;
    while (i < l && isAsciiLetter(text[i])) ++i;
    // The name is the leading letters, and it must be followed directly by "(", with the text
    // ending in ")" and at least one character between them: "F()" has i+2 = l = 3 and is left
    // unchanged.
    if (i >= l || text[i] != '(' || i + 2 >= l || text.back() != ')') return out;
    // Names match case-insensitively, and an unknown name leaves the text unchanged with NOFORMAT.
    std::string name = asciiUpper(text.substr(0, i));
    int F = -1;
    for (int k = 1; k <= fmtFRTF; ++k)
        if (name == kFormats[k].name) F = k;
    if (F < 0) return out;
    std::vector<std::string> args;
    if (!SplitArguments(text.substr(i + 1, l - i - 2), args))
        throw EIllegalFunctionUse("Brackets balance violation in format function " +
                                  std::string(text));
    int n = static_cast<int>(args.size());
    if (n < kFormats[F].argMin)
        throw EIllegalFunctionUse("Illegal format function use: " + std::string(text) +
                                  " - number of arguments is less than minimum required");
    if (n > kFormats[F].argMax)
        throw EIllegalFunctionUse("Illegal format function use: " + std::string(text) +
                                  " - number of arguments is more than maximum allowed");
    out.spec.F = F;
    out.text = args[0];
    // With only the value, FCUR takes P2 from the currency decimals in the settings and FIMG sets
    // P1 to 0; the other formats keep their defaults.
    if (n < 2) {
        if (F == fmtFCUR) out.spec.P2 = fs.currencyDecimals;
        if (F == fmtFIMG) out.spec.P1 = 0;
        return out;
    }
    const std::string& a = args[1];
    if (isNumericFormat(F) || F == fmtFIMG) {
        if (!numericArgument(a))
            throw EIllegalFunctionUse("Illegal use of format function " + out.text +
                                      " - cannot understand argument " + a);
        // The number before the colon goes to c and the one after it to b. For a numeric format,
        // "12:3" gives P1 12 and P2 3, and "3" alone sets only P2. For FIMG, "5:7" leaves P1 5,
        // and "7" alone gives P1 7.
        long long b = 0, c = 0;
        auto colon = a.find(':');
        if (colon == std::string::npos) {
            b = strToInt(trimmed(a));
        } else {
            c = strToInt(trimmed(std::string_view(a).substr(0, colon)));
            b = strToInt(trimmed(std::string_view(a).substr(colon + 1)));
        }
        if (isNumericFormat(F)) {
            out.spec.P2 = static_cast<int>(b);
            if (c > 0) out.spec.P1 = static_cast<int>(c);
        } else {
            out.spec.P1 = static_cast<int>(b);
            if (c > 0) out.spec.P1 = static_cast<int>(c);
        }
    } else if (F == fmtFDTM) {
        out.dateFormat = a;
    }
    return out;
}

// Functions that return a report variable take any format, and picture results take only FIMG.
// Every other result type accepts only NOFORMAT.
bool FormatFits(const FunctionTable& functions, int id, int F) {
    if (F == fmtNOFORMAT) return true;
    TRwUDFResultType kind = functions.ResultKind(id);
    if (kind == udfrTRwReportVariable) return true;
    return F == fmtFIMG && kind == udfrTPicture;
}

}  // namespace quarnel
