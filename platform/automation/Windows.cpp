/*
 * Takes a snapshot of the top-level windows with their captions, states and threads, and finds a
 * window by its caption in such a snapshot.
 */
#include "platform/automation/Automation.h"

#include <vector>

namespace automation {

namespace {

std::string CaptionOf(HWND window) {
    std::vector<char> text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1);
    int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    return std::string(text.data(), static_cast<size_t>(length));
}

} // namespace

std::vector<WindowInfo> ListWindows() {
    std::vector<HWND> windows;
    // The handles are collected before any window is queried. Passing the address of a local is
    // fine because EnumWindows returns only after its last callback.
    EnumWindows(
        [](HWND window, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    std::vector<WindowInfo> infos;
    for (HWND window : windows) {
        DWORD thread = GetWindowThreadProcessId(window, nullptr);
        if (thread == 0) {
            continue; // gone meanwhile
        }
        infos.push_back(WindowInfo{window, CaptionOf(window), IsWindowEnabled(window) != FALSE,
                                   IsWindowVisible(window) != FALSE, thread});
    }
    return infos;
}

// The caption must match exactly. The first visible match wins; failing that, the first hidden
// one, and null when there is neither.
HWND FindWindowByCaption(std::string_view caption) {
    HWND hidden = nullptr;
    for (const WindowInfo& info : ListWindows()) {
        if (info.caption != caption) {
            continue;
        }
        if (info.visible) {
            return info.window;
        }
        if (hidden == nullptr) {
            hidden = info.window;
        }
    }
    return hidden;
}

} // namespace automation
