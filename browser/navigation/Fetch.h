#pragma once

// One request of a navigation: a GET of the URL through the platform's HTTP client, without
// following a redirect (the navigation follows them, each hop announced by its own event).
// Synchronous; a window runs it on a worker thread.

#include "platform/types/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>

struct FetchResult {
    // ERROR_SUCCESS when a response came; otherwise the client's error, with its text.
    DWORD error = ERROR_SUCCESS;
    std::string errorText;
    DWORD status = 0;
    // The status line and header lines, each ended by CR LF.
    std::string headers;
    std::string body;
};

FetchResult FetchPage(const std::string& url);

// The value of the first header of that name, matched without regard to case, with the blanks
// around it removed; none when there is no such header.
std::optional<std::string> HeaderValue(std::string_view headers, std::string_view name);
