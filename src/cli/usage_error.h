// A command line that cannot be understood: exit status 2 with the usage.
#pragma once

#include "core/error.h"

namespace quarnel {

class UsageError : public Error {
public:
    using Error::Error;
};

}  // namespace quarnel
