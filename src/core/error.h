// Exceptions shared by every layer: the platform's general error and its
// conversion failure (text that does not read as a number or a date).
#pragma once

#include <stdexcept>
#include <string>

namespace quarnel {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that does not convert to the asked kind ("'x' is not a valid ...").
class ConvertError : public Error {
public:
    using Error::Error;
};

}  // namespace quarnel
