/*
 * Reports window rectangles and system metrics and converts points between client and screen
 * coordinates. The rectangle queries share one locked reader, and both point conversions go
 * through MapWindowPoints with null standing for the screen. The frame metrics come from shared
 * constants, not from a particular window.
 */
#include "platform/display/Display.h"
#include "platform/window/Geometry.h"

namespace {

// The read function runs with the system lock held, so it must not take the lock itself.
BOOL ReadRect(HWND window, RECT* rect, RECT (*read)(const Window&)) {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(window);
    if (w == nullptr || rect == nullptr) {
        SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = read(*w);
    return TRUE;
}

} // namespace

BOOL GetWindowRect(HWND window, RECT* rect) {
    return ReadRect(window, rect, WindowRectOnScreenLocked);
}

BOOL GetClientRect(HWND window, RECT* rect) {
    return ReadRect(window, rect, ClientRectLocked);
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    std::lock_guard guard(System().lock);
    POINT offset{};
    // The source origin is added and the target's subtracted; a null window is the screen and adds
    // nothing. From an origin of 100,50 to one of 30,20 the offset is 70,30, so the point 5,5
    // becomes 75,35. Both windows are looked up before a point is touched, so a failure leaves the
    // points as they were.
    for (auto [window, sign] : {std::pair{from, 1}, std::pair{to, -1}}) {
        if (window == nullptr) {
            continue;
        }
        std::shared_ptr<Window> w = FindLocked(window);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        POINT origin = ClientOriginOnScreenLocked(*w);
        offset.x += sign * origin.x;
        offset.y += sign * origin.y;
    }
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += offset.x;
        points[i].y += offset.y;
    }
    // Packs x in the low word and y in the high one: 70,30 gives 0x001E0046. Equal origins give 0,
    // the same as a failure.
    return static_cast<int>(MAKELPARAM(static_cast<WORD>(offset.x), static_cast<WORD>(offset.y)));
}

BOOL ClientToScreen(HWND window, POINT* point) {
    // The window is checked here because a 0 from MapWindowPoints does not tell a failure.
    if (point == nullptr || !IsWindow(window)) {
        return FALSE;
    }
    MapWindowPoints(window, nullptr, point, 1);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (point == nullptr || !IsWindow(window)) {
        return FALSE;
    }
    MapWindowPoints(nullptr, window, point, 1);
    return TRUE;
}

// Turns a wanted client rectangle into the window rectangle around it; the menu argument is
// ignored. Insets of 4, 22, 4 and 4 turn 0,0,100,100 into -4,-22,104,104.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
    if (rect == nullptr) {
        return FALSE;
    }
    Insets insets = NonClientInsets(style, exStyle);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return GetDisplayDriver().ScreenSize().cx;
    case SM_CYSCREEN:
        return GetDisplayDriver().ScreenSize().cy;
    case SM_CMONITORS:
        return GetDisplayDriver().Monitors();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYCAPTION:
        return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kThickFrame;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return kClientEdge;
    case SM_CXSIZE:
        return kCloseBoxWidth;
    case SM_CYSIZE:
        return kCloseBoxHeight;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    default:
        return 0;
    }
}
