// The pages of the connection dialog: one per kind of database the data
// layer reaches, each with the fields it asks for, and the reading and
// writing of those fields in a connection string. Keys a page does not show
// are kept, so the "all properties" page and a page can be used together.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "data/connection_string.h"

namespace quarnel {

struct ConnectionPageField {
    const char* label;
    const char* key;                    // the key written
    std::vector<const char*> synonyms;  // keys read as this field (key first)
    bool secret = false;                // shown masked
    bool file = false;                  // a browse button picks a file
};

struct ConnectionPage {
    const char* title;
    const char* provider;                    // the Provider value written
    std::vector<const char*> providerNames;  // Provider values that select this page
    std::vector<ConnectionPageField> fields;
};

std::span<const ConnectionPage> connectionPages();

// The page that shows a string best: by its provider, else a SQLite file, else
// ODBC by DSN/Driver; -1 when none does (the "all properties" page then).
int connectionPageFor(const ConnectionString& connection);

// The values of the page's fields in the string ("" for a missing key).
std::vector<std::string> connectionPageValues(const ConnectionPage& page,
                                              const ConnectionString& connection);

// Writes the page's provider and fields into the string: synonyms of a field
// give way to its key, empty fields are removed, other keys stay.
void applyConnectionPage(const ConnectionPage& page, const std::vector<std::string>& values,
                         ConnectionString& connection);

}  // namespace quarnel
