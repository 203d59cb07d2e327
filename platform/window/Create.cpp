/*
 * Builds windows and takes them down again. CreateWindowExA enters a hidden window into the shared
 * window table under the system lock, then sends the creation messages with the lock released, so
 * that a window procedure can call back into these functions. DestroyWindow takes the owned
 * windows first, hides the window and then walks its tree twice: WM_DESTROY goes from parent to
 * children, WM_NCDESTROY from children to parent, and a window leaves the table after the second.
 * Handlers may destroy the window while it is being created, so CreateWindowExA checks the handle
 * again before it shows or returns it.
 */
#include "platform/display/Display.h"
#include "platform/window/Geometry.h"
#include "platform/window/Paint.h"

#include <algorithm>

namespace {

constexpr LONG kMaxWindowSide = 16384;

// Brings a side into range: -5 becomes 0 and 20000 becomes 16384.
LONG Clamp(int value) {
    return std::clamp<LONG>(value, 0, kMaxWindowSide);
}

// CW_USEDEFAULT places top-level windows in a cascade and gives them 2/3 of the screen.
RECT PlaceLocked(int x, int y, int width, int height, bool child) {
    if (!child && x == CW_USEDEFAULT) {
        // The remainder restarts the cascade after eight windows: a counter of 0 gives 40, 7 gives
        // 222 and 8 gives 40 again. The y that came with a default x is ignored.
        int step = 26 * (System().defaultPlacements++ % 8);
        x = 40 + step;
        y = 40 + step;
    }
    if (!child && width == CW_USEDEFAULT) {
        SIZE screen = GetDisplayDriver().ScreenSize();
        width = screen.cx * 2 / 3;
        height = screen.cy * 2 / 3;
    }
    // A value still at CW_USEDEFAULT here belongs to a child, which gets the parent's corner and
    // no size instead of a place in the cascade.
    if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = height = 0;
    }
    return RECT{x, y, x + Clamp(width), y + Clamp(height)};
}

// The caller holds the system lock and has checked that a child's parent exists, as the lookup
// below is used at once.
HWND AddWindowLocked(std::shared_ptr<Window> w) {
    WindowSystem& sys = System();
    w->handle = reinterpret_cast<HWND>(sys.nextHandle);
    sys.nextHandle += 4;
    ++w->windowClass->windows;
    if (w->IsChild()) {
        FindLocked(w->parent)->children.push_back(w->handle);
    } else {
        // A new top-level window goes to the front of its list, while a new child goes to the end
        // of its parent's.
        sys.topLevels.insert(sys.topLevels.begin(), w->handle);
        // The rectangle may be empty after Clamp, so the surface is kept at least one pixel wide
        // and high.
        w->surface = std::make_shared<Surface>(std::max<LONG>(1, w->rect.right - w->rect.left),
                                               std::max<LONG>(1, w->rect.bottom - w->rect.top),
                                               PixelFromColor(GetSysColor(COLOR_WINDOW)));
    }
    w->update = ClientRectLocked(*w);
    w->erase = true;
    // Read out before the move below, which leaves w null.
    HWND handle = w->handle;
    sys.windows.emplace(reinterpret_cast<std::uintptr_t>(handle), std::move(w));
    return handle;
}

// The checks come before anything is registered, so a refused call leaves no window in the table
// and no step taken in the cascade.
HWND NewWindow(DWORD exStyle, LPCSTR className, DWORD style, int x, int y, int width, int height,
               HWND parent, HMENU menu, HINSTANCE instance) {
    DWORD thread = GetCurrentThreadId();
    std::lock_guard guard(System().lock);
    auto w = std::make_shared<Window>();
    w->windowClass = FindClassLocked(className, instance);
    if (w->windowClass == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    if (parent != nullptr && FindLocked(parent) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (child && parent == nullptr) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    w->thread = thread;
    w->procedure = w->windowClass->procedure;
    w->child = child;
    // Held back so that the window stays hidden through its creation messages; CreateWindowExA
    // shows it at the end if the caller's style asks for it.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->parent = child ? parent : nullptr;
    // Without WS_CHILD the parent argument names an owner, and the window has no parent.
    w->owner = child ? nullptr : TopLevelLocked(parent);
    w->instance = instance;
    // A child has no menu: the menu argument carries its control id.
    w->id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
    w->extra.assign(static_cast<std::size_t>(w->windowClass->windowExtra), 0);
    w->rect = PlaceLocked(x, y, width, height, child);
    return AddWindowLocked(std::move(w));
}

// The window (already out of its parent's sight) and its children get WM_DESTROY, parent
// first.
void SendDestroy(HWND window) {
    std::vector<HWND> children;
    {
        std::lock_guard guard(System().lock);
        std::shared_ptr<Window> w = FindLocked(window);
        if (w == nullptr) {
            return;
        }
        w->destroying = true;
        // Copied, because the handlers below may change the child list, and they run with the lock
        // released.
        children = w->children;
    }
    SendMessageA(window, WM_DESTROY, 0, 0);
    for (HWND child : children) {
        SendDestroy(child);
    }
}

// Then WM_NCDESTROY, children first, and each window leaves the table after its message.
void SendNcDestroy(HWND window) {
    // This reference keeps the Window alive while its messages run, even if it leaves the table in
    // the meantime.
    std::shared_ptr<Window> w = Find(window);
    if (w == nullptr) {
        return;
    }
    std::vector<HWND> children;
    {
        std::lock_guard guard(System().lock);
        children = w->children;
    }
    for (HWND child : children) {
        SendNcDestroy(child);
    }
    SendMessageA(window, WM_NCDESTROY, 0, 0);
    std::lock_guard guard(System().lock);
    // A handler may already have had the window removed, and it must not be removed twice.
    if (FindLocked(window) != nullptr) {
        RemoveWindowLocked(*w);
    }
}

// Windows already being destroyed are left out, as another call is at work on them. The result is
// a copy, since destroying a window changes topLevels.
std::vector<HWND> OwnedWindows(HWND owner) {
    std::lock_guard guard(System().lock);
    std::vector<HWND> owned;
    for (HWND top : System().topLevels) {
        std::shared_ptr<Window> w = FindLocked(top);
        if (w->owner == owner && !w->destroying) {
            owned.push_back(top);
        }
    }
    return owned;
}

} // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    MyQueue();
    HWND window = NewWindow(exStyle, className, style, x, y, width, height, parent, menu, instance);
    if (window == nullptr) {
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    if (!child) {
        GetDisplayDriver().WindowCreated(window);
    }
    std::shared_ptr<Window> w = Find(window);
    // Carries the placement that was worked out, not CW_USEDEFAULT, and the caller's full style,
    // WS_VISIBLE included, although the window itself does not have that bit yet.
    CREATESTRUCTA create{param,
                         instance,
                         menu,
                         parent,
                         static_cast<int>(w->rect.bottom - w->rect.top),
                         static_cast<int>(w->rect.right - w->rect.left),
                         static_cast<int>(w->rect.top),
                         static_cast<int>(w->rect.left),
                         static_cast<LONG>(style),
                         windowName,
                         className,
                         exStyle};
    // A window refused here has not had WM_CREATE, so it gets WM_NCDESTROY without WM_DESTROY. A
    // refusal of WM_CREATE, further down, takes the full way through DestroyWindow.
    if (!SendMessageA(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        SendNcDestroy(window);
        if (!child) {
            GetDisplayDriver().WindowDestroyed(window);
        }
        return nullptr;
    }
    if (SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    RECT client{};
    GetClientRect(window, &client);
    SendMessageA(window, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    POINT origin{};
    // WM_MOVE gives the client area's corner in the parent's client coordinates for a child and in
    // screen coordinates otherwise.
    MapWindowPoints(window, child ? parent : nullptr, &origin, 1);
    SendMessageA(window, WM_MOVE, 0,
                 MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    if (IsWindow(window) && (style & WS_VISIBLE)) {
        ShowWindow(window, SW_SHOW);
    }
    // Asked again, because showing the window can also run handlers that destroy it.
    return IsWindow(window) ? window : nullptr;
}

BOOL DestroyWindow(HWND window) {
    std::shared_ptr<Window> w = Find(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->thread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    {
        std::lock_guard guard(System().lock);
        // A handler that calls DestroyWindow again for the same window ends here with success, so
        // the messages are not sent a second time.
        if (w->destroying) {
            return TRUE;
        }
        w->destroying = true;
    }
    // Each owned window goes through the whole sequence, with windows of its own, while its owner
    // is still in the table.
    for (HWND owned : OwnedWindows(window)) {
        DestroyWindow(owned);
    }
    bool child = w->IsChild();
    ShowWindow(window, SW_HIDE);
    SendDestroy(window);
    SendNcDestroy(window);
    if (!child) {
        GetDisplayDriver().WindowDestroyed(window);
    }
    return TRUE;
}

BOOL IsWindow(HWND window) {
    return Find(window) != nullptr ? TRUE : FALSE;
}
