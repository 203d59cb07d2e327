#pragma once

// What a navigation ends in, and the page a window shows.

#include "platform/types/WinTypes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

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

// A page as the server sent it. A page that could not be had is the browser's own error page,
// with the status 0.
struct Page {
    std::string url;
    DWORD status = 0;
    std::string contentType;
    std::string body;
};

// An anchor of the window's document, as a reader sees it.
struct LinkSummary {
    // Its text, blanks run together.
    std::string text;
    // Its target as an absolute URL; none for an anchor without one (a named anchor).
    std::optional<std::string> href;
    // The background colour its text is shown with, as the colour value was given.
    std::optional<std::string> colour;
};

// A frame of the window, its frames' frames included.
struct FrameSummary {
    std::string name;
    // The URL of its page; "" when it shows none.
    std::string location;
};

// A link of the window's document, as a person picks it: the anchor at a position (0 the first,
// named anchors counted), or the first link whose text is that.
using LinkChoice = std::variant<std::size_t, std::string>;
