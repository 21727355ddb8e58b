// Reading the update information page: an HTML page whose values stand in
// META lines, <META NAME="tag" CONTENT="value">, one tag name per value.
#pragma once

#include <string>
#include <string_view>

namespace quarnel {

// The tag names the page uses for each value.
struct WebUpdateTagNames {
    std::string product = "dxProduct";
    std::string version = "dxVersion";
    std::string author = "dxAuthor";
    std::string email = "dxEmail";
    std::string clientSideName = "dxClientSideName";
    std::string download = "dxDownload";
    std::string redirection = "dxRedirection";
    std::string runParameters = "dxRunParameters";
    std::string comment = "dxComment";
};

// The page's values; a value the page does not carry stays empty.
struct WebUpdateInfo {
    std::string product;
    std::string version;
    std::string author;
    std::string email;
    std::string clientSideName;
    std::string download;
    std::string redirection;
    std::string runParameters;
    std::string comment;
};

// Reads every META tag of the page whose NAME is one of the tag names (case
// does not matter) and keeps its CONTENT, with the common HTML entities
// decoded. The first tag of a name wins. Never throws on malformed input.
WebUpdateInfo readUpdatePage(std::string_view page, const WebUpdateTagNames& names = {});

}  // namespace quarnel
