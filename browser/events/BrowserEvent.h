#pragma once

// What an observer of a browser window learns of each event the window raises, once every
// advised sink has returned from it.

#include "platform/com/Dispatch.h"

#include <functional>
#include <optional>
#include <string>

struct BrowserEvent {
    DISPID dispid = 0;
    const char* name = "";
    // BeforeNavigate2, NavigateComplete2, DocumentComplete.
    std::string url;
    // The name of the frame that navigates; none for the window itself.
    std::optional<std::string> frame;
    // BeforeNavigate2: the cancel flag as the handlers left it.
    bool cancelled = false;
    // ProgressChange.
    LONG progress = 0;
    LONG progressMax = 0;
    // CommandStateChange.
    LONG command = 0;
    bool enable = false;
    // StatusTextChange, TitleChange.
    std::string text;
};

// Runs on the window's thread; the observers of several windows run on several threads.
using EventObserver = std::function<void(const BrowserEvent&)>;
