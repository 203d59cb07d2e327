/*
 * Changes where a window is, how it is stacked, and whether it is visible or enabled. Moving,
 * raising, showing and hiding all end in SetWindowPos, which sends WM_WINDOWPOSCHANGING, applies
 * the result under the lock, tells the display driver and sends WM_WINDOWPOSCHANGED. Changes are
 * made on the window's own thread; a call from another thread is handed over and waits for the
 * answer. Handlers run without the lock and may destroy the window, so its existence is checked
 * again where that matters.
 */
#include "platform/display/Display.h"
#include "platform/window/Focus.h"
#include "platform/window/Geometry.h"
#include "platform/window/Invalidate.h"

#include <algorithm>

namespace {

bool Activates(int command) {
    return command != SW_HIDE && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
           command != SW_SHOWMINNOACTIVE;
}

// The front of the list is the top of the stack. The window is taken out before its new neighbour
// is looked up: moving A behind C in A, B, C gives B, C and then B, C, A. A neighbour that is not
// in the list, or is the window itself, puts it on top.
void RestackLocked(Window& w, HWND insertAfter) {
    std::vector<HWND>& siblings = SiblingsLocked(w);
    auto current = std::find(siblings.begin(), siblings.end(), w.handle);
    if (current == siblings.end()) {
        return;
    }
    siblings.erase(current);
    if (insertAfter == HWND_TOP) {
        siblings.insert(siblings.begin(), w.handle);
    } else if (insertAfter == HWND_BOTTOM) {
        siblings.push_back(w.handle);
    } else {
        auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
        siblings.insert(after == siblings.end() ? siblings.begin() : after + 1, w.handle);
    }
}

// What really changed, not what was asked for: a move to the same place leaves moved false. It
// decides which driver calls are made and which flags WM_WINDOWPOSCHANGED carries.
struct Change {
    bool moved = false;
    bool sized = false;
    bool shown = false;
    bool hidden = false;
    bool raised = false;
    RECT windowRect{};
};

// The caller holds the lock. The move comes before the size because the right and bottom edges are
// counted from the new left and top.
Change ApplyLocked(Window& w, const WINDOWPOS& pos) {
    Change change;
    RECT before = w.rect;
    bool wasVisible = (w.style & WS_VISIBLE) != 0;
    if (!(pos.flags & SWP_NOMOVE)) {
        OffsetRect(&w.rect, pos.x - w.rect.left, pos.y - w.rect.top);
    }
    if (!(pos.flags & SWP_NOSIZE)) {
        // A width of -5 becomes 0 and one of 20000 becomes 16384, so the rectangle is never
        // inverted.
        w.rect.right = w.rect.left + std::clamp(pos.cx, 0, 16384);
        w.rect.bottom = w.rect.top + std::clamp(pos.cy, 0, 16384);
    }
    if (pos.flags & SWP_SHOWWINDOW) {
        w.style |= WS_VISIBLE;
    } else if (pos.flags & SWP_HIDEWINDOW) {
        w.style &= ~WS_VISIBLE;
    }
    if (!(pos.flags & SWP_NOZORDER)) {
        std::vector<HWND>& siblings = SiblingsLocked(w);
        // Read before restacking, so that raised is set only when the window was not on top
        // already.
        bool wasTop = !siblings.empty() && siblings.front() == w.handle;
        RestackLocked(w, pos.hwndInsertAfter);
        change.raised = !wasTop && siblings.front() == w.handle;
    }
    change.moved = before.left != w.rect.left || before.top != w.rect.top;
    change.sized = before.right - before.left != w.rect.right - w.rect.left ||
                   before.bottom - before.top != w.rect.bottom - w.rect.top;
    bool visible = (w.style & WS_VISIBLE) != 0;
    change.shown = visible && !wasVisible;
    change.hidden = wasVisible && !visible;
    change.windowRect = WindowRectOnScreenLocked(w);
    // A window that has its own surface gets a new one, at least 1 by 1 and filled with the window
    // colour. The old drawing is lost with it, which is why a new size forces a redraw below even
    // under SWP_NOREDRAW.
    if (change.sized && w.surface != nullptr) {
        w.surface = std::make_shared<Surface>(std::max<LONG>(1, w.rect.right - w.rect.left),
                                              std::max<LONG>(1, w.rect.bottom - w.rect.top),
                                              PixelFromColor(GetSysColor(COLOR_WINDOW)));
    }
    bool redraw = !(pos.flags & SWP_NOREDRAW) || change.sized;
    if (redraw && (change.moved || change.sized || change.shown || change.hidden ||
                   (pos.flags & SWP_FRAMECHANGED))) {
        if (visible) {
            InvalidateWholeLocked(w);
        }
        if (w.IsChild() && (change.moved || change.sized || change.hidden)) {
            // The parent repaints the place the child had before the change; the new place is
            // covered by invalidating the child itself.
            InvalidateParentAreaLocked(w, before);
        }
    }
    return change;
}

void Notify(HWND window, bool child, const Change& change) {
    // Only top-level windows are reported to the display driver.
    if (child) {
        return;
    }
    DisplayDriver& driver = GetDisplayDriver();
    // The driver hears of a new rectangle before it is told to show the window.
    if (change.moved || change.sized) {
        driver.WindowMoved(window, change.windowRect);
    }
    if (change.shown) {
        driver.WindowShown(window);
    }
    if (change.hidden) {
        driver.WindowHidden(window);
    }
    if (change.raised) {
        driver.WindowRaised(window);
    }
}

// The window, when the caller is its thread. Otherwise the call is made again on the window's
// thread and null comes back, with that call's result (or FALSE for no window) in result.
std::shared_ptr<Window> OnOwnThread(HWND window, const std::function<BOOL()>& call, BOOL& result) {
    std::shared_ptr<Window> w = Find(window);
    result = FALSE;
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (w->thread != GetCurrentThreadId()) {
        // The lambda may hold call by reference because RunOnWindowThread returns only after the
        // call is over.
        result = static_cast<BOOL>(RunOnWindowThread(window, [&] { return LRESULT{call()}; }));
        return nullptr;
    }
    return w;
}

} // namespace

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    std::shared_ptr<Window> w = Find(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->thread != GetCurrentThreadId()) {
        return static_cast<BOOL>(RunOnWindowThread(
            window, [=] { return SetWindowPos(window, insertAfter, x, y, width, height, flags); }));
    }
    WINDOWPOS pos{window, insertAfter, x, y, width, height, flags};
    {
        std::lock_guard guard(System().lock);
        // Fills in the real position and size, so that the handler of WM_WINDOWPOSCHANGING sees
        // true values for what the caller left out.
        if (flags & SWP_NOMOVE) {
            pos.x = w->rect.left;
            pos.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            pos.cx = w->rect.right - w->rect.left;
            pos.cy = w->rect.bottom - w->rect.top;
        }
    }
    // The handler gets the structure itself and may alter it; ApplyLocked then works from the
    // altered values.
    SendMessageA(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    Change change;
    {
        std::lock_guard guard(System().lock);
        // The handler may have destroyed the window. The shared pointer still keeps the object, so
        // only a new lookup tells.
        if (FindLocked(window) == nullptr) {
            return FALSE;
        }
        change = ApplyLocked(*w, pos);
        pos.x = w->rect.left;
        pos.y = w->rect.top;
        pos.cx = w->rect.right - w->rect.left;
        pos.cy = w->rect.bottom - w->rect.top;
    }
    // Tells the handler what did not change: a call that asked for the position the window already
    // had arrives with SWP_NOMOVE set.
    pos.flags |= (change.moved ? 0 : SWP_NOMOVE) | (change.sized ? 0 : SWP_NOSIZE);
    Notify(window, w->IsChild(), change);
    SendMessageA(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, HWND_TOP, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND window) {
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND window, int command) {
    BOOL forwarded;
    std::shared_ptr<Window> w = OnOwnThread(
        window, [=] { return ShowWindow(window, command); }, forwarded);
    if (w == nullptr) {
        return forwarded;
    }
    bool show = command != SW_HIDE;
    bool wasVisible;
    {
        std::lock_guard guard(System().lock);
        wasVisible = (w->style & WS_VISIBLE) != 0;
    }
    if (show != wasVisible) {
        SendMessageA(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                     flags | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    // Also reached when the window was visible already, so showing it again still activates and
    // raises it. The handlers above may have destroyed it, hence IsWindow.
    if (!w->IsChild() && show && Activates(command) && IsWindow(window)) {
        SetActiveWindow(window);
        BringWindowToTop(window);
    }
    if (!show) {
        ActivateAnotherIfActive(window);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    std::lock_guard guard(System().lock);
    return VisibleLocked(window) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    BOOL forwarded;
    std::shared_ptr<Window> w = OnOwnThread(
        window, [=] { return EnableWindow(window, enable); }, forwarded);
    if (w == nullptr) {
        return forwarded;
    }
    bool wasDisabled;
    {
        std::lock_guard guard(System().lock);
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // Already in the wanted state: enabling an enabled window compares false with false and
        // returns without sending WM_ENABLE.
        if (wasDisabled == !enable) {
            return wasDisabled ? TRUE : FALSE;
        }
        w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
    }
    // Done after the disabled style is set and before the window hears of it through WM_ENABLE.
    if (!enable) {
        MoveFocusOutOf(window);
    }
    SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    std::shared_ptr<Window> w = Find(window);
    if (w == nullptr) {
        return FALSE;
    }
    std::lock_guard guard(System().lock);
    // Looks only at the window's own style; a disabled parent makes no difference here.
    return (w->style & WS_DISABLED) ? FALSE : TRUE;
}
