/*
 * Tells HTML from everything else by the type in a Content-Type value, and looks at the body only
 * when that type is empty. ParseContentType splits the value at its semicolons into the type and
 * the first charset that is not empty. IsHtml uses just the type from it, so a named type such as
 * text/plain is not overruled by a body that begins with a tag.
 */
#include "browser/navigation/ContentType.h"

#include "browser/document/Letters.h"
#include "platform/types/Text.h"

#include <array>

namespace {

// The tags by which a body without a type is taken for HTML; each but the comment must be
// followed by a blank or '>'.
constexpr std::array kHtmlStarts{
    std::string_view("<!doctype html"),
    std::string_view("<html"),
    std::string_view("<head"),
    std::string_view("<script"),
    std::string_view("<iframe"),
    std::string_view("<h1"),
    std::string_view("<div"),
    std::string_view("<font"),
    std::string_view("<table"),
    std::string_view("<a"),
    std::string_view("<style"),
    std::string_view("<title"),
    std::string_view("<b"),
    std::string_view("<body"),
    std::string_view("<br"),
    std::string_view("<p"),
};

bool LooksLikeHtml(std::string_view body) {
    if (body.starts_with("\xEF\xBB\xBF")) {
        body.remove_prefix(3);
    }
    // A body of blanks alone gives npos, which the minimum turns into the whole size; the empty
    // rest matches no tag.
    body.remove_prefix(std::min(body.find_first_not_of(" \t\n\f\r"), body.size()));
    if (body.starts_with("<!--")) {
        return true;
    }
    for (std::string_view start : kHtmlStarts) {
        // The size must be greater, not equal, so that the character after the tag can be read.
        // That character also keeps "<b" from taking "<body>", which a later entry matches.
        if (body.size() > start.size() && SameLetters(body.substr(0, start.size()), start) &&
            (body[start.size()] == ' ' || body[start.size()] == '>')) {
            return true;
        }
    }
    return false;
}

std::string_view Unquoted(std::string_view value) {
    // A lone quote is both front and back; the size check keeps it as it is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

} // namespace

MediaType ParseContentType(std::string_view value) {
    MediaType media;
    size_t semicolon = value.find(';');
    media.type = LowerCase(TrimBlanks(value.substr(0, semicolon)));
    while (semicolon != std::string_view::npos) {
        value.remove_prefix(semicolon + 1);
        semicolon = value.find(';');
        std::string_view parameter = TrimBlanks(value.substr(0, semicolon));
        size_t equals = parameter.find('=');
        // The first usable charset wins: charset=""; charset=a; charset=b gives a.
        if (equals != std::string_view::npos &&
            SameLetters(TrimBlanks(parameter.substr(0, equals)), "charset") && !media.charset) {
            std::string_view charset = Unquoted(TrimBlanks(parameter.substr(equals + 1)));
            if (!charset.empty()) {
                media.charset = std::string(charset);
            }
        }
    }
    return media;
}

bool IsHtml(const std::optional<std::string>& contentType, std::string_view body) {
    std::string type = contentType ? ParseContentType(*contentType).type : std::string();
    if (type.empty()) {
        return LooksLikeHtml(body);
    }
    return type == "text/html" || type == "application/xhtml+xml";
}
