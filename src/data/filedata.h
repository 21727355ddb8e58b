// The Jet / ACE file kinds of the connection wizard (dBase, Excel, Lotus,
// Paradox and text folders, Access files): read-only data sources.
#pragma once

#include <memory>

#include "data/connection_string.h"

namespace quarnel {

class Session;

// Opens a file data source for a Jet / ACE connection string; throws DataError
// with an Italian message for kinds that cannot be read yet.
std::shared_ptr<Session> openFileDataSession(const ConnectionString& cs);

}  // namespace quarnel
