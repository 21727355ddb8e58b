// The report component the workbench prints with (TRwRTF), set up as the
// main window's and the console's components are.
#pragma once

#include "report/rtf_report.h"

namespace quarnel {

// OutFile "outfile.doc", "True"/"False", default character set, language 0,
// eoGraphicsBinary and eoDotAsColon, controls disabled during a run, numbers
// and dates in the desktop's locale, and the run's limits from the environment
// (reportLimitsFromEnvironment).
void configureReport(TRwRTF& report);

// The default limits, each replaced by a positive whole number in
// QUARNEL_MAX_PICTURE_BYTES, QUARNEL_MAX_PICTURE_PIXELS,
// QUARNEL_MAX_SCAN_RECORDS or QUARNEL_MAX_DOCUMENT_BYTES when one is set.
ReportLimits reportLimitsFromEnvironment();

}  // namespace quarnel
