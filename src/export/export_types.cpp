// Defaults of the exporter's settings that need code.
#include "export/export_types.h"

namespace quarnel {

TdxExportTypes allExportTypes() {
    TdxExportTypes all;
    // Relies on the enumerators having the values 0 to kExportTypeCount - 1.
    for (int i = 0; i < kExportTypeCount; ++i) all.include(static_cast<TdxExportType>(i));
    return all;
}

TdxExportOptionSet applicationExportOptions() {
    using enum TdxExportOptions;
    // Leaves out xoExportInvisibles, xoRowNumbers, xoSelectedRowsOnly and xoTruncate.
    return {xoClipboardMessage, xoFooterLine,   xoHeaderLine,   xoShowExportDate,
            xoShowHeader,       xoShowProgress, xoUseAlignments};
}

TdxHTMLColors TdxHTMLOptions::colors() const {
    // With the standard template, the default-constructed colours from the header are used.
    return Template == TdxHTMLColorTemplate::ctCustom ? CustomColors : TdxHTMLColors{};
}

TdxRTFColors TdxRTFOptions::colors() const {
    return Template == TdxRTFTemplate::rtCustom ? CustomSettings : TdxRTFColors{};
}

}  // namespace quarnel
