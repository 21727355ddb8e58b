// The report engine's exception classes. Each carries only its message; the
// platform's general error (Error) and conversion failure (ConvertError) come
// from core and stand for the platform's own classes.
#pragma once

#include "core/error.h"

namespace quarnel {

// The template is not usable RTF.
class EBadRtfFormat : public Error {
public:
    using Error::Error;
};

// Files, variables, opening the result.
class EIOError : public Error {
public:
    using Error::Error;
};

// Scan commands.
class EIllegalScanUse : public Error {
public:
    using Error::Error;
};

// Functions, expressions, format functions, user-defined functions.
class EIllegalFunctionUse : public Error {
public:
    using Error::Error;
};

// Condition commands.
class EIllegalIFUse : public Error {
public:
    using Error::Error;
};

// The caller stopped the run from one of its events (a cancelled print): no
// tag is at fault, so the message is passed on as it is.
class EReportStopped : public Error {
public:
    using Error::Error;
};

}  // namespace quarnel
