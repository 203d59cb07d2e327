/*
 * A window class for a flat button whose look is worked out in Paint from the flags in
 * ButtonState, the window text and the enabled state. The handlers change the flags and invalidate
 * the window, and a repaint shows the result. A press runs from OnButtonDown, which captures the
 * mouse, through OnMouseMove to OnButtonUp, which sends the click; losing the capture on the way
 * cancels it. The hot flag comes from outside, through TBM_SETHOT.
 */
#include "browser/window/ToolButton.h"

#include "browser/window/WindowClass.h"
#include "platform/controls/ControlDraw.h"
#include "platform/controls/ControlText.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Icon.h"
#include "platform/module/Module.h"
#include "platform/window/Paint.h"

#include <algorithm>
#include <memory>

namespace {

constexpr LONG kPicture = 32;
constexpr LONG kPad = 4;
constexpr LONG kTextGap = 2;
constexpr LONG kMinWidth = 56;

struct ButtonState {
    const ToolButtonFace* face = nullptr;
    bool hot = false;
    bool held = false;    // the left button went down on it and the mouse is captured
    bool pressed = false; // held, and the mouse is over it
};

ButtonState* StateOf(HWND window) {
    return reinterpret_cast<ButtonState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

bool HasPicture(const ToolButtonFace& face) {
    return face.glyph != Glyph::None || face.icon != nullptr;
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A thick arrow, head and shaft, 20 by 19 pixels, pointing left or right from its box's centre.
void DrawArrow(HDC dc, POINT centre, bool left, COLORREF colour) {
    // The head is ten one-pixel columns, from 1 pixel tall at the tip to 19 at the base. Pointing
    // left from centre x 100, they fill x 90 to 99 and the shaft, 7 pixels tall, fills 100 to 109;
    // pointing right, the shaft comes first, at 90 to 99.
    for (LONG i = 0; i < 10; ++i) {
        LONG x = left ? centre.x - 10 + i : centre.x + 9 - i;
        Fill(dc, RECT{x, centre.y - i, x + 1, centre.y + i + 1}, colour);
    }
    LONG from = left ? centre.x : centre.x - 10;
    Fill(dc, RECT{from, centre.y - 3, from + 10, centre.y + 4}, colour);
}

void DrawPicture(HDC dc, const ToolButtonFace& face, const ButtonState& state, RECT box,
                 bool enabled) {
    POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    if (face.glyph != Glyph::None) {
        bool left = face.glyph == Glyph::Back;
        if (!enabled) {
            // A light copy one pixel down and right goes under the grey arrow, which gives the
            // engraved look of a disabled control.
            DrawArrow(dc, POINT{centre.x + 1, centre.y + 1}, left, GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        DrawArrow(dc, centre, left, enabled ? RGB(0, 128, 0) : GetSysColor(COLOR_GRAYTEXT));
        return;
    }
    // A glyph has already returned above, so icons count only for a face without one. The hot icon
    // is optional, and the plain one stands in for it.
    HICON icon = state.hot && enabled && face.hotIcon != nullptr ? face.hotIcon : face.icon;
    DrawIconEx(dc, box.left, box.top, icon, kPicture, kPicture, 0, nullptr, DI_NORMAL);
}

void Paint(HWND window, const ButtonState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    Fill(dc, client, GetSysColor(COLOR_BTNFACE));
    bool enabled = IsWindowEnabled(window) != FALSE;
    if (state.pressed) {
        RECT edge = client;
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    } else if (state.hot && enabled) {
        RECT edge = client;
        DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
    }
    // While pressed, picture and text move one pixel right and down with the sunken edge.
    LONG shift = state.pressed ? 1 : 0;
    RECT inner{client.left + shift, client.top + shift, client.right + shift,
               client.bottom + shift};
    HGDIOBJ previous = SelectObject(dc, ChromeFont());
    std::string text = WindowTextOf(window);
    if (HasPicture(*state.face)) {
        LONG left = (inner.left + inner.right - kPicture) / 2;
        RECT picture{left, inner.top + kPad, left + kPicture, inner.top + kPad + kPicture};
        DrawPicture(dc, *state.face, state, picture, enabled);
        // The label is centred in what remains under the picture; without a picture it has the
        // whole button.
        inner.top = picture.bottom + kTextGap;
        inner.bottom -= kPad;
    }
    DrawLabel(dc, text, inner, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER, enabled);
    SelectObject(dc, previous);
    EndPaint(window, &paint);
}

bool Inside(HWND window, LPARAM lParam) {
    RECT client{};
    GetClientRect(window, &client);
    return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

void Redraw(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
}

LRESULT OnButtonDown(HWND window, ButtonState& state) {
    // With the capture, moves and the release arrive even when the mouse has left the button, so
    // pressed can follow the mouse and held ends properly.
    SetCapture(window);
    state.held = state.pressed = true;
    Redraw(window);
    return 0;
}

LRESULT OnMouseMove(HWND window, ButtonState& state, LPARAM lParam) {
    bool pressed = state.held && Inside(window, lParam);
    if (pressed != state.pressed) {
        state.pressed = pressed;
        Redraw(window);
    }
    return 0;
}

// The parent's handler may destroy the button: nothing of it is touched after the notice.
LRESULT OnButtonUp(HWND window, ButtonState& state, LPARAM lParam) {
    // Worked out first, because the flags are cleared next and ReleaseCapture sends
    // WM_CAPTURECHANGED, which clears them too. A release over the button counts only if the press
    // began on it, since held is false otherwise.
    bool clicked = state.held && Inside(window, lParam);
    state.held = state.pressed = false;
    ReleaseCapture();
    Redraw(window);
    if (clicked) {
        int id = GetDlgCtrlID(window);
        SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                     reinterpret_cast<LPARAM>(window));
    }
    return 0;
}

LRESULT OnSetHot(HWND window, ButtonState& state, WPARAM wParam) {
    bool hot = wParam != FALSE;
    if (hot != state.hot) {
        state.hot = hot;
        Redraw(window);
    }
    return 0;
}

LRESULT Handle(HWND window, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(window, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        return OnButtonDown(window, state);
    case WM_MOUSEMOVE:
        return OnMouseMove(window, state, lParam);
    case WM_LBUTTONUP:
        return OnButtonUp(window, state, lParam);
    case WM_CAPTURECHANGED:
        // Without held, a later release sends no click.
        state.held = state.pressed = false;
        Redraw(window);
        return 0;
    case WM_ENABLE:
        Redraw(window);
        return 0;
    case TBM_SETHOT:
        return OnSetHot(window, state, wParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        auto state = std::make_unique<ButtonState>();
        // Only the pointer is kept, so later changes to the face show at the next repaint.
        state->face = static_cast<const ToolButtonFace*>(create->lpCreateParams);
        // From here the window owns the state, and WM_NCDESTROY deletes it.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.release()));
    }
    ButtonState* state = StateOf(window);
    if (state == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // Cleared before the delete, so that a message arriving later finds null and goes to the
        // default procedure.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete state;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return Handle(window, *state, message, wParam, lParam);
}

} // namespace

SIZE ToolButtonSize(const std::string& text) {
    SIZE extent = ChromeTextExtent(text);
    // A text 30 wide needs 46 and gets the minimum of 56; one 60 wide gets 76. With a text height
    // of 13 the button is 4 + 32 + 2 + 13 + 4 = 55 tall.
    return SIZE{std::max(kMinWidth, extent.cx + 4 * kPad),
                kPad + kPicture + kTextGap + extent.cy + kPad};
}

HWND CreateToolButton(HWND parent, int id, const std::string& text, const ToolButtonFace& face,
                      POINT position) {
    if (!EnsureWindowClass(kToolButtonClass, &Procedure, -1)) {
        return nullptr;
    }
    SIZE size = ToolButtonSize(text);
    return CreateWindowExA(0, kToolButtonClass, text.c_str(), WS_CHILD | WS_VISIBLE, position.x,
                           position.y, size.cx, size.cy, parent, ControlId(id),
                           GetModuleHandleA(nullptr), const_cast<ToolButtonFace*>(&face));
}
