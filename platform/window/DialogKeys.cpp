/*
 * Implements the keyboard interface of dialogs. IsDialogMessageA gives key presses to OnKeyDown
 * and characters to OnMnemonic, and translates and dispatches whatever they decline. What the
 * focused control answers to WM_GETDLGCODE decides which keys it keeps for itself. Moving about
 * works on a fresh list of the dialog's direct children, in window order, which Step searches in a
 * circle.
 */
#include "platform/window/DialogState.h"

#include <algorithm>
#include <cctype>

namespace {

std::vector<HWND> ControlsOf(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        controls.push_back(child);
    }
    return controls;
}

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
}

// The control's own state: a hidden dialog still has its tab order.
bool TakesFocus(HWND control) {
    return (StyleOf(control) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

// The next candidate after index in the given direction, wrapping around once.
HWND Step(const std::vector<HWND>& controls, std::size_t from, bool previous,
          bool (*accepts)(HWND)) {
    std::size_t n = controls.size();
    for (std::size_t i = 1; i <= n; ++i) {
        // Four controls searched from index 3 are tried as 0, 1, 2, 3, and backwards from 0 as 3,
        // 2, 1, 0. The start comes last, so a lone candidate yields itself. Adding n keeps the
        // unsigned difference from going below zero.
        std::size_t at = previous ? (from + n - i) % n : (from + i) % n;
        if (accepts(controls[at])) {
            return controls[at];
        }
    }
    return nullptr;
}

bool IsTabStop(HWND control) {
    return (StyleOf(control) & WS_TABSTOP) && TakesFocus(control);
}

// The control of the dialog that holds the window (the window itself, or its ancestor).
HWND ControlHolding(HWND dialog, HWND window) {
    // Climbs until the parent is the dialog. A window outside the dialog ends at null.
    while (window != nullptr && GetParent(window) != dialog) {
        window = GetParent(window);
    }
    return window;
}

void Click(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // A disabled button swallows the click, but a missing one does not: the command still goes out
    // with a null control, so Escape works in a dialog without a cancel button.
    if (button != nullptr && !IsWindowEnabled(button)) {
        return;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

void OnReturn(HWND dialog, HWND focus) {
    // A push button that has the focus takes Enter ahead of the dialog's default button.
    if (focus != nullptr && (DialogCodeOf(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        Click(dialog, GetDlgCtrlID(focus));
        return;
    }
    LRESULT defId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    // The high word tells whether the low word really holds an id.
    Click(dialog, HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK);
}

void OnArrow(HWND dialog, HWND focus, bool previous) {
    HWND next = GetNextDlgGroupItem(dialog, focus, previous ? TRUE : FALSE);
    if (next == nullptr || next == focus) {
        return;
    }
    SetFocus(next);
    // Automatic radio buttons are also clicked, so the arrows move the choice along with the
    // focus; other controls just get the focus.
    if ((DialogCodeOf(next) & DLGC_RADIOBUTTON) &&
        (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
        SendMessageA(next, BM_CLICK, 0, 0);
    }
}

bool OnKeyDown(HWND dialog, const MSG& msg) {
    if (msg.lParam & (LPARAM{1} << 29)) {
        return false; // with Alt: the letters come as WM_SYSCHAR
    }
    HWND focus = ControlHolding(dialog, msg.hwnd == dialog ? nullptr : msg.hwnd);
    // Asks the window that has the key, which may lie deeper than focus, the dialog's direct child
    // that contains it.
    LRESULT code = focus != nullptr ? DialogCodeOf(msg.hwnd) : 0;
    // Such a control receives even Tab, Enter and Escape itself.
    if (code & DLGC_WANTALLKEYS) {
        return false;
    }
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (msg.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) {
            return false;
        }
        if (HWND next = GetNextDlgTabItem(dialog, focus, shift ? TRUE : FALSE)) {
            SetFocus(next);
        }
        // Tab counts as handled even when there is no tab stop to go to, so it is not dispatched
        // to the control.
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (focus == nullptr || (code & DLGC_WANTARROWS)) {
            return false;
        }
        OnArrow(dialog, focus, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
        return true;
    case VK_RETURN:
        OnReturn(dialog, focus);
        return true;
    case VK_ESCAPE:
        Click(dialog, IDCANCEL);
        return true;
    default:
        return false;
    }
}

// A letter pressed with Alt, or alone where the focus takes no characters: the button that
// marks it is clicked; a label that marks it sends the focus to the control after it.
bool OnMnemonic(HWND dialog, const MSG& msg) {
    // Applies to plain characters; with Alt the letter arrives as WM_SYSCHAR and is looked up even
    // from a text field.
    if (msg.message == WM_CHAR && msg.hwnd != dialog && (DialogCodeOf(msg.hwnd) & DLGC_WANTCHARS)) {
        return false;
    }
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(msg.wParam)));
    std::vector<HWND> controls = ControlsOf(dialog);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        HWND control = controls[i];
        char text[256];
        GetWindowTextA(control, text, sizeof text);
        // MnemonicOf returns 0 for a text without a mark, so a letter of 0 has to be ruled out or
        // it would match those.
        if (!TakesFocus(control) || MnemonicOf(text) != letter || letter == 0) {
            continue;
        }
        LRESULT code = DialogCodeOf(control);
        if ((code & DLGC_BUTTON) && !(code & DLGC_STATIC)) {
            SetFocus(control);
            SendMessageA(control, BM_CLICK, 0, 0);
        } else if (HWND next = Step(controls, i, false, IsTabStop)) {
            SetFocus(next);
        }
        return true;
    }
    return false;
}

} // namespace

// The first single "&" counts, and "&&" stands for the character itself: "A && &B" gives 'b'. An
// "&" at the very end marks nothing. The result is in lower case, or 0 without a mark.
char MnemonicOf(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') {
            continue;
        }
        if (text[i + 1] != '&') {
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        }
        // Steps over the second "&" of the pair, which would otherwise be taken for a mark.
        ++i;
    }
    return 0;
}

LRESULT DialogCodeOf(HWND control) {
    if (LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0)) {
        return code;
    }
    // Every control of the platform says what it wants; a control that says nothing keeps its
    // keys.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> controls = ControlsOf(dialog);
    if (controls.empty()) {
        return nullptr;
    }
    auto at = std::find(controls.begin(), controls.end(), control);
    if (at == controls.end()) {
        // Chosen so that the first step lands on an end of the list: with five controls, forwards
        // from 4 gives 0 and backwards from 0 gives 4.
        std::size_t before = previous ? 0 : controls.size() - 1;
        return Step(controls, before, previous != FALSE, IsTabStop);
    }
    return Step(controls, static_cast<std::size_t>(at - controls.begin()), previous != FALSE,
                IsTabStop);
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> controls = ControlsOf(dialog);
    auto at = std::find(controls.begin(), controls.end(), control);
    if (at == controls.end()) {
        return nullptr;
    }
    // With WS_GROUP on controls 1 and 4, a start at 2 gives the group 1, 2, 3, and the next one
    // after 3 is 1.
    auto first = at;
    while (first != controls.begin() && !(StyleOf(*first) & WS_GROUP)) {
        --first;
    }
    // Starts one further on, so that the control's own WS_GROUP does not end its group.
    auto last = at + 1;
    while (last != controls.end() && !(StyleOf(*last) & WS_GROUP)) {
        ++last;
    }
    std::vector<HWND> group(first, last);
    return Step(group, static_cast<std::size_t>(at - first), previous != FALSE,
                [](HWND w) { return TakesFocus(w); });
}

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
    if (msg == nullptr || dialog == nullptr ||
        (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) {
        return FALSE;
    }
    bool handled = false;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        handled = OnKeyDown(dialog, *msg);
        break;
    case WM_CHAR:
    case WM_SYSCHAR:
        handled = OnMnemonic(dialog, *msg);
        break;
    default:
        break;
    }
    // Translation makes the WM_CHAR or WM_SYSCHAR that OnMnemonic waits for, so a key press
    // declined by OnKeyDown must pass through here. The result is TRUE either way, and the calling
    // loop must not dispatch the message again.
    if (!handled) {
        TranslateMessage(msg);
        DispatchMessageA(msg);
    }
    return TRUE;
}
