// Failures of an export run. Every failure is reported: the run's one entry
// point removes the half-written output and passes the error on.
#pragma once

#include "core/error.h"

namespace quarnel {

class ExportError : public Error {
public:
    using Error::Error;
};

// The user stopped the run in the progress window; nothing is written.
class ExportCancelled : public ExportError {
public:
    ExportCancelled() : ExportError("Esportazione annullata.") {}
};

}  // namespace quarnel
