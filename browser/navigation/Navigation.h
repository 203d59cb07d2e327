#pragma once

// What a navigation ends in, and the page a window shows.

#include "platform/types/WinTypes.h"

#include <string>

enum class NavigationOutcome {
    // The page, or the error page of a page that could not be had, is shown and has come to
    // rest.
    Loaded,
    Failed,
    // A handler of BeforeNavigate2 set the cancel flag, for the URL or for one of its redirects:
    // the window shows what it showed before.
    Cancelled,
    // Another navigation of the window began before this one was done.
    Superseded,
};

const char* OutcomeName(NavigationOutcome outcome);

struct NavigationResult {
    NavigationOutcome outcome = NavigationOutcome::Superseded;
    // The window's location once the navigation is done.
    std::string location;
    // Failed: why the page could not be had.
    std::string error;
};

// The document model comes later; until then a page is what the server sent. A page that could
// not be had is the browser's own error page, with the status 0.
struct Page {
    std::string url;
    DWORD status = 0;
    std::string contentType;
    std::string body;
};
