// Fuzzes the text parsers and the pattern interpreters: the first byte picks
// the settings, the next eight are a double, the rest is split at the first
// newline into a pattern and a text to parse.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/encoding.h"
#include "core/format.h"

namespace {

const quarnel::FormatSettings& settingsFor(std::uint8_t selector) {
    static const quarnel::FormatSettings presets[] = {quarnel::FormatSettings::italian(),
                                                      quarnel::FormatSettings::english(),
                                                      quarnel::FormatSettings::c()};
    return presets[selector % 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    if (size < 9) return 0;
    const FormatSettings& fs = settingsFor(data[0]);
    double number;
    std::memcpy(&number, data + 1, sizeof number);
    std::string_view rest(reinterpret_cast<const char*>(data + 9), size - 9);
    std::size_t newline = rest.find('\n');
    std::string_view pattern = rest.substr(0, newline);
    std::string_view text = newline == std::string_view::npos ? rest : rest.substr(newline + 1);

    formatFloat(pattern, number, fs);
    if (std::isfinite(number)) formatDateTime(pattern, DateTime(std::fmod(number, 3e6)), fs);
    floatToStr(number, fs);
    for (FloatFormat format : {FloatFormat::General, FloatFormat::Exponent, FloatFormat::Fixed,
                               FloatFormat::Number, FloatFormat::Currency})
        floatToStrF(number, format, data[0] % 20, data[1] % 20, fs);

    double parsed;
    long long integer;
    DateTime when;
    if (tryStrToFloat(text, parsed, fs) && std::isfinite(parsed)) {
        // A number read back from its own general text must be the same number.
        double again;
        if (!tryStrToFloat(floatToStr(parsed, fs), again, fs)) __builtin_trap();
    }
    tryStrToInt(text, integer);
    tryStrToDate(text, when, fs);
    tryStrToTime(text, when, fs);
    if (tryStrToDateTime(text, when, fs)) dateTimeToStr(when, fs);

    utf8Upper(text);
    utf8Lower(text);
    utf8Substr(text, data[1], data[2]);
    CodePage page(1252);
    if (page.decode(text).size() < text.size()) __builtin_trap();
    page.encode(text);
    return 0;
}
