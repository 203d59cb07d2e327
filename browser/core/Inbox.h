#pragma once

// Work handed to a window's thread from other threads (the host's commands, the responses of
// downloads). Each piece posts one message to the window, so that it runs wherever the thread
// dispatches messages, a handler's modal loop included; it runs with no lock held.

#include "platform/window/Messages.h"

#include <deque>
#include <functional>
#include <mutex>

// The message that tells the window to run the oldest piece of work.
inline constexpr UINT WM_BROWSER_WORK = WM_APP + 1;

class Inbox {
public:
    explicit Inbox(HWND window) : m_window(window) {}
    Inbox(const Inbox&) = delete;
    Inbox& operator=(const Inbox&) = delete;

    // Any thread. False once the inbox is closed; the work is then dropped, unrun.
    bool Post(std::function<void()> work);
    // The window's thread, for each WM_BROWSER_WORK.
    void RunOne();
    // The window's thread, as the window goes: what still waits is dropped, unrun.
    void Close();

private:
    HWND m_window;
    std::mutex m_lock;
    std::deque<std::function<void()>> m_work;
    bool m_closed = false;
};
