#pragma once

// What the tree view and the list view handle alike: their font, their focus, their scroll
// bars' dragging. State has the members font, focused and scroll.

#include "platform/controls/ControlWindow.h"
#include "platform/controls/ScrollBar.h"

#include <optional>

template <class State>
std::optional<LRESULT> HandleScrollingControl(HWND window, State& state, UINT message,
                                              WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        return state.font.Set(window, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font.font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state.focused = message == WM_SETFOCUS;
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEMOVE:
        if (state.scroll.Move(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_LBUTTONUP:
        state.scroll.Release();
        return 0;
    case WM_CAPTURECHANGED:
        state.scroll.drag.active = false;
        return 0;
    default:
        return std::nullopt;
    }
}
