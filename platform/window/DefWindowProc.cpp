/*
 * Supplies the answer to messages that a window's own procedure passes on. DefWindowProcA picks
 * the handler, and some handlers send the window further messages: a position change becomes
 * WM_MOVE and WM_SIZE, and a click on the close box becomes WM_SYSCOMMAND, then WM_CLOSE, then
 * DestroyWindow. As each of these goes through the window's procedure again, a program can step in
 * at any stage.
 */
#include "platform/window/Invalidate.h"
#include "platform/window/NonClient.h"
#include "platform/window/Paint.h"

namespace {

LRESULT OnNcCreate(HWND window, LPARAM lParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    if (create != nullptr && create->lpszName != nullptr) {
        DefaultSetText(window, create->lpszName);
    }
    // CreateWindowExA gives the window up when this answer is zero.
    return TRUE;
}

LRESULT OnEraseBackground(HWND window, WPARAM wParam) {
    std::shared_ptr<Window> w = Find(window);
    HBRUSH brush = w != nullptr ? w->windowClass->background : nullptr;
    // Without a class brush nothing is drawn, and 0 reports that the background is still to be
    // erased.
    if (brush == nullptr) {
        return 0;
    }
    RECT client{};
    GetClientRect(window, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
    return 1;
}

LRESULT OnPaint(HWND window) {
    PAINTSTRUCT paint;
    // The pair draws nothing, but it marks the update region as painted; otherwise WM_PAINT would
    // keep coming.
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
}

LRESULT OnNcActivate(HWND window) {
    std::lock_guard guard(System().lock);
    if (std::shared_ptr<Window> w = FindLocked(window)) {
        InvalidateFrameLocked(*w);
    }
    return TRUE;
}

LRESULT OnActivate(HWND window, WPARAM wParam) {
    // Focus that is already on a control inside the window stays there.
    if (LOWORD(wParam) != WA_INACTIVE && !IsChild(window, GetFocus())) {
        SetFocus(window);
    }
    return 0;
}

LRESULT OnWindowPosChanged(HWND window, LPARAM lParam) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    // The flags say what did not change, so a missing SWP_NOMOVE means a move. A procedure that
    // does not pass this message on gets no WM_MOVE or WM_SIZE from here.
    if (!(pos->flags & SWP_NOMOVE)) {
        POINT origin{};
        MapWindowPoints(window,
                        GetWindowLongA(window, GWL_STYLE) & WS_CHILD ? GetParent(window) : nullptr,
                        &origin, 1);
        SendMessageA(window, WM_MOVE, 0,
                     MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    }
    if (!(pos->flags & SWP_NOSIZE)) {
        RECT client{};
        GetClientRect(window, &client);
        SendMessageA(window, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    }
    return 0;
}

// The close box closes only when the button goes down and comes up on it.
LRESULT OnNcLeftButton(HWND window, bool down, WPARAM hit) {
    ThreadQueue& q = MyQueue();
    bool close = false;
    {
        std::lock_guard guard(System().lock);
        // Read before the next line overwrites it. Down on the box arms the window; up on the box
        // then finds armed set and closes; up anywhere else finds it set too, but just disarms.
        bool armed = q.closeArmed == window;
        q.closeArmed = down && hit == static_cast<WPARAM>(HTCLOSE) ? window : nullptr;
        close = !down && armed && hit == static_cast<WPARAM>(HTCLOSE);
        if (armed || q.closeArmed == window) {
            InvalidateFrameLocked(*FindLocked(window));
        }
    }
    // Sent with the lock released, since the message can lead as far as DestroyWindow, which takes
    // the same lock.
    if (close) {
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return 0;
}

LRESULT OnSysCommand(HWND window, WPARAM wParam) {
    // The low four bits of a system command are not part of it: 0xF063 still counts as SC_CLOSE,
    // 0xF060.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        SendMessageA(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

} // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return OnNcCreate(window, lParam);
    case WM_NCHITTEST:
        return HitTest(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
        PaintNonClient(window);
        return 0;
    case WM_NCACTIVATE:
        return OnNcActivate(window);
    case WM_ACTIVATE:
        return OnActivate(window, wParam);
    case WM_ERASEBKGND:
        return OnEraseBackground(window, wParam);
    case WM_PAINT:
        return OnPaint(window);
    case WM_SETTEXT:
        return DefaultSetText(window, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
        return DefaultGetText(window, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return DefaultGetTextLength(window);
    case WM_WINDOWPOSCHANGED:
        return OnWindowPosChanged(window, lParam);
    case WM_NCLBUTTONDOWN:
        return OnNcLeftButton(window, true, wParam);
    case WM_NCLBUTTONUP:
        return OnNcLeftButton(window, false, wParam);
    case WM_SYSCOMMAND:
        return OnSysCommand(window, wParam);
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    default:
        return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
}
