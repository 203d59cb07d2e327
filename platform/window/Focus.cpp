/*
 * Moves activation, focus and mouse capture between windows. The active window and the focus
 * belong to each thread's queue, while the foreground window and the capture are single values for
 * the whole system. Activation and focus change in steps: check under the lock, release it to send
 * messages, then lock and check again, because a handler may have destroyed the window or moved
 * the focus. SetFocus activates the top-level window first and only then moves the focus.
 */
#include "platform/window/Focus.h"

#include "platform/window/Invalidate.h"

namespace {

bool TakesInputLocked(const Window& w) {
    return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED) && !w.destroying;
}

// The caption shows whether a window is the foreground window; only the look changes for a
// window of another thread, so no message crosses threads here.
void SetForegroundLocked(HWND window) {
    WindowSystem& sys = System();
    HWND previous = sys.foreground;
    sys.foreground = window;
    for (HWND changed : {previous, window}) {
        if (std::shared_ptr<Window> w = FindLocked(changed)) {
            InvalidateFrameLocked(*w);
        }
    }
}

} // namespace

// A child stands for its top-level window, and a window of another thread is refused. Null comes
// back both on refusal and when nothing was active before.
HWND SetActiveWindow(HWND window) {
    ThreadQueue& q = MyQueue();
    HWND previous;
    {
        std::lock_guard guard(System().lock);
        if (window != nullptr) {
            window = TopLevelLocked(window);
            std::shared_ptr<Window> w = FindLocked(window);
            if (w == nullptr || w->thread != q.thread) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
        }
        previous = q.active;
        if (previous == window) {
            return previous;
        }
    }
    if (previous != nullptr) {
        SendMessageA(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
    }
    {
        std::lock_guard guard(System().lock);
        // The handlers that just ran may have destroyed the window, in which case nothing becomes
        // active.
        q.active = FindLocked(window) != nullptr ? window : nullptr;
        // A thread that ends up with no active window clears the foreground only if its own window
        // held it; another thread's foreground window stays.
        if (q.active != nullptr || System().foreground == previous) {
            SetForegroundLocked(q.active);
        }
    }
    if (window != nullptr && IsWindow(window)) {
        SendMessageA(window, WM_NCACTIVATE, TRUE, 0);
        // The focus is not set here; a dialog, for one, restores its own on this message.
        SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    } else {
        SetFocus(nullptr);
    }
    return previous;
}

HWND GetActiveWindow() {
    ThreadQueue& q = MyQueue();
    std::lock_guard guard(System().lock);
    return q.active;
}

BOOL SetForegroundWindow(HWND window) {
    std::shared_ptr<Window> w = Find(window);
    if (w == nullptr) {
        return FALSE;
    }
    // SetActiveWindow accepts only windows of the calling thread, so the work moves to the
    // window's thread. The answer there is TRUE whatever SetActiveWindow returned.
    return static_cast<BOOL>(RunOnWindowThread(window, [window] {
        SetActiveWindow(window);
        BringWindowToTop(window);
        return LRESULT{TRUE};
    }));
}

HWND GetForegroundWindow() {
    std::lock_guard guard(System().lock);
    return System().foreground;
}

HWND SetFocus(HWND window) {
    ThreadQueue& q = MyQueue();
    HWND top = nullptr;
    {
        std::lock_guard guard(System().lock);
        if (window != nullptr) {
            std::shared_ptr<Window> w = FindLocked(window);
            // Only the window's own disabled bit is tested here, not those of its parents.
            if (w == nullptr || w->thread != q.thread || (w->style & WS_DISABLED)) {
                SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED);
                return nullptr;
            }
            top = TopLevelLocked(window);
        }
        if (q.focus == window) {
            return window;
        }
    }
    // Handlers of the activation may set the focus themselves, which is why q.focus is read afresh
    // below.
    if (top != nullptr && GetActiveWindow() != top) {
        SetActiveWindow(top);
    }
    HWND previous;
    {
        std::lock_guard guard(System().lock);
        previous = q.focus;
        if (previous == window || (window != nullptr && FindLocked(window) == nullptr)) {
            return previous;
        }
    }
    if (previous != nullptr) {
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
    {
        std::lock_guard guard(System().lock);
        // Checked again, since the WM_KILLFOCUS handler may have destroyed the window.
        q.focus = FindLocked(window) != nullptr ? window : nullptr;
    }
    if (window != nullptr && IsWindow(window)) {
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND GetFocus() {
    ThreadQueue& q = MyQueue();
    std::lock_guard guard(System().lock);
    return q.focus;
}

// The previous holder loses the capture in any case, but is told only if it belongs to this
// thread, so no message crosses threads.
HWND SetCapture(HWND window) {
    HWND previous;
    {
        std::lock_guard guard(System().lock);
        std::shared_ptr<Window> w = FindLocked(window);
        if (w == nullptr || w->thread != GetCurrentThreadId()) {
            return nullptr;
        }
        previous = System().capture;
        System().capture = window;
    }
    if (previous != nullptr && previous != window && IsOwnThread(previous)) {
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous;
    {
        std::lock_guard guard(System().lock);
        previous = System().capture;
        std::shared_ptr<Window> w = FindLocked(previous);
        // A capture held by another thread is left alone, and the call still reports TRUE.
        if (w == nullptr || w->thread != GetCurrentThreadId()) {
            return TRUE;
        }
        // Cleared before the message goes out, so a handler that asks finds no capture and a
        // nested release does nothing.
        System().capture = nullptr;
    }
    SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(System().capture);
    return w != nullptr && w->thread == GetCurrentThreadId() ? w->handle : nullptr;
}

void ActivateAnotherIfActive(HWND window) {
    ThreadQueue& q = MyQueue();
    HWND next = nullptr;
    {
        std::lock_guard guard(System().lock);
        if (q.active != window) {
            return;
        }
        std::shared_ptr<Window> w = FindLocked(window);
        std::shared_ptr<Window> owner = w != nullptr ? FindLocked(w->owner) : nullptr;
        // An owner chosen here keeps the loop below from choosing, because that loop takes a
        // window only while next is null.
        if (owner != nullptr && owner->thread == q.thread && TakesInputLocked(*owner)) {
            next = owner->handle;
        }
        for (HWND top : System().topLevels) {
            std::shared_ptr<Window> candidate = FindLocked(top);
            if (next == nullptr && top != window && candidate->thread == q.thread &&
                TakesInputLocked(*candidate)) {
                next = top;
            }
        }
    }
    // Outside the lock, since activation sends messages. With no candidate, next is null and the
    // thread's activation and focus are cleared.
    SetActiveWindow(next);
}

void MoveFocusOutOf(HWND window) {
    ThreadQueue& q = MyQueue();
    bool focus;
    bool capture;
    {
        // Both questions are settled together before either call below sends messages that could
        // change the answers.
        std::lock_guard guard(System().lock);
        focus = q.focus != nullptr && InSubtreeLocked(window, q.focus);
        capture = System().capture != nullptr && InSubtreeLocked(window, System().capture);
    }
    if (focus) {
        SetFocus(nullptr);
    }
    if (capture) {
        ReleaseCapture();
    }
}
