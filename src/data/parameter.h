// A named query parameter and its value (unknown until one is set).
#pragma once

#include <string>

#include "core/value.h"

namespace quarnel {

struct Parameter {
    std::string name;
    Value value;  // Value() (unknown) = no value given
};

}  // namespace quarnel
