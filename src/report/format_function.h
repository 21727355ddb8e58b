// Format functions that may wrap a tag (FNUM(x,12:3), FDTM(d,"dd/mm"), ...).
#pragma once

#include <string>
#include <string_view>

#include "core/format_settings.h"
#include "report/function_table.h"

namespace quarnel {

enum TRwBaseFormatIDs : int {
    fmtNOFORMAT = 0,
    fmtFEXP,
    fmtFFIX,
    fmtFNUM,
    fmtFCUR,
    fmtFIMG,
    fmtFLNK,
    fmtFFIXR,
    fmtFNUMR,
    fmtFDTM,
    fmtFBOOL,
    fmtFRTF,
};

struct FormatSpec {
    int F = fmtNOFORMAT;
    int P1 = 18;
    int P2 = 2;
};

const char* formatName(int F);
bool isNumericFormat(int F);

struct ParsedFormat {
    FormatSpec spec;
    std::string text;        // the tag text without the format function
    std::string dateFormat;  // FDTM's second argument; the caller pools it into P1
};

// Recognises a wrapping format function; without one the text is unchanged.
ParsedFormat ParseFormat(std::string_view text, const FormatSettings& fs);

// Whether format F may be applied to the result of function id.
bool FormatFits(const FunctionTable& functions, int id, int F);

}  // namespace quarnel
