#pragma once

// For a test's person on another thread: the window with the caption, once it is shown. The
// test's guard ends the run if it never comes.

#include "platform/automation/Automation.h"

#include <chrono>
#include <thread>

inline HWND WaitForWindow(const char* caption) {
    for (;;) {
        HWND window = automation::FindWindowByCaption(caption);
        if (window != nullptr && IsWindowVisible(window)) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
