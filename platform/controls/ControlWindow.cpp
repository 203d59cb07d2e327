/*
 * Gives the controls their font handling, their notifications to the parent and their style bits.
 * The notifying functions use SendMessageA, so the parent has finished reacting, and may have
 * destroyed the control, before they return.
 */
#include "platform/controls/ControlWindow.h"

#include "platform/window/Paint.h"

HFONT ControlFont::Get() const {
    return font != nullptr ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

LRESULT ControlFont::Set(HWND window, WPARAM wParam, LPARAM lParam) {
    font = reinterpret_cast<HFONT>(wParam);
    // Only the low word counts: an lParam of 0x10000 stores the font without a repaint.
    if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) {
        InvalidateRect(window, nullptr, TRUE);
    }
    return 0;
}

bool NotifyCommand(HWND control, WORD code) {
    HWND parent = GetParent(control);
    auto id = static_cast<WORD>(GetDlgCtrlID(control));
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
    // The window handle is asked, since the state is already deleted if the parent destroyed the
    // control.
    return IsWindow(control) != FALSE;
}

bool NotifyParent(HWND control, UINT code, NMHDR& header, LRESULT* result) {
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header.code = code;
    LRESULT answer = SendMessageA(GetParent(control), WM_NOTIFY, header.idFrom,
                                  reinterpret_cast<LPARAM>(&header));
    if (result != nullptr) {
        *result = answer;
    }
    return IsWindow(control) != FALSE;
}

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
}
