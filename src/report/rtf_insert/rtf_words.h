// What the control words and destinations of an inserted RTF document mean to
// the merge: which numbers name fonts, colours or styles, which words only
// make sense in a document's header, and which ones put something on the page.
#pragma once

#include <string_view>

namespace quarnel {

enum class WordRole {
    Other,        // formatting that is copied as it stands
    Font,         // parameter is a font number
    Color,        // parameter is a colour number
    Style,        // parameter is a style number
    ListId,       // parameter is the id of a list of the list table
    List,         // parameter is the number of a list override (\lsN)
    ListPicture,  // parameter is the place of a picture bullet in the list table
    Document,     // document-wide setting: dropped, the report has its own
    ParMark,      // paragraph mark
    Visible,      // puts a character, cell, row or break on the page
};

WordRole RoleOfWord(std::string_view name);

// Header destinations ({\fonttbl ...}, {\*\generator ...}): never copied into the body.
bool IsHeaderDestination(std::string_view name);

}  // namespace quarnel
