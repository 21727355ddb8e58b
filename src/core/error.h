// Exceptions shared by every layer: the platform's general error, a file
// that could not be written, and the conversion failure (text that does not
// read as a number or a date).
#pragma once

#include <stdexcept>
#include <string>

namespace quarnel {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that could not be created, written or saved; the message names it.
class FileError : public Error {
public:
    using Error::Error;
};

// A text that does not convert to the asked kind ("'x' is not a valid ...").
class ConvertError : public Error {
public:
    using Error::Error;
};

}  // namespace quarnel
