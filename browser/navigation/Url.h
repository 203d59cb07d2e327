#pragma once

// Resolution of a URL reference (a redirect's Location) against the absolute URL it came with,
// as browsers resolve them: scheme-relative, absolute-path, relative-path, query-only and
// fragment-only references, with "." and ".." segments removed.

#include <optional>
#include <string>
#include <string_view>

// None when the base has no scheme. Bytes that may not stand in a URL (controls, blanks, bytes
// beyond ASCII) are written as %XX escapes.
std::optional<std::string> ResolveUrl(std::string_view base, std::string_view reference);
