// The three fixed presets (it-IT, en-US, C) and the reader of the system
// locale. The reader uses newlocale/nl_langinfo_l so that it changes no
// process-wide state.
#include "core/format_settings.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/locale_environment.h"

namespace quarnel {

namespace {

const std::array<std::string, 12> kEnglishShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<std::string, 12> kEnglishLongMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// Day arrays start on Sunday, in the same order as shortDayNames and longDayNames and as DAY_1 and
// ABDAY_1 in readTime.
const std::array<std::string, 7> kEnglishShortDays = {"Sun", "Mon", "Tue", "Wed",
                                                      "Thu", "Fri", "Sat"};
const std::array<std::string, 7> kEnglishLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};

// Italian names for italian(). readTime can still overwrite them from the locale named for
// LC_TIME.
const std::array<std::string, 12> kItalianShortMonths = {"gen", "feb", "mar", "apr", "mag", "giu",
                                                         "lug", "ago", "set", "ott", "nov", "dic"};
const std::array<std::string, 12> kItalianLongMonths = {
    "gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
    "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
const std::array<std::string, 7> kItalianShortDays = {"dom", "lun", "mar", "mer",
                                                      "gio", "ven", "sab"};
const std::array<std::string, 7> kItalianLongDays = {"domenica", "lunedì",  "martedì", "mercoledì",
                                                     "giovedì",  "venerdì", "sabato"};

// The locale name in force for one category, as the C library would choose it.
std::string localeNameFor(const char* category) {
    // Checks LC_ALL, then the category's own variable, then LANG, and skips unset or empty ones.
    // For example, with LC_ALL unset and LC_TIME="it_IT.UTF-8", LC_TIME gives "it_IT.UTF-8", while
    // LC_NUMERIC with LANG also unset gives "C".
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

// Treats "C", "POSIX" and any name starting "C." (such as "C.UTF-8") as the plain C locale, whose
// values the presets already hold.
bool isPlainC(const std::string& name) {
    return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// Owns a locale_t for the lifetime of one reading.
class LocaleHandle {
public:
    // For a plain C name no locale is opened and the handle stays null, so the readers below
    // return at once. A name that newlocale rejects also leaves it null.
    LocaleHandle(int mask, const std::string& name)
        : handle_(isPlainC(name) ? nullptr : newlocale(mask, name.c_str(), nullptr)) {}
    ~LocaleHandle() {
        if (handle_) freelocale(handle_);
    }
    LocaleHandle(const LocaleHandle&) = delete;
    LocaleHandle& operator=(const LocaleHandle&) = delete;
    // Converts to false when no locale was opened. Every reader checks this before calling text or
    // number.
    explicit operator bool() const { return handle_ != nullptr; }

    // The item as UTF-8, whatever the locale's own character set.
    std::string text(nl_item item) const {
        // nl_langinfo_l gives the item in the locale's own codeset, so the codeset is read as well
        // to decide whether a conversion is needed.
        const char* raw = nl_langinfo_l(item, handle_);
        std::string value = raw ? raw : "";
        std::string codeset = nl_langinfo_l(CODESET, handle_);
        // Text in UTF-8 or in ASCII (ANSI_X3.4-1968 is the codeset name for ASCII) is returned as
        // it is; any other codeset goes through iconv.
        if (value.empty() || codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return value;
        return convertToUtf8(value, codeset);
    }
    int number(nl_item item) const {
        const char* raw = nl_langinfo_l(item, handle_);
        // Numeric items come back as a one-byte string whose first byte, read as signed, is the
        // value; a null result gives -1. Callers compare with 1 or check a range, so any other
        // value counts as "no" or is ignored.
        return raw ? static_cast<signed char>(raw[0]) : -1;
    }

private:
    static std::string convertToUtf8(const std::string& value, const std::string& codeset) {
        iconv_t cd = iconv_open("UTF-8", codeset.c_str());
        // When iconv cannot convert from this codeset, the unconverted text is returned.
        if (cd == reinterpret_cast<iconv_t>(-1)) return value;
        // Each input byte becomes at most four UTF-8 bytes, so one call cannot run out of room.
        // The resize below cuts off the unused tail.
        std::string out(value.size() * 4 + 4, '\0');
        char* in = const_cast<char*>(value.data());
        char* outPtr = out.data();
        std::size_t inLeft = value.size(), outLeft = out.size();
        std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        iconv_close(cd);
        // A conversion that fails partway also returns the original bytes, not a partial result.
        if (rc == static_cast<std::size_t>(-1)) return value;
        out.resize(out.size() - outLeft);
        return out;
    }
    locale_t handle_;
};

// Turns a strftime pattern into the platform's date-time pattern; the first
// separator between date fields becomes the date separator ("/" in the pattern).
std::string patternFromStrftime(const std::string& source, std::string* dateSeparator) {
    // Example: "%d/%m/%Y" gives "dd/mm/yyyy" with separator "/", and "%d.%m.%Y" gives the same
    // pattern with separator "."; "%H:%M:%S" gives "hh:nn:ss".
    std::string out;
    for (std::size_t i = 0; i < source.size(); ++i) {
        char c = source[i];
        if (c != '%') {
            // Separators are only recognised when a pointer is passed, which readTime does for the
            // date pattern but not for the time pattern. In the time pattern "/", "." and "-" are
            // copied unchanged.
            bool isDateSeparator = dateSeparator && (c == '/' || c == '.' || c == '-');
            if (isDateSeparator) {
                // Only the first separator is recorded, but every later one still becomes "/" in
                // the pattern.
                if (dateSeparator->empty()) *dateSeparator = std::string(1, c);
                out += '/';
            } else if (c == ':') {
                out += ':';
            } else if (std::isalpha(static_cast<unsigned char>(c))) {
                // Literal letters are quoted so that formatDateTime prints them rather than
                // reading them as field codes.
                out += '"';
                out += c;
                out += '"';
            } else {
                out += c;
            }
            continue;
        }
        // A "%" at the very end of the source stops the loop and adds nothing.
        if (++i >= source.size()) break;
        char spec = source[i];
        // Flags and the E and O modifiers are skipped, so "%-d" and "%Ey" map like the plain "%d"
        // and "%y".
        if (spec == 'E' || spec == 'O' || spec == '-' || spec == '_' || spec == '0') {
            if (++i >= source.size()) break;
            spec = source[i];
        }
        switch (spec) {
            case 'd':
                out += "dd";
                break;
            case 'e':
                out += "d";
                break;
            case 'm':
                out += "mm";
                break;
            case 'y':
                out += "yy";
                break;
            case 'Y':
                out += "yyyy";
                break;
            case 'b':
            case 'h':
                out += "mmm";
                break;
            case 'B':
                out += "mmmm";
                break;
            case 'a':
                out += "ddd";
                break;
            case 'A':
                out += "dddd";
                break;
            case 'H':
                out += "hh";
                break;
            case 'k':
                out += "h";
                break;
            case 'I':
                out += "hh";
                break;
            case 'l':
                out += "h";
                break;
            case 'M':
                out += "nn";
                break;
            case 'S':
                out += "ss";
                break;
            case 'p':
            case 'P':
                out += "AMPM";
                break;
            // The composite forms expand with "/" between their parts but do not set
            // dateSeparator.
            case 'D':
                out += "mm/dd/yy";
                break;
            case 'F':
                out += "yyyy/mm/dd";
                break;
            case 'T':
                out += "hh:nn:ss";
                break;
            case 'R':
                out += "hh:nn";
                break;
            case 'r':
                out += "hh:nn:ss AMPM";
                break;
            case '%':
                out += '%';
                break;
            // Any other specifier adds nothing to the output.
            default:
                break;
        }
    }
    return out;
}

// The long time pattern without its seconds field.
std::string withoutSeconds(const std::string& longTime) {
    // Removes the first "ss" and a colon just before it: "hh:nn:ss" becomes "hh:nn" and "h:nn:ss
    // AMPM" becomes "h:nn AMPM". A pattern without "ss" is returned unchanged.
    std::size_t at = longTime.find("ss");
    if (at == std::string::npos) return longTime;
    std::size_t start = at;
    if (start > 0 && longTime[start - 1] == ':') --start;
    return longTime.substr(0, start) + longTime.substr(at + 2);
}

// Codes are as listed at FormatSettings::currencyFormat: symbol first with a space gives 2 ("$
// 1"); symbol after with no space gives 1 ("1$").
int positiveCurrencyFormat(bool precedes, bool space) {
    return precedes ? (space ? 2 : 0) : (space ? 3 : 1);
}

int negativeCurrencyFormat(bool precedes, bool space, int signPosition) {
    // Rows: precedes/space combination; columns: POSIX sign position 0..4.
    static constexpr int kTable[4][5] = {
        {0, 1, 3, 1, 2},      // symbol before, no space
        {14, 9, 11, 9, 12},   // symbol before, space
        {4, 5, 7, 6, 7},      // symbol after, no space
        {15, 8, 10, 13, 10},  // symbol after, space
    };
    // A sign position out of range, including the -1 that number() returns for a missing item,
    // falls back to column 1.
    if (signPosition < 0 || signPosition > 4) signPosition = 1;
    // Example: symbol after the amount with a space and sign position 1 selects row 3, column 1,
    // which is code 8, "-1 $"; sign position 0 in the same row gives 15, "(1 $)".
    return kTable[(precedes ? 0 : 2) + (space ? 1 : 0)][signPosition];
}

void readNumeric(FormatSettings& fs) {
    // Reads only the locale named for LC_NUMERIC, so the separators follow that category even when
    // LC_TIME chose a different preset.
    LocaleHandle locale(LC_NUMERIC_MASK, localeNameFor("LC_NUMERIC"));
    if (!locale) return;
    std::string decimal = locale.text(RADIXCHAR);
    if (!decimal.empty()) fs.decimalSeparator = decimal;
    std::string thousands = locale.text(THOUSEP);
    // A locale without grouping still needs a separator distinct from the decimal one.
    if (!thousands.empty() && thousands != decimal) fs.thousandSeparator = thousands;
}

void readTime(FormatSettings& fs) {
    LocaleHandle locale(LC_TIME_MASK, localeNameFor("LC_TIME"));
    if (!locale) return;
    std::string separator;
    // The separator found in the short date pattern becomes dateSeparator, or "/" when there is
    // none. longDateFormat is never taken from the locale and keeps the preset's value.
    std::string shortDate = patternFromStrftime(locale.text(D_FMT), &separator);
    if (!shortDate.empty()) {
        fs.shortDateFormat = shortDate;
        fs.dateSeparator = separator.empty() ? "/" : separator;
    }
    std::string longTime = patternFromStrftime(locale.text(T_FMT), nullptr);
    if (!longTime.empty()) {
        fs.longTimeFormat = longTime;
        // The short time is the long time without seconds, for example "hh:nn:ss" becomes "hh:nn".
        fs.shortTimeFormat = withoutSeconds(longTime);
    }
    std::string am = locale.text(AM_STR), pm = locale.text(PM_STR);
    // The AM and PM strings change only as a pair, so a locale that lacks either one keeps both of
    // the preset's strings.
    if (!am.empty() && !pm.empty()) fs.timeAMString = am, fs.timePMString = pm;
    for (int i = 0; i < 12; ++i) {
        // Relies on MON_1, ABMON_1, DAY_1 and ABDAY_1 being followed by consecutive items. An
        // empty name keeps the preset's entry at that index.
        std::string longName = locale.text(MON_1 + i), shortName = locale.text(ABMON_1 + i);
        if (!longName.empty()) fs.longMonthNames[i] = longName;
        if (!shortName.empty()) fs.shortMonthNames[i] = shortName;
    }
    for (int i = 0; i < 7; ++i) {
        std::string longName = locale.text(DAY_1 + i), shortName = locale.text(ABDAY_1 + i);
        if (!longName.empty()) fs.longDayNames[i] = longName;
        if (!shortName.empty()) fs.shortDayNames[i] = shortName;
    }
}

void readMonetary(FormatSettings& fs) {
    LocaleHandle locale(LC_MONETARY_MASK, localeNameFor("LC_MONETARY"));
    if (!locale) return;
    std::string symbol = locale.text(CURRENCY_SYMBOL);
    // Without a currency symbol nothing monetary is taken from the locale, not even the formats or
    // the decimals.
    if (symbol.empty()) return;
    fs.currencyString = symbol;
    // Only an exact 1 counts as true, so both 0 and an unavailable value mean "symbol after" or
    // "no space".
    bool precedes = locale.number(P_CS_PRECEDES) == 1;
    bool space = locale.number(P_SEP_BY_SPACE) == 1;
    fs.currencyFormat = positiveCurrencyFormat(precedes, space);
    bool negPrecedes = locale.number(N_CS_PRECEDES) == 1;
    bool negSpace = locale.number(N_SEP_BY_SPACE) == 1;
    fs.negCurrencyFormat =
        negativeCurrencyFormat(negPrecedes, negSpace, locale.number(N_SIGN_POSN));
    // A FRAC_DIGITS value outside 0..9 leaves currencyDecimals at the preset's value.
    int digits = locale.number(FRAC_DIGITS);
    if (digits >= 0 && digits <= 9) fs.currencyDecimals = digits;
}

}  // namespace

// Starts from the member defaults, which already hold the en-US separators, patterns and currency,
// and adds only the names, which default to empty.
FormatSettings FormatSettings::english() {
    FormatSettings fs;
    fs.shortMonthNames = kEnglishShortMonths;
    fs.longMonthNames = kEnglishLongMonths;
    fs.shortDayNames = kEnglishShortDays;
    fs.longDayNames = kEnglishLongDays;
    return fs;
}

FormatSettings FormatSettings::italian() {
    FormatSettings fs;
    fs.decimalSeparator = ",";
    fs.thousandSeparator = ".";
    fs.dateSeparator = "/";
    fs.timeSeparator = ":";
    fs.shortDateFormat = "dd/mm/yyyy";
    fs.longDateFormat = "dddd d mmmm yyyy";
    fs.shortTimeFormat = "hh:nn";
    fs.longTimeFormat = "hh:nn:ss";
    fs.currencyString = "€";
    // Codes 3 and 8 place the symbol after the amount with a space, giving "1 €" and "-1 €".
    fs.currencyFormat = 3;
    fs.negCurrencyFormat = 8;
    fs.currencyDecimals = 2;
    fs.shortMonthNames = kItalianShortMonths;
    fs.longMonthNames = kItalianLongMonths;
    fs.shortDayNames = kItalianShortDays;
    fs.longDayNames = kItalianLongDays;
    return fs;
}

// Same as english() but with ISO-style dates and 24-hour times; the names, AM/PM strings and
// currency stay English.
FormatSettings FormatSettings::c() {
    FormatSettings fs = english();
    fs.dateSeparator = "-";
    fs.shortDateFormat = "yyyy-mm-dd";
    fs.longDateFormat = "yyyy-mm-dd";
    fs.shortTimeFormat = "hh:nn";
    fs.longTimeFormat = "hh:nn:ss";
    return fs;
}

FormatSettings FormatSettings::system() {
    std::string timeName = localeNameFor("LC_TIME");
    // The base preset depends on LC_TIME alone: plain C gives c(), a name starting "it" gives
    // italian(), and anything else gives english(). Each reader then overlays what its own
    // category's locale provides.
    FormatSettings fs = isPlainC(timeName)             ? c()
                        : timeName.rfind("it", 0) == 0 ? italian()
                                                       : english();
    // Example: with LANG and LC_ALL unset and LC_TIME="it_IT.UTF-8", italian() is chosen.
    // readNumeric finds "C" for LC_NUMERIC and returns, so the decimal separator stays ",", while
    // readTime fills the names and patterns from the Italian locale.
    readNumeric(fs);
    readTime(fs);
    readMonetary(fs);
    return fs;
}

bool environmentNamesLocale() {
    // Each category falls back to LC_ALL and then LANG through localeNameFor, so a non-C LANG on
    // its own makes this true.
    for (const char* category : {"LC_NUMERIC", "LC_TIME", "LC_MONETARY"})
        if (!isPlainC(localeNameFor(category))) return true;
    return false;
}

// On an unknown name, out is left untouched.
bool FormatSettings::byName(const std::string& name, FormatSettings& out) {
    if (name == "it-IT") {
        out = italian();
    } else if (name == "en-US") {
        out = english();
    } else if (name == "C") {
        out = c();
    } else if (name == "system") {
        out = system();
    } else {
        return false;
    }
    return true;
}

}  // namespace quarnel
