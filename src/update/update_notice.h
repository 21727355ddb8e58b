// What an update check ends in and the notification text for it.
#pragma once

#include <string>

namespace quarnel {

enum class UpdateNotice {
    None,        // the check failed or the page lacked its values: show nothing
    NewVersion,  // the page announces a newer version
    NoNews,      // the program is up to date
};

inline constexpr const char* kNewVersionText =
    "Disponibile una nuova versione\r\nClicca qui per visitare il sito web";
inline constexpr const char* kNoNewsText =
    "Controllo aggiornamenti, al momento non ci sono novità.\r\nMaggiori info sul sito";

// The notification's text, with its line break as CR LF; empty for None.
std::string notificationText(UpdateNotice notice);

// The text with each CR LF turned into a plain new line, for a label or a
// terminal.
std::string withNewLines(const std::string& text);

}  // namespace quarnel
