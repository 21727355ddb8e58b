// The report component's base classes.
#include "report/base_report.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "core/file_name_part.h"
#include "core/format.h"
#include "report/report_errors.h"
#include "report/shell_open.h"
#include "report/text_util.h"
#include "report/udf.h"

namespace quarnel {

namespace {

// Listed in TRwRTFOption order: the position of a name is its enum value.
constexpr const char* kOptionNames[] = {"eoGraphicsWmfCompatible",  "eoGraphicsBinary",
                                        "eoClearMissedFields",      "eoDotAsColon",
                                        "eoNumericFormatClearZero", "eoKeepFrtfPar"};

}  // namespace

bool TRwRTFOptions::optionByName(std::string_view name, TRwRTFOption& out) {
    // The six names are tried against the trimmed name with sameText; on a match out gets the
    // position, e.g. " eoDotAsColon " gives option 3. out is untouched when nothing matches.
    for (int i = 0; i < 6; ++i) {
        if (sameText(trimmed(name), kOptionNames[i])) {
            out = static_cast<TRwRTFOption>(i);
            return true;
        }
    }
    return false;
}

const char* TRwRTFOptions::optionName(TRwRTFOption option) {
    // option is used as an index, so it has to be one of the six values.
    return kOptionNames[option];
}

// One shared variable object serves every VarByName call; it starts with no name.
TRwBaseReport::TRwBaseReport() : shared_(this, "") {}

TRwBaseReport::~TRwBaseReport() {
    // Detaching on destruction keeps the list from holding a pointer to a destroyed report.
    if (udfList_) udfList_->detach(this);
}

void TRwBaseReport::setUDFList(TRwUDFList* list) {
    // Setting the same list again does nothing, even while executing.
    if (list == udfList_) return;
    if (executing_) throw EIllegalFunctionUse("Can't set UDFList while executing report");
    if (list && list->version() != Version)
        throw EIllegalFunctionUse("TRwRTF version " + std::to_string(Version) +
                                  " doesn't equal TRwUDFList version " +
                                  std::to_string(list->version()));
    // The checks come before any change, so a refused list leaves the old one attached.
    if (udfList_) udfList_->detach(this);
    udfList_ = list;
    if (udfList_) udfList_->attach(this);
}

void TRwBaseReport::ClearVars() {
    VarList.clear();
    // The shared variable is unnamed too, so it no longer refers to a cleared entry.
    shared_.setName("");
}

static void addVariable(TRwBaseReport& report, std::string_view name, std::string stored,
                        VarKind kind) {
    // Any nonzero VarIndex counts as an existing name. Entries are stored as the trimmed name, =,
    // and the stored value: AddVar(" City ", "Rome") adds "City=Rome".
    if (report.VarIndex(name) != 0)
        throw EIOError("Can't add report variable " + std::string(name) +
                       " - variable already exists");
    report.VarList.add(std::string(trimmed(name)) + "=" + stored, kind);
}

void TRwBaseReport::AddVar(std::string_view name, std::string_view text) {
    addVariable(*this, name, std::string(text), VarKind::String);
}

void TRwBaseReport::AddNumVar(std::string_view name, double value) {
    addVariable(*this, name, storeNumber(value), VarKind::Number);
}

void TRwBaseReport::AddDateVar(std::string_view name, bool dateOnly, DateTime value) {
    // dateOnly picks the stored date form over the date-and-time form.
    addVariable(*this, name, dateOnly ? storeDate(value) : storeDateTime(value), VarKind::DateTime);
}

TRwReportVariable& TRwBaseReport::VarByName(std::string_view name) {
    // Each call renames the same object, so a reference from an earlier call now points at the new
    // name.
    shared_.setName(std::string(name));
    return shared_;
}

std::string TRwBaseReport::VarValueAt(int position) const {
    const std::string& line = VarList.at(position).text;
    // The search starts at 1, so a leading = belongs to the name. "City=Rome" gives "Rome", and a
    // line with no later = gives an empty text.
    auto eq = line.find('=', 1);
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

bool TRwBaseReport::IsZeroText(std::string_view text) {
    // True when no digit 1 to 9 appears: "0,00", "-0" and an empty text are zero, but "0.01" is
    // not; other characters are ignored.
    for (char c : text)
        if (c >= '1' && c <= '9') return false;
    return true;
}

std::string TRwBaseReport::DateText(std::string_view storedDate) const {
    return dateToStr(readStoredDate(storedDate), formatSettings());
}

void TRwBaseReport::setAliases(std::vector<std::pair<std::string, int>> aliases, bool oneLetter) {
    aliases_ = std::move(aliases);
    oneLetter_ = oneLetter;
}

int TRwBaseReport::AliasIndex(std::string_view alias) const {
    // Names are trimmed and upper-cased; an empty name gives -1.
    std::string name = upperText(trimmed(alias));
    if (name.empty()) return -1;
    auto lookup = [&]() {
        for (const auto& [n, pos] : aliases_)
            if (n == name) return pos;
        return -1;
    };
    // With oneLetter_, a one-letter alias in the table wins over its letter position.
    if (oneLetter_ && name.size() == 1) {
        int found = lookup();
        if (found >= 0) return found;
    }
    // Otherwise a single letter maps to its place in the alphabet, A to 0 and C to 2; anything
    // else is looked up, giving -1 when absent.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return name[0] - 'A';
    return lookup();
}

int TRwBaseReport::OpenDocument(const std::string& fileName, int showCommand) {
    (void)showCommand;  // the desktop decides how its viewer shows
    // Returns shellOpen's result unchanged.
    return shellOpen(fileName);
}

TRwBaseRTFReport::TRwBaseRTFReport() {
    OutFile = "outfile.doc";
    // Sixteen colours.
    palette_ = {{{0, 0, 0},
                 {0, 0, 255},
                 {0, 255, 255},
                 {0, 255, 0},
                 {255, 0, 255},
                 {255, 0, 0},
                 {255, 255, 0},
                 {255, 255, 255},
                 {0, 0, 128},
                 {0, 128, 128},
                 {0, 128, 0},
                 {128, 0, 128},
                 {128, 0, 0},
                 {128, 128, 0},
                 {128, 128, 128},
                 {192, 192, 192}}};
}

std::string TRwBaseRTFReport::CreateFileName(const std::string& folder, const std::string& prefix) {
    return CreateFileName(folder, prefix, ".doc");
}

std::string TRwBaseRTFReport::CreateFileName(const std::string& folder, const std::string& prefix,
                                             const std::string& extension) {
    std::string dir = folder;
    if (!dir.empty()) {
        std::error_code ec;
        // A folder that is not an existing directory, or cannot be checked, is refused; an empty
        // folder gives a name relative to the working directory.
        if (!std::filesystem::is_directory(dir, ec))
            throw EIOError("CreateFileName: directory " + folder + " does not exist");
        if (dir.back() != '/') dir += '/';
    }
    // Milliseconds of the steady clock, cut to 32 bits and written in hex, are followed by four
    // hex digits from 0000 to FFFE. Folder "/tmp", prefix "rep" and extension "rtf" give /tmp/rep,
    // then the tick digits, the four random digits and .rtf.
    auto ticks = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now().time_since_epoch())
                                                .count());
    char tick[16];
    std::snprintf(tick, sizeof tick, "%X", ticks);
    // The generator is seeded once and shared by all calls.
    static std::mt19937 generator(std::random_device{}());
    std::uniform_int_distribution<int> draw(0, 65534);
    char random[8];
    std::snprintf(random, sizeof random, "%04X", draw(generator));
    std::string ext = extension;
    if (!ext.empty() && ext[0] != '.') ext = "." + ext;
    // The prefix may come from a catalogue others can edit: it names a file, never a path.
    return dir + fileNamePart(prefix) + tick + random + ext;
}

// Known codes map to fixed English messages; every other code, negative ones included, gives
// "Reason unknown."
std::string openFailureReason(int code) {
    switch (code) {
        case 0:
            return "The operating system is out of memory or resources.";
        case 2:
            return "The specified file was not found.";
        case 3:
            return "The specified path was not found.";
        case 5:
            return "The operating system denied access to the specified file.";
        case 8:
            return "There was not enough memory to complete the operation.";
        case 11:
            return "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).";
        case 26:
            return "A sharing violation occurred.";
        case 27:
            return "The filename association is incomplete or invalid.";
        case 28:
            return "The DDE transaction could not be completed because the request timed out.";
        case 29:
            return "The DDE transaction failed.";
        case 30:
            return "The DDE transaction could not be completed because other DDE transactions "
                   "were being processed.";
        case 31:
            return "There is no application associated with the given filename extension.";
        case 32:
            return "The specified dynamic-link library was not found.";
        default:
            return "Reason unknown.";
    }
}

}  // namespace quarnel
