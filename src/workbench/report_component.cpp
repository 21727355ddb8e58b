// The program's settings of its report components.
#include "workbench/report_component.h"

namespace quarnel {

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
}

}  // namespace quarnel
