// Merges arbitrary bytes as an inserted RTF document into a small fixed
// report: no input may crash the merge or leave the report's groups unbalanced.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/error.h"
#include "report/rtf_insert/rtf_lexer.h"
#include "report/rtf_report.h"

namespace {

const std::string& templatePath() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() /
                         ("quarnel-fuzz-frtf-" + std::to_string(::getpid()) + ".rtf"))
                            .string();
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
               "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
               "\\f0\\cf1 before {\\b \\\\FRTF(doc)\\b0 \\\\} after\\par}";
        return p;
    }();
    return path;
}

// Groups as an RTF reader sees them: escapes and \bin data do not count.
bool balanced(const std::string& rtf) {
    quarnel::RtfLexer lexer(rtf);
    long depth = 0;
    for (auto t = lexer.next(); t.kind != quarnel::RtfToken::End; t = lexer.next()) {
        if (t.kind == quarnel::RtfToken::GroupOpen) ++depth;
        if (t.kind == quarnel::RtfToken::GroupClose && --depth == 0)
            return lexer.position() == rtf.size();
        if (depth <= 0) return false;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarnel::TRwRTF report;
    report.InFile = templatePath();
    report.AddVar("doc", std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    try {
        report.ExecuteToStream({}, out);
    } catch (const quarnel::Error&) {
        return 0;
    }
    const std::string rtf = out.str();
    // The report's own text around the tag, and its groups, survive any document.
    if (!balanced(rtf) || rtf.find(" after\\par}") == std::string::npos) std::abort();
    return 0;
}
