/*
 * Resolves a URL reference against a base by cutting both into the same five parts, choosing each
 * part from one or the other, and joining the result again. The parts are views into the caller's
 * text, and new strings are made only where a path is merged or rebuilt. An absent part is kept
 * apart from an empty one throughout, because "?" alone still replaces the base's query. Escaping
 * comes last, over the whole joined URL.
 */
#include "browser/navigation/Url.h"

#include <cctype>

namespace {

// Views into the text given to Split, which must outlive them. The path has no absent state: it is
// merely empty.
struct Parts {
    std::optional<std::string_view> scheme;
    std::optional<std::string_view> authority;
    std::string_view path;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;
};

bool IsSchemeChar(char c, bool first) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalpha(u) || (!first && (std::isdigit(u) || c == '+' || c == '-' || c == '.'));
}

// Takes the scheme and its colon off the front, or leaves the text untouched. Any character that
// no scheme can hold ends the search, so the colon in "a/b:c" belongs to the path.
std::optional<std::string_view> TakeScheme(std::string_view& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ':' && i > 0) {
            std::string_view scheme = text.substr(0, i);
            text.remove_prefix(i + 1);
            return scheme;
        }
        if (!IsSchemeChar(text[i], i == 0)) {
            break;
        }
    }
    return std::nullopt;
}

// The text up to the first of the stop characters, taken off the front.
std::string_view TakeUntil(std::string_view& text, std::string_view stops) {
    // When no stop is found, end is npos and substr takes all that is left.
    size_t end = text.find_first_of(stops);
    std::string_view taken = text.substr(0, end);
    text.remove_prefix(taken.size());
    return taken;
}

Parts Split(std::string_view text) {
    Parts parts;
    parts.scheme = TakeScheme(text);
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        parts.authority = TakeUntil(text, "/?#");
    }
    parts.path = TakeUntil(text, "?#");
    if (text.starts_with('?')) {
        text.remove_prefix(1);
        parts.query = TakeUntil(text, "#");
    }
    if (text.starts_with('#')) {
        parts.fragment = text.substr(1);
    }
    return parts;
}

// Removes "." and ".." segments, a ".." at the root staying at the root.
std::string RemoveDotSegments(std::string_view input) {
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            // Removes only "/.", leaving the second slash to begin the next segment.
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            // A final "/.." becomes "/", so "/a/b/.." ends as "/a/" and not "/a".
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search skips a leading slash, which would otherwise give an empty segment and a
            // loop without end.
            size_t next = input.find('/', input.starts_with('/') ? 1 : 0);
            std::string_view segment = input.substr(0, next);
            output.append(segment);
            input.remove_prefix(segment.size());
        }
    }
    return output;
}

// Puts a relative path in place of what follows the base's last slash: "/x/y" with "z" gives
// "/x/z". After an authority with no path, a slash must be added to keep host and path apart.
std::string Merge(const Parts& base, std::string_view path) {
    if (base.authority && base.path.empty()) {
        return "/" + std::string(path);
    }
    size_t slash = base.path.rfind('/');
    if (slash == std::string_view::npos) {
        return std::string(path);
    }
    return std::string(base.path.substr(0, slash + 1)) + std::string(path);
}

// "%" passes unchanged, so escapes already present are not escaped twice. A blank becomes "%20".
std::string Escaped(const std::string& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : url) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::optional<std::string> ResolveUrl(std::string_view base, std::string_view reference) {
    Parts b = Split(base);
    if (!b.scheme) {
        return std::nullopt;
    }
    Parts r = Split(reference);
    std::string_view scheme = r.scheme ? *r.scheme : *b.scheme;
    std::optional<std::string_view> authority;
    std::string path;
    std::optional<std::string_view> query = r.query;
    if (r.scheme || r.authority) {
        authority = r.authority;
        path = RemoveDotSegments(r.path);
    } else {
        authority = b.authority;
        if (r.path.empty()) {
            path = std::string(b.path);
            if (!r.query) {
                query = b.query;
            }
        } else if (r.path.starts_with('/')) {
            path = RemoveDotSegments(r.path);
        } else {
            path = RemoveDotSegments(Merge(b, r.path));
        }
    }
    std::string url(scheme);
    url += ':';
    if (authority) {
        url += "//";
        url += *authority;
    }
    url += path;
    if (query) {
        url += '?';
        url += *query;
    }
    if (r.fragment) {
        url += '#';
        url += *r.fragment;
    }
    return Escaped(url);
}
