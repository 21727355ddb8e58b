// The report component the workbench prints with (TRwRTF), set up as the
// main window's and the console's components are.
#pragma once

#include "report/rtf_report.h"

namespace quarnel {

// OutFile "outfile.doc", "True"/"False", default character set, language 0,
// eoGraphicsBinary and eoDotAsColon, controls disabled during a run, numbers
// and dates in the desktop's locale.
void configureReport(TRwRTF& report);

}  // namespace quarnel
