// The program's settings of its report components.
#include "workbench/report_component.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace quarnel {

// The limits are read from the environment on each call, so a changed variable applies to the next
// report configured.
void configureReport(TRwRTF& report) {
    report.OutFile = "outfile.doc";
    report.setTrueValue("True");
    report.setFalseValue("False");
    report.Charset = 1;
    report.Lang = 0;
    report.Options = TRwRTFOptions{eoGraphicsBinary, eoDotAsColon};
    report.DisableControls = true;
    report.ClearVars();
    report.setFormatSettings(FormatSettings::system());
    report.Limits = reportLimitsFromEnvironment();
}

namespace {

// The limit keeps its default when the variable is unset, is not a whole decimal number end to
// end, is out of int64 range, or is zero or less: "5000" replaces it, while "5000kb", " 5000", "0"
// and "-1" do not.
void limitFromEnvironment(const char* name, std::int64_t& limit) {
    const char* text = std::getenv(name);
    if (text == nullptr) return;
    const std::string_view view(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (error == std::errc() && end == view.data() + view.size() && value > 0) limit = value;
}

}  // namespace

ReportLimits reportLimitsFromEnvironment() {
    ReportLimits limits;
    limitFromEnvironment("QUARNEL_MAX_PICTURE_BYTES", limits.maxPictureFileBytes);
    limitFromEnvironment("QUARNEL_MAX_PICTURE_PIXELS", limits.maxPicturePixels);
    limitFromEnvironment("QUARNEL_MAX_SCAN_RECORDS", limits.maxScanRecords);
    limitFromEnvironment("QUARNEL_MAX_DOCUMENT_BYTES", limits.maxDocumentBytes);
    return limits;
}

}  // namespace quarnel
