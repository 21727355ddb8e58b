// Errors of data access. The text is the database's own message (or ours in
// Italian); it never carries a password.
#pragma once

#include <string>
#include <string_view>

#include "core/error.h"

namespace quarnel {

class DataError : public Error {
public:
    using Error::Error;
};

// The statement ran, but it gave no rows to show.
class NoResultSetError : public DataError {
public:
    NoResultSetError() : DataError("CommandText does not return a result set") {}
};

// Replaces every occurrence of the secret in a message by "***" (secrets
// shorter than three characters are left alone: they would mangle any text).
std::string scrubSecret(std::string message, std::string_view secret);

}  // namespace quarnel
