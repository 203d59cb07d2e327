#pragma once

// What every control's window procedure shares: its state object kept in the window's extra
// bytes (made at WM_NCCREATE, deleted at WM_NCDESTROY), the font the parent gave it, and the
// notifications to the parent, after which the control may no longer exist.

#include "platform/controls/CommCtrl.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/Font.h"
#include "platform/window/Paint.h"

// The extra bytes of every control class: one pointer to its state.
inline constexpr int kControlExtraBytes = sizeof(LONG_PTR);

// The font of a control: the one given with WM_SETFONT, the system font until then.
struct ControlFont {
    HFONT font = nullptr;

    HFONT Get() const;
    // Handles WM_SETFONT: lParam asks for a repaint.
    LRESULT Set(HWND window, WPARAM wParam, LPARAM lParam);
};

// The window procedure of a control whose state is State and whose messages Handle takes. A
// message that arrives without a state (none before WM_NCCREATE or when it fails) gets the
// default processing.
template <class State, LRESULT (*Handle)(HWND, State&, UINT, WPARAM, LPARAM)>
LRESULT ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<State*>(GetWindowLongPtrA(window, 0));
    if (message == WM_NCCREATE && state == nullptr) {
        state = new State;
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state));
        // A class made from this one with too few extra bytes cannot keep a state.
        if (GetWindowLongPtrA(window, 0) != reinterpret_cast<LONG_PTR>(state)) {
            delete state;
            return FALSE;
        }
    }
    if (state == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        LRESULT result = Handle(window, *state, message, wParam, lParam);
        SetWindowLongPtrA(window, 0, 0);
        delete state;
        return result;
    }
    return Handle(window, *state, message, wParam, lParam);
}

// WM_COMMAND with the notification code to the parent. False when the control is gone after
// it: its state must not be touched then.
[[nodiscard]] bool NotifyCommand(HWND control, WORD code);
// WM_NOTIFY to the parent, with the header filled in; the parent's answer goes to result.
[[nodiscard]] bool NotifyParent(HWND control, UINT code, NMHDR& header, LRESULT* result = nullptr);

// The control's style bits, read afresh each time since BM_SETSTYLE and SetWindowLongA change
// them.
DWORD StyleOf(HWND window);
