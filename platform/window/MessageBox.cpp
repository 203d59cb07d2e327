/*
 * Builds and runs a message box on top of the modal dialog code. MessageBoxA turns the type into a
 * list of buttons, makes the icon and starts a dialog of nominal size; the Box holding all this
 * stays on its stack and reaches MessageBoxProcedure as the LPARAM of WM_INITDIALOG. There the
 * pointer is kept in DWLP_USER for later messages, and Layout measures the text, creates the
 * controls and gives the window its real size. A command then becomes an answer, which EndDialog
 * hands back through RunDialogModal.
 */
#include "platform/window/MessageBox.h"

#include "platform/gdi/Font.h"
#include "platform/window/DialogState.h"
#include "platform/window/MessageBoxIcon.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr LONG kMargin = 12;
constexpr LONG kGap = 6;
constexpr LONG kButtonWidth = 75;
constexpr LONG kButtonHeight = 23;
constexpr LONG kMaxTextWidth = 420;

struct Button {
    int id;
    const char* label;
};

struct Box {
    std::string text;
    UINT type;
    std::vector<Button> buttons;
    HBITMAP icon = nullptr;
};

// An unknown type gives an empty list, which MessageBoxA turns into ERROR_INVALID_PARAMETER.
std::vector<Button> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return {{IDOK, "OK"}};
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {};
    }
}

bool HasButton(const Box& box, int id) {
    return std::any_of(box.buttons.begin(), box.buttons.end(),
                       [id](const Button& b) { return b.id == id; });
}

// What Escape and the close box answer: Cancel, or OK where that is the only button.
int CancelAnswer(const Box& box) {
    if (HasButton(box, IDCANCEL)) {
        return IDCANCEL;
    }
    // 0 means the box cannot be cancelled, as with Yes/No: MessageBoxA then leaves out WS_SYSMENU,
    // and the procedure ignores IDCANCEL.
    return box.buttons.size() == 1 && box.buttons[0].id == IDOK ? IDOK : 0;
}

// Measures in the dialog's font, the same one AddControl gives the controls. DT_CALCRECT draws
// nothing and only adjusts the rectangle; a single line widens it as needed, so button labels can
// start from width 0.
SIZE Measure(HWND dialog, const std::string& text, UINT format, LONG width) {
    HDC dc = GetDC(dialog);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    RECT r{0, 0, width, 0};
    DrawTextA(dc, text.c_str(), -1, &r, format | DT_CALCRECT);
    SelectObject(dc, previous);
    ReleaseDC(dialog, dc);
    return SIZE{r.right, r.bottom};
}

HWND AddControl(HWND dialog, const char* className, const char* text, DWORD style, RECT r, int id) {
    HWND control =
        CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    // A control created directly does not take over the dialog's font, so it is passed on here.
    SendMessageA(control, WM_SETFONT, SendMessageA(dialog, WM_GETFONT, 0, 0), FALSE);
    return control;
}

// Lays the box out around its text: the icon at the left, the text beside it, the buttons
// centred in a row below; then sizes the window to that and centres it.
void Layout(HWND dialog, Box& box) {
    // 12 + 32 + 12 = 56 with an icon, 12 without.
    LONG left = kMargin + (box.icon != nullptr ? kMessageIconSize + kMargin : 0);
    SIZE text = Measure(dialog, box.text, DT_WORDBREAK | DT_NOPREFIX, kMaxTextWidth);
    LONG textTop = kMargin;
    // Text lower than the icon is centred beside it: a height of 16 starts at 12 + (32 - 16) / 2 =
    // 20.
    if (box.icon != nullptr && text.cy < kMessageIconSize) {
        textTop += (kMessageIconSize - text.cy) / 2;
    }
    std::vector<LONG> widths;
    for (const Button& b : box.buttons) {
        widths.push_back(
            std::max(kButtonWidth, Measure(dialog, b.label, DT_SINGLELINE, 0).cx + 16));
    }
    // Starts one gap short because every button adds a gap after itself: two buttons of 75 give -6
    // + 81 + 81 = 156, which is 75 + 6 + 75.
    LONG row = -kGap;
    for (LONG w : widths) {
        row += w + kGap;
    }
    LONG contentBottom = std::max(
        textTop + text.cy, box.icon != nullptr ? kMargin + kMessageIconSize : kMargin + text.cy);
    LONG width = std::max(left + text.cx + kMargin, row + 2 * kMargin);
    LONG buttonsTop = contentBottom + kMargin + 2;
    LONG height = buttonsTop + kButtonHeight + kMargin;

    AddControl(dialog, "Static", box.text.c_str(), SS_LEFT | SS_NOPREFIX | WS_GROUP,
               RECT{left, textTop, left + text.cx + 1, textTop + text.cy}, -1);
    // MB_DEFBUTTON2 is 0x0100, so index 1. An index past the last button, such as this one with
    // MB_OK, falls back to the first button.
    int defaultIndex = static_cast<int>((box.type & MB_DEFMASK) >> 8);
    if (defaultIndex >= static_cast<int>(box.buttons.size())) {
        defaultIndex = 0;
    }
    LONG x = (width - row) / 2;
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        bool isDefault = static_cast<int>(i) == defaultIndex;
        HWND button = AddControl(
            dialog, "Button", box.buttons[i].label,
            (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (i == 0 ? WS_GROUP : 0),
            RECT{x, buttonsTop, x + widths[i], buttonsTop + kButtonHeight}, box.buttons[i].id);
        if (isDefault) {
            UpdateDialog(dialog, [button](DialogState& s) { s.focus = button; });
        }
        x += widths[i] + kGap;
    }

    DWORD style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE));
    // The layout above is in client coordinates. The frame is added around it, which can make left
    // and top negative, so the window's size is taken as the difference of the edges.
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND owner = GetParent(dialog)) {
        GetWindowRect(owner, &around);
    }
    LONG w = outer.right - outer.left;
    LONG h = outer.bottom - outer.top;
    // Centring over an owner near the screen's edge could start off-screen: an owner from 0 to 200
    // and a box 300 wide give -50, which becomes 0.
    MoveWindow(dialog, std::max<LONG>(0, around.left + (around.right - around.left - w) / 2),
               std::max<LONG>(0, around.top + (around.bottom - around.top - h) / 2), w, h, FALSE);
}

void PaintIcon(HWND dialog, const Box& box) {
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even without an icon, because they mark the area as painted;
    // otherwise WM_PAINT would keep coming.
    HDC dc = BeginPaint(dialog, &paint);
    if (box.icon != nullptr) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, box.icon);
        BitBlt(dc, kMargin, kMargin, kMessageIconSize, kMessageIconSize, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    EndPaint(dialog, &paint);
}

INT_PTR MessageBoxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        Layout(dialog, *reinterpret_cast<Box*>(lParam));
        // By dialog convention FALSE says the focus is already chosen: Layout has set it to the
        // default button.
        return FALSE;
    }
    auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
    // Until WM_INITDIALOG has stored the pointer there is no Box to work with.
    if (box == nullptr) {
        return FALSE;
    }
    switch (message) {
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // A button's id is its own answer. IDCANCEL without a Cancel button becomes IDOK in a box
        // with only OK, and 0 in a Yes/No box, which then stays open.
        int answer = HasButton(*box, id) ? id : (id == IDCANCEL ? CancelAnswer(*box) : 0);
        if (answer != 0) {
            EndDialog(dialog, answer);
        }
        return TRUE;
    }
    case WM_PAINT:
        PaintIcon(dialog, *box);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    Box box{text != nullptr ? text : "", type, ButtonsOf(type)};
    if (box.buttons.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DialogTemplate shape;
    shape.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT |
                  (CancelAnswer(box) != 0 ? WS_SYSMENU : 0);
    shape.caption = caption != nullptr ? caption : "Error";
    shape.pointSize = 9;
    shape.faceName = "ＭＳ Ｐゴシック";
    // Only a starting size; Layout replaces it before the procedure returns from WM_INITDIALOG.
    shape.cx = 60;
    shape.cy = 30;
    box.icon = CreateMessageIcon(type & MB_ICONMASK);
    INT_PTR answer =
        RunDialogModal(shape, nullptr, owner, MessageBoxProcedure, reinterpret_cast<LPARAM>(&box));
    // PaintIcon draws from this bitmap while the dialog runs, so it is deleted only afterwards.
    if (box.icon != nullptr) {
        DeleteObject(box.icon);
    }
    // A negative result is no button id and is reported as 0.
    return answer < 0 ? 0 : static_cast<int>(answer);
}
