/*
 * Implements a static control that shows either text or a bitmap, chosen by the type bits of its
 * style. Handle dispatches the messages: WM_NCCREATE may load a bitmap that the title names,
 * WM_CREATE fits the window to it, and STM_SETIMAGE swaps it later. OnPaint fills the background
 * itself, which is why WM_ERASEBKGND just reports it as done. Changes to text, image or enabled
 * state invalidate the window so that it is painted anew.
 */
#include "platform/controls/ControlDraw.h"
#include "platform/controls/ControlText.h"
#include "platform/controls/ControlWindow.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Register.h"
#include "platform/resources/Resources.h"

#include <optional>

namespace {

// The control paints image but deletes only loaded. While loaded is not null it equals image; a
// bitmap that came through STM_SETIMAGE stays the sender's to delete.
struct StaticState {
    ControlFont font;
    HBITMAP image = nullptr;
    HBITMAP loaded = nullptr; // the bitmap it loaded itself, until it hands it out
};

DWORD TypeOf(HWND window) {
    return StyleOf(window) & SS_TYPEMASK;
}

// A bitmap resource named in the title: the byte 0xFF and the ordinal, low byte first (as a
// dialog template's picture control gives it), or "#" and the ordinal in decimal.
std::optional<WORD> TitleOrdinal(LPCSTR title) {
    if (title == nullptr) {
        return std::nullopt;
    }
    // The cast matters where char is signed, since 0xFF would then compare as -1. The bytes 0xFF
    // 0x2C 0x01 give 0x012C, which is 300.
    if (static_cast<unsigned char>(title[0]) == 0xFF) {
        return static_cast<WORD>(static_cast<unsigned char>(title[1]) |
                                 (static_cast<unsigned char>(title[2]) << 8));
    }
    if (title[0] != '#' || title[1] == '\0') {
        return std::nullopt;
    }
    unsigned value = 0;
    for (LPCSTR p = title + 1; *p != '\0'; ++p) {
        // Testing against 6553 before multiplying keeps value from overflowing however long the
        // digits run. "#65536" passes this test and is refused by the range check at the end;
        // "#100000" stops here.
        if (*p < '0' || *p > '9' || value > 0xFFFF / 10) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(*p - '0');
    }
    return value <= 0xFFFF ? std::optional<WORD>(static_cast<WORD>(value)) : std::nullopt;
}

// A picture takes the size of its bitmap, unless it centres the bitmap instead.
void FitToImage(HWND window, HBITMAP image) {
    BITMAP info{};
    if ((StyleOf(window) & SS_CENTERIMAGE) || image == nullptr ||
        GetObjectA(image, sizeof info, &info) == 0) {
        return;
    }
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // The client rectangle starts at 0, so its right edge is its width and the difference is what
    // the frame takes. A window 104 wide with a client of 100 needs 36 for a 32 pixel bitmap.
    LONG frameX = outer.right - outer.left - client.right;
    LONG frameY = outer.bottom - outer.top - client.bottom;
    SetWindowPos(window, nullptr, 0, 0, info.bmWidth + frameX, info.bmHeight + frameY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT OnNcCreate(HWND window, StaticState& state, WPARAM wParam, LPARAM lParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    bool picture = (static_cast<DWORD>(create->style) & SS_TYPEMASK) == SS_BITMAP;
    std::optional<WORD> ordinal = picture ? TitleOrdinal(create->lpszName) : std::nullopt;
    if (ordinal) {
        // The resource comes from the module that creates the window. If loading fails, both
        // handles stay null and just the background is painted.
        state.loaded = LoadBitmapA(create->hInstance, MAKEINTRESOURCEA(*ordinal));
        state.image = state.loaded;
    }
    if (create->lpszName != nullptr && static_cast<unsigned char>(create->lpszName[0]) == 0xFF) {
        // The 0xFF form is binary data, not text, so the default procedure gets a copy of the
        // structure without a title and does not store those bytes as the window text. A "#" title
        // is passed on unchanged.
        CREATESTRUCTA untitled = *create;
        untitled.lpszName = nullptr;
        return DefWindowProcA(window, WM_NCCREATE, wParam, reinterpret_cast<LPARAM>(&untitled));
    }
    return DefWindowProcA(window, WM_NCCREATE, wParam, lParam);
}

LRESULT OnSetImage(HWND window, StaticState& state, WPARAM type, LPARAM lParam) {
    if (type != IMAGE_BITMAP || TypeOf(window) != SS_BITMAP) {
        return 0;
    }
    HBITMAP previous = state.image;
    // Returning the previous handle gives up ownership, so WM_NCDESTROY must not delete it a
    // second time.
    if (previous == state.loaded) {
        state.loaded = nullptr; // handed back: the caller deletes it now
    }
    state.image = reinterpret_cast<HBITMAP>(lParam);
    FitToImage(window, state.image);
    InvalidateRect(window, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(previous);
}

void PaintImage(HDC dc, const RECT& client, HWND window, HBITMAP image) {
    BITMAP info{};
    if (image == nullptr || GetObjectA(image, sizeof info, &info) == 0) {
        return;
    }
    LONG x = 0;
    LONG y = 0;
    if (StyleOf(window) & SS_CENTERIMAGE) {
        // A bitmap larger than the client gets a negative offset and is cropped about equally on
        // both sides: (50 - 80) / 2 = -15.
        x = (client.right - info.bmWidth) / 2;
        y = (client.bottom - info.bmHeight) / 2;
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, image);
    // Null means the bitmap could not be selected, for instance because another device context
    // holds it; nothing is drawn then.
    if (previous != nullptr) {
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        // The bitmap must leave the memory context again, or a later paint could not select it and
        // its owner could not delete it.
        SelectObject(memory, previous);
    }
    DeleteDC(memory);
}

// SS_LEFTNOWORDWRAP is the one type that does not wrap. Without SS_NOPREFIX an ampersand
// underlines the character after it.
UINT TextFormat(DWORD style) {
    UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        return format | DT_CENTER | DT_WORDBREAK;
    case SS_RIGHT:
        return format | DT_RIGHT | DT_WORDBREAK;
    case SS_LEFTNOWORDWRAP:
        return format | DT_LEFT;
    default:
        return format | DT_LEFT | DT_WORDBREAK;
    }
}

LRESULT OnPaint(HWND window, const StaticState& state) {
    PaintScope paint(window, state.font.Get());
    if (paint.dc() == nullptr) {
        return 0;
    }
    RECT client = paint.client();
    FillSysColor(paint.dc(), client, COLOR_BTNFACE);
    DWORD style = StyleOf(window);
    switch (style & SS_TYPEMASK) {
    case SS_BITMAP:
        PaintImage(paint.dc(), client, window, state.image);
        break;
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_LEFTNOWORDWRAP:
        DrawLabel(paint.dc(), WindowTextOf(window), client, TextFormat(style),
                  IsWindowEnabled(window) != FALSE);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT OnSetText(HWND window, WPARAM wParam, LPARAM lParam) {
    // The default procedure stores the text, which OnPaint then reads back from the window.
    LRESULT result = DefWindowProcA(window, WM_SETTEXT, wParam, lParam);
    InvalidateRect(window, nullptr, TRUE);
    return result;
}

LRESULT Handle(HWND window, StaticState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return OnNcCreate(window, state, wParam, lParam);
    case WM_CREATE:
        // WM_NCCREATE came earlier, so a bitmap named in the title is loaded by now.
        FitToImage(window, state.image);
        return 0;
    case WM_NCDESTROY:
        if (state.loaded != nullptr) {
            DeleteObject(state.loaded);
        }
        return 0;
    case WM_PAINT:
        return OnPaint(window, state);
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        // Mouse input passes through to the window underneath, normally the parent.
        return HTTRANSPARENT;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_ENABLE:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETTEXT:
        return OnSetText(window, wParam, lParam);
    case WM_SETFONT:
        return state.font.Set(window, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font.font);
    case STM_SETIMAGE:
        return OnSetImage(window, state, wParam, lParam);
    case STM_GETIMAGE:
        // Unlike STM_SETIMAGE, this leaves ownership alone: a bitmap the control loaded is still
        // deleted with it.
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(state.image) : 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProcedure<StaticState, Handle>(window, message, wParam, lParam);
}
