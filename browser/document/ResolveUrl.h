#pragma once

// A reference resolved against a base URL as a browser resolves links and redirects: with the
// platform's InternetCombineUrlA, keeping the fragment that the reference names, since it is
// part of the location (a request never sends it, so the platform drops it).

#include <optional>
#include <string>

// None when the base is not an absolute URL.
std::optional<std::string> ResolveUrl(const std::string& base, const std::string& reference);
