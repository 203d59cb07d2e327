#pragma once

// What a response is: its media type and charset as the server names them, and whether the
// browser reads it as HTML.

#include <optional>
#include <string>
#include <string_view>

struct MediaType {
    // In lower case, without parameters: "text/html".
    std::string type;
    std::optional<std::string> charset;
};

MediaType ParseContentType(std::string_view value);

// HTML is what the server calls text/html or application/xhtml+xml; where it names no type, a
// body that begins (after blanks) with one of HTML's usual tags.
bool IsHtml(const std::optional<std::string>& contentType, std::string_view body);
