/*
 * Runs the button control: Handle sends each message to a small function that works on the
 * window's ButtonState. A mouse press is followed through capture and the tracking flag, a space
 * press through spaceDown, and both end in Click if the button is still pressed when let go. Click
 * updates the check of the automatic kinds and then notifies the parent. State changes only
 * invalidate the window; drawing happens in PaintButton when WM_PAINT arrives.
 */
#include "platform/controls/Button.h"

#include "platform/controls/Controls.h"
#include "platform/controls/Register.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// The kinds are numbers in a masked field, not separate flags, so they are compared whole.
DWORD TypeOf(HWND window) {
    return StyleOf(window) & BS_TYPEMASK;
}

WPARAM MostCheck(DWORD type) {
    switch (type) {
    case BS_3STATE:
    case BS_AUTO3STATE:
        return BST_INDETERMINATE;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return BST_CHECKED;
    default:
        return BST_UNCHECKED;
    }
}

bool IsButtonClass(HWND window) {
    char name[16];
    // A longer class name is cut to 15 characters and a failed call gives length 0; neither can
    // equal the wanted name.
    int length = GetClassNameA(window, name, sizeof name);
    std::string_view given(name, static_cast<std::size_t>(length));
    std::string_view wanted(WC_BUTTONA);
    return std::equal(given.begin(), given.end(), wanted.begin(), wanted.end(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

void Redraw(HWND window) {
    // No erase is asked for, and WM_ERASEBKGND is answered without drawing, so the background is
    // left to PaintButton.
    InvalidateRect(window, nullptr, FALSE);
}

void SetPushed(HWND window, ButtonState& state, bool pushed) {
    if (state.pushed != pushed) {
        state.pushed = pushed;
        Redraw(window);
    }
}

LRESULT OnSetCheck(HWND window, ButtonState& state, WPARAM wParam) {
    // Limits the request to what the kind can show: 2 becomes 1 on a check box and 0 on a push
    // button.
    WPARAM check = std::min(wParam, MostCheck(TypeOf(window)));
    if (state.check != check) {
        state.check = check;
        Redraw(window);
    }
    return 0;
}

// The group runs from the nearest sibling with WS_GROUP at or before the button up to the next
// sibling with WS_GROUP.
void UncheckGroup(HWND window) {
    HWND start = window;
    // When no earlier sibling has WS_GROUP, the walk stops at the first sibling and the group
    // starts there.
    while ((StyleOf(start) & WS_GROUP) == 0) {
        HWND previous = GetWindow(start, GW_HWNDPREV);
        if (previous == nullptr) {
            break;
        }
        start = previous;
    }
    for (HWND sibling = start; sibling != nullptr; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        // The start is exempt because it normally carries WS_GROUP itself.
        if (sibling != start && (StyleOf(sibling) & WS_GROUP)) {
            break;
        }
        if (sibling != window && IsButtonClass(sibling) && TypeOf(sibling) == BS_AUTORADIOBUTTON) {
            // BM_SETCHECK only stores and redraws in this procedure, so clearing a sibling neither
            // notifies the parent nor starts another round.
            SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

// The automatic kinds change their state before the parent hears of the click.
void Click(HWND window, ButtonState& state) {
    switch (TypeOf(window)) {
    case BS_AUTOCHECKBOX:
        OnSetCheck(window, state, state.check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED);
        break;
    case BS_AUTO3STATE:
        // Steps 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
        OnSetCheck(window, state, (state.check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        OnSetCheck(window, state, BST_CHECKED);
        UncheckGroup(window);
        break;
    case BS_GROUPBOX:
        return;
    // The remaining kinds keep their check; the parent may change it with BM_SETCHECK when
    // notified.
    default:
        break;
    }
    (void)NotifyCommand(window, BN_CLICKED);
}

LRESULT OnLeftButtonDown(HWND window, ButtonState& state) {
    if (TypeOf(window) == BS_GROUPBOX) {
        return 0;
    }
    SetFocus(window);
    // SetFocus sends messages before it returns, and a handler may destroy the button, so neither
    // the capture nor the state is touched until this test passes.
    if (!IsWindow(window)) {
        return 0;
    }
    SetCapture(window);
    state.tracking = true;
    SetPushed(window, state, true);
    return 0;
}

bool Inside(HWND window, LPARAM lParam) {
    RECT client{};
    GetClientRect(window, &client);
    // The coordinates are read as signed, because under capture the pointer can be left of or
    // above the button, where they are negative.
    return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

LRESULT OnMouseMove(HWND window, ButtonState& state, LPARAM lParam) {
    if (state.tracking) {
        SetPushed(window, state, Inside(window, lParam));
    }
    return 0;
}

LRESULT OnLeftButtonUp(HWND window, ButtonState& state, LPARAM lParam) {
    if (!state.tracking) {
        return 0;
    }
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here; OnCaptureChanged
    // then finds nothing to cancel.
    state.tracking = false;
    bool inside = Inside(window, lParam);
    SetPushed(window, state, false);
    ReleaseCapture();
    if (inside) {
        // Click comes last, here and in the other callers, because the parent's handler may
        // destroy the button.
        Click(window, state);
    }
    return 0;
}

LRESULT OnCaptureChanged(HWND window, ButtonState& state) {
    // Still tracking means the capture was lost in the middle of a press, which is dropped without
    // a click.
    if (state.tracking) {
        state.tracking = false;
        SetPushed(window, state, false);
    }
    return 0;
}

LRESULT OnKey(HWND window, ButtonState& state, UINT message, WPARAM key) {
    if (key != VK_SPACE || TypeOf(window) == BS_GROUPBOX) {
        return 0;
    }
    if (message == WM_KEYDOWN) {
        // Key repeats come through here too and change nothing. The flag makes a key-up count only
        // if its key-down was seen here.
        state.spaceDown = true;
        SetPushed(window, state, true);
    } else if (state.spaceDown) {
        state.spaceDown = false;
        // Read before it is cleared: if something else, such as BM_SETSTATE, has raised the button
        // meanwhile, letting go of the key does not click.
        bool pushed = state.pushed;
        SetPushed(window, state, false);
        if (pushed) {
            Click(window, state);
        }
    }
    return 0;
}

LRESULT OnFocus(HWND window, ButtonState& state, bool focused) {
    state.focused = focused;
    if (!focused) {
        // Losing the focus abandons a space press. A mouse press depends on capture instead, so
        // its pushed look is kept.
        state.spaceDown = false;
        if (!state.tracking) {
            state.pushed = false;
        }
    }
    Redraw(window);
    return 0;
}

LRESULT OnGetDialogCode(HWND window) {
    switch (TypeOf(window)) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

LRESULT OnGetState(const ButtonState& state) {
    // A checked, pushed and focused button gives 1 | 4 | 8 = 13.
    return static_cast<LRESULT>(state.check) | (state.pushed ? BST_PUSHED : 0) |
           (state.focused ? BST_FOCUS : 0);
}

LRESULT OnSetStyle(HWND window, WPARAM wParam, LPARAM lParam) {
    // Only the kind is replaced; other style bits, WS_GROUP among them, stay as they were.
    DWORD style = (StyleOf(window) & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style));
    if (lParam != 0) {
        Redraw(window);
    }
    return 0;
}

LRESULT OnClick(HWND window, ButtonState& state) {
    // The message can be sent to a disabled button, which must not act on it.
    if (IsWindowEnabled(window)) {
        Click(window, state);
    }
    return 0;
}

LRESULT OnSetText(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The default procedure stores the text first, so the repaint shows the new one.
    LRESULT result = DefWindowProcA(window, message, wParam, lParam);
    Redraw(window);
    return result;
}

LRESULT OnPaint(HWND window, const ButtonState& state) {
    PaintButton(window, state);
    return 0;
}

LRESULT Handle(HWND window, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        return OnPaint(window, state);
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        // A group box lets the mouse through to the controls it surrounds.
        return TypeOf(window) == BS_GROUPBOX ? HTTRANSPARENT
                                             : DefWindowProcA(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        return OnLeftButtonDown(window, state);
    case WM_MOUSEMOVE:
        return OnMouseMove(window, state, lParam);
    case WM_LBUTTONUP:
        return OnLeftButtonUp(window, state, lParam);
    case WM_CAPTURECHANGED:
        return OnCaptureChanged(window, state);
    case WM_KEYDOWN:
    case WM_KEYUP:
        return OnKey(window, state, message, wParam);
    case WM_SETFOCUS:
        return OnFocus(window, state, true);
    case WM_KILLFOCUS:
        return OnFocus(window, state, false);
    case WM_ENABLE:
        Redraw(window);
        return 0;
    case WM_GETDLGCODE:
        return OnGetDialogCode(window);
    case WM_SETTEXT:
        return OnSetText(window, message, wParam, lParam);
    case WM_SETFONT:
        return state.font.Set(window, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font.font);
    case BM_GETCHECK:
        return static_cast<LRESULT>(state.check);
    case BM_SETCHECK:
        return OnSetCheck(window, state, wParam);
    case BM_GETSTATE:
        return OnGetState(state);
    case BM_SETSTATE:
        // Changes the look only: no tracking starts and no click follows.
        SetPushed(window, state, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        return OnSetStyle(window, wParam, lParam);
    case BM_CLICK:
        return OnClick(window, state);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProcedure<ButtonState, Handle>(window, message, wParam, lParam);
}
