#pragma once

// The browser's own window classes, each registered once per process for the program's module.

#include "platform/window/Window.h"

#include <string_view>

// background is a system colour index, or -1 for a class that paints all of itself. Whether
// the class is there.
[[nodiscard]] bool EnsureWindowClass(LPCSTR name, WNDPROC procedure, int background);

// A child window's id, passed where CreateWindowExA takes a menu.
inline HMENU ControlId(int id) {
    return reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id));
}

// The font of the browser's own parts: the toolbar, the address bar, the status line.
HFONT ChromeFont();
// The size of a line of text in that font.
SIZE ChromeTextExtent(std::string_view text);

// The procedure of a window made for an object of the class Owner, given as the creation
// parameter: the object is kept in the window's user data from WM_NCCREATE to WM_NCDESTROY,
// told its window with Attach (null at the end) and handles every message in between.
template <class Owner>
LRESULT ObjectProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* owner =
            static_cast<Owner*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
        owner->Attach(window);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (owner == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        owner->Attach(nullptr);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return owner->Handle(message, wParam, lParam);
}
