#include "platform/inet/Inet.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The parts of a URL or of a reference to one. A part that is absent differs from an empty one:
// "?" gives an empty query, which replaces the base's.
struct UrlParts {
    std::optional<std::string_view> scheme;
    std::optional<std::string_view> authority;
    std::string_view path;
    std::optional<std::string_view> query;
};

bool IsAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsSchemeCharacter(char c) {
    return IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// A scheme is a letter and scheme characters before the first ':'; a ':' after anything else
// belongs to a path ("a b:c" is a path).
std::optional<std::string_view> TakeScheme(std::string_view& text) {
    const std::size_t colon = text.find_first_of(":/?#");
    if (colon == std::string_view::npos || colon == 0 || text[colon] != ':' || !IsAlpha(text[0]) ||
        !std::all_of(text.begin(), text.begin() + static_cast<long>(colon), IsSchemeCharacter)) {
        return std::nullopt;
    }
    std::string_view scheme = text.substr(0, colon);
    text.remove_prefix(colon + 1);
    return scheme;
}

// The fragment is not kept: it never goes into a request.
UrlParts Split(std::string_view text) {
    text = text.substr(0, text.find('#'));
    UrlParts parts;
    parts.scheme = TakeScheme(text);
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const std::size_t end = std::min(text.find_first_of("/?"), text.size());
        parts.authority = text.substr(0, end);
        text.remove_prefix(end);
    }
    const std::size_t question = text.find('?');
    parts.path = text.substr(0, question);
    if (question != std::string_view::npos) {
        parts.query = text.substr(question + 1);
    }
    return parts;
}

// Drops the last segment written, with the '/' before it.
void DropLastSegment(std::string& output) {
    const std::size_t slash = output.rfind('/');
    output.erase(slash == std::string::npos ? 0 : slash);
}

// Removes "." and ".." segments, the way a path is resolved: ".." goes up one segment and never
// above the root.
std::string RemoveDotSegments(std::string_view input) {
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./") || input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            DropLastSegment(output);
        } else if (input == "/..") {
            input = "/";
            DropLastSegment(output);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            const std::size_t end = std::min(input.find('/', 1), input.size());
            output.append(input.substr(0, end));
            input.remove_prefix(end);
        }
    }
    return output;
}

// A relative path goes beside the last segment of the base's path; against a server without a
// path, it goes below the root.
std::string MergePaths(const UrlParts& base, std::string_view path) {
    if (base.authority && base.path.empty()) {
        return "/" + std::string(path);
    }
    const std::size_t slash = base.path.rfind('/');
    if (slash == std::string_view::npos) {
        return std::string(path);
    }
    return std::string(base.path.substr(0, slash + 1)) + std::string(path);
}

struct Target {
    std::string_view scheme;
    std::optional<std::string_view> authority;
    std::string path;
    std::optional<std::string_view> query;
};

Target Resolve(const UrlParts& base, const UrlParts& reference) {
    if (reference.scheme) {
        return {*reference.scheme, reference.authority, RemoveDotSegments(reference.path),
                reference.query};
    }
    if (reference.authority) {
        return {*base.scheme, reference.authority, RemoveDotSegments(reference.path),
                reference.query};
    }
    if (reference.path.empty()) {
        return {*base.scheme, base.authority, std::string(base.path),
                reference.query ? reference.query : base.query};
    }
    std::string path = reference.path.starts_with('/') ? std::string(reference.path)
                                                       : MergePaths(base, reference.path);
    return {*base.scheme, base.authority, RemoveDotSegments(path), reference.query};
}

// Bytes that may not stand in a URL as they are become %XX escapes: controls, blanks, and every
// byte of a character beyond ASCII.
void AppendEscaped(std::string& out, std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

std::string Compose(const Target& target) {
    std::string url;
    AppendEscaped(url, target.scheme);
    url += ':';
    if (target.authority) {
        url += "//";
        AppendEscaped(url, *target.authority);
    }
    AppendEscaped(url, target.path);
    if (target.query) {
        url += '?';
        AppendEscaped(url, *target.query);
    }
    return url;
}

} // namespace

BOOL InternetCombineUrlA(LPCSTR baseUrl, LPCSTR relativeUrl, LPSTR buffer, DWORD* bufferLength,
                         DWORD flags) {
    if (baseUrl == nullptr || relativeUrl == nullptr || bufferLength == nullptr || flags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const UrlParts base = Split(baseUrl);
    if (!base.scheme) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return FALSE;
    }
    std::string combined;
    try {
        combined = Compose(Resolve(base, Split(relativeUrl)));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (buffer == nullptr || combined.size() >= *bufferLength) {
        *bufferLength = static_cast<DWORD>(combined.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, combined.c_str(), combined.size() + 1);
    *bufferLength = static_cast<DWORD>(combined.size());
    return TRUE;
}
