#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One answer of the demo site, ready to send, with the server's base URL already filled in.
struct SiteResponse {
    int status = 200;
    std::string contentType; // empty for a redirect, which has no body
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Request path to its answer. A path that is not a key is not part of the site.
using SiteMap = std::map<std::string, SiteResponse, std::less<>>;

// Reads the manifest "site.map" in dir and every file it names, and puts base (such as
// http://127.0.0.1:8080) in place of each "{base}" in header values and files. On failure returns
// nothing and says why in error.
[[nodiscard]] std::optional<SiteMap> LoadSite(const std::filesystem::path& dir,
                                              std::string_view base, std::string& error);
