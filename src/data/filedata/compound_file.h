// The compound document container of Office 97-2003 files: a small file
// system of sectors whose directory names the streams inside. Only reading
// one stream by name is needed here.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

bool isCompoundFile(std::string_view bytes);

// The first stream whose name matches one of names (case-insensitively);
// nothing when there is none. Throws DataError when the container is
// damaged (chains that loop or leave the file, sizes beyond it).
std::optional<std::string> readCompoundStream(std::string_view bytes,
                                              std::initializer_list<std::string_view> names);

}  // namespace quarnel
