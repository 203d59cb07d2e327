/*
 * Runs a single-line edit field on an EditState that ControlProcedure creates and passes to
 * Handle, which picks the function for the message. Typed bytes are joined into whole UTF-8
 * characters by OnChar and go to Insert, which asks Fits; Insert and Erase both end in Changed,
 * which updates the system's copy, scrolls, repaints and tells the parent. Painting and hit
 * testing share TextLeft and the shown text, so a click lands where the character is drawn. The
 * parent may destroy the field during a notification, so functions that notify touch no state
 * afterwards.
 */
#include "platform/controls/ControlDraw.h"
#include "platform/controls/ControlText.h"
#include "platform/controls/ControlWindow.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Register.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::size_t kDefaultLimit = 30000;
// Serves both as the limit that EM_LIMITTEXT sets for 0 and as the ceiling for larger requests.
constexpr std::size_t kMostLimit = 0x7FFFFFFE;
constexpr LONG kMargin = 2;

// caret and anchor are byte offsets into text and are equal when nothing is selected. Code that
// replaces or shortens the text has to set both again, or later cuts would start from offsets that
// no longer fit it.
struct EditState {
    ControlFont font;
    std::string text;
    std::size_t caret = 0;  // the selection's moving end
    std::size_t anchor = 0; // its other end
    LONG scroll = 0;        // pixels of the text scrolled out on the left
    std::size_t limit = kDefaultLimit;
    bool focused = false;
    bool tracking = false; // selecting with the mouse
    std::string pending;   // the first bytes of a character still arriving
};

bool Has(HWND window, DWORD style) {
    return (StyleOf(window) & style) != 0;
}

std::size_t SelectionStart(const EditState& state) {
    return std::min(state.caret, state.anchor);
}
std::size_t SelectionEnd(const EditState& state) {
    return std::max(state.caret, state.anchor);
}

// What the field shows: the text, or one '*' a character in a password field.
std::string Shown(HWND window, std::string_view text) {
    // "aé" is three bytes but two characters, so a password field shows "**". Widths have to be
    // measured on this string, not on the stored text.
    return Has(window, ES_PASSWORD) ? std::string(CountCharacters(text), '*') : std::string(text);
}

RECT TextArea(HWND window) {
    RECT area{};
    GetClientRect(window, &area);
    InflateRect(&area, -kMargin, 0);
    return area;
}

// The width of the text up to an offset, as shown.
LONG WidthTo(HWND window, const EditState& state, HDC dc, std::size_t offset) {
    // The offset has to be a character's start, or the cut would leave half a character to
    // measure.
    return TextWidth(dc, Shown(window, std::string_view(state.text).substr(0, offset)));
}

// Where the shown text starts, in client coordinates: aligned while it fits, else scrolled.
LONG TextLeft(HWND window, const EditState& state, HDC dc) {
    RECT area = TextArea(window);
    LONG room = area.right - area.left;
    LONG width = TextWidth(dc, Shown(window, state.text));
    // With an area from 2 to 102 and a text 40 wide, centred text starts at 2 + 60 / 2 = 32 and
    // right-aligned text at 62. KeepCaretVisible brings scroll to 0 for a text this short, so
    // leaving it out here loses nothing.
    if (width < room) {
        if (Has(window, ES_CENTER)) {
            return area.left + (room - width) / 2;
        }
        if (Has(window, ES_RIGHT)) {
            return area.right - width;
        }
    }
    return area.left - state.scroll;
}

void KeepCaretVisible(HWND window, EditState& state) {
    // Such a field does not scroll; Fits refuses typing that would overflow it.
    if (!Has(window, ES_AUTOHSCROLL)) {
        state.scroll = 0;
        return;
    }
    MeasureScope measure(state.font.Get());
    RECT area = TextArea(window);
    LONG room = std::max<LONG>(1, area.right - area.left);
    LONG caret = WidthTo(window, state, measure.dc(), state.caret);
    LONG width = TextWidth(measure.dc(), Shown(window, state.text));
    // In a room of 100 with scroll 0, a caret at 130 gives scroll 31, which puts the caret at 99,
    // the last visible column.
    if (caret - state.scroll >= room) {
        state.scroll = caret - room + 1;
    }
    // After text is deleted the old scroll may be too large; this pulls the end of the text back
    // to the right edge, leaving one column for the caret.
    state.scroll = std::clamp<LONG>(state.scroll, 0, std::max<LONG>(0, width - room + 1));
    // A caret left of the visible part pulls the scroll back to it: scroll 31 and caret 10 give
    // 10, the caret at the left edge.
    state.scroll = std::min(state.scroll, caret);
}

void Redraw(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
}

// The window system keeps a copy of the text for readers on other threads; a password field
// leaves it empty.
void MirrorText(HWND window, const EditState& state) {
    DefWindowProcA(window, WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(Has(window, ES_PASSWORD) ? "" : state.text.c_str()));
}

// Without extend the anchor follows the caret and the selection vanishes; with it the anchor stays
// and the selection grows or shrinks. Sends the parent nothing, so the state is still there
// afterwards.
void MoveCaret(HWND window, EditState& state, std::size_t to, bool extend) {
    state.caret = CharacterStart(state.text, to);
    if (!extend) {
        state.anchor = state.caret;
    }
    KeepCaretVisible(window, state);
    Redraw(window);
}

// The text changed by the user: it is shown, the copy updated, the parent told.
void Changed(HWND window, EditState& state) {
    MirrorText(window, state);
    KeepCaretVisible(window, state);
    Redraw(window);
    (void)NotifyCommand(window, EN_CHANGE);
}

bool Fits(HWND window, const EditState& state, const std::string& text) {
    // The limit counts bytes of the whole resulting text: with a limit of 4, adding "é" to "abc"
    // makes 5 and is refused.
    if (text.size() > state.limit) {
        return false;
    }
    if (Has(window, ES_AUTOHSCROLL)) {
        return true;
    }
    MeasureScope measure(state.font.Get());
    RECT area = TextArea(window);
    return TextWidth(measure.dc(), Shown(window, text)) <= area.right - area.left;
}

void Insert(HWND window, EditState& state, std::string_view bytes) {
    // The change is tried on a copy, so a refusal leaves text, caret and selection as they were.
    std::string text = state.text;
    std::size_t start = SelectionStart(state);
    text.replace(start, SelectionEnd(state) - start, bytes);
    if (!Fits(window, state, text)) {
        (void)NotifyCommand(window, EN_MAXTEXT);
        return;
    }
    state.text = std::move(text);
    state.caret = state.anchor = start + bytes.size();
    Changed(window, state);
}

// Backspace and Delete: the selection, else the character before or after the caret.
void Erase(HWND window, EditState& state, bool forward) {
    std::size_t start = SelectionStart(state);
    std::size_t end = SelectionEnd(state);
    if (start == end) {
        start = forward ? start : PreviousCharacter(state.text, start);
        end = forward ? NextCharacter(state.text, end) : end;
    }
    // Still empty when there was no character on that side; nothing changed, so no EN_CHANGE is
    // sent.
    if (start == end) {
        return;
    }
    state.text.erase(start, end - start);
    state.caret = state.anchor = start;
    Changed(window, state);
}

// The length of a UTF-8 character by its first byte, 0 for a byte that cannot start a multi-byte
// one: ASCII, continuation bytes, 0xC0 and 0xC1 (overlong forms only) and those above 0xF4 (beyond
// U+10FFFF).
std::size_t CharacterLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

// WM_CHAR brings a character's UTF-8 form one byte at a time.
LRESULT OnChar(HWND window, EditState& state, WPARAM wParam) {
    auto byte = static_cast<unsigned char>(wParam);
    if (Has(window, ES_READONLY)) {
        return 0;
    }
    // Backspace is 0x08, so it has to be taken before the control characters are dropped below.
    if (byte == VK_BACK) {
        state.pending.clear();
        Erase(window, state, false);
        return 0;
    }
    if (byte < 0x20 || byte == 0x7F) {
        return 0;
    }
    if ((byte & 0xC0) == 0x80 && !state.pending.empty()) {
        state.pending += static_cast<char>(byte);
        // "é" comes as 0xC3, which is kept in pending, then 0xA9; now the size is 2, the length
        // 0xC3 announces, and both bytes go in together.
        if (state.pending.size() == CharacterLength(static_cast<unsigned char>(state.pending[0]))) {
            // Taken out of the state before Insert, whose notification may destroy the state or
            // bring further input while it runs.
            std::string character = std::move(state.pending);
            state.pending.clear();
            Insert(window, state, character);
        }
        return 0;
    }
    // Any other byte abandons an unfinished character. A continuation byte with nothing pending
    // also gets here and is dropped, as its length is 0.
    state.pending.clear();
    if (byte < 0x80) {
        Insert(window, state, std::string(1, static_cast<char>(byte)));
    } else if (CharacterLength(byte) != 0) {
        state.pending = static_cast<char>(byte);
    }
    return 0;
}

LRESULT OnKeyDown(HWND window, EditState& state, WPARAM key) {
    bool extend = GetKeyState(VK_SHIFT) < 0;
    bool selection = state.caret != state.anchor;
    switch (key) {
    // With anchor 2 and caret 5, Left alone goes to 2 and Right alone to 5, dropping the
    // selection; with Shift the caret moves one character on from 5 and the anchor stays at 2.
    case VK_LEFT:
        MoveCaret(window, state,
                  selection && !extend ? SelectionStart(state)
                                       : PreviousCharacter(state.text, state.caret),
                  extend);
        break;
    case VK_RIGHT:
        MoveCaret(window, state,
                  selection && !extend ? SelectionEnd(state)
                                       : NextCharacter(state.text, state.caret),
                  extend);
        break;
    case VK_HOME:
        MoveCaret(window, state, 0, extend);
        break;
    case VK_END:
        MoveCaret(window, state, state.text.size(), extend);
        break;
    case VK_DELETE:
        if (!Has(window, ES_READONLY)) {
            Erase(window, state, true);
        }
        break;
    default:
        break;
    }
    return 0;
}

// The character boundary nearest to a point's x.
std::size_t OffsetAt(HWND window, const EditState& state, LONG x) {
    MeasureScope measure(state.font.Get());
    LONG left = TextLeft(window, state, measure.dc());
    std::size_t best = 0;
    LONG bestDistance = std::abs(x - left);
    for (std::size_t at = NextCharacter(state.text, 0); at <= state.text.size();
         at = NextCharacter(state.text, at)) {
        // With boundaries at 0, 8 and 16 pixels and a point at 11, the distances are 11, 3 and 5,
        // so the one at 8 wins. The strict comparison gives a tie to the earlier boundary.
        LONG distance = std::abs(x - left - WidthTo(window, state, measure.dc(), at));
        if (distance < bestDistance) {
            best = at;
            bestDistance = distance;
        }
        // The loop's condition still holds at the end of the text, so the loop has to be left
        // here.
        if (at == state.text.size()) {
            break;
        }
    }
    return best;
}

LRESULT OnLeftButtonDown(HWND window, EditState& state, LPARAM lParam) {
    SetFocus(window);
    // The focus change sends messages to other windows too, and their handlers may destroy this
    // field; its state is gone then.
    if (!IsWindow(window)) {
        return 0;
    }
    // The capture keeps mouse moves coming while the pointer is outside the field, so a drag can
    // go on selecting past its edges.
    SetCapture(window);
    state.tracking = true;
    MoveCaret(window, state, OffsetAt(window, state, GET_X_LPARAM(lParam)),
              GetKeyState(VK_SHIFT) < 0);
    return 0;
}

LRESULT OnMouseMove(HWND window, EditState& state, LPARAM lParam) {
    if (state.tracking) {
        // Always extends: the anchor stays where the button went down, or where it was before a
        // Shift click.
        MoveCaret(window, state, OffsetAt(window, state, GET_X_LPARAM(lParam)), true);
    }
    return 0;
}

LRESULT OnLeftButtonUp(EditState& state) {
    // A button that did not go down in this field must not release a capture held for something
    // else.
    if (state.tracking) {
        state.tracking = false;
        ReleaseCapture();
    }
    return 0;
}

LRESULT OnSetText(HWND window, EditState& state, LPARAM lParam) {
    const auto* text = reinterpret_cast<LPCSTR>(lParam);
    state.text = text != nullptr ? text : "";
    // Offsets, scroll and pending bytes belong to the old text, so they are reset before anything
    // measures or paints the new one.
    state.caret = state.anchor = 0;
    state.scroll = 0;
    state.pending.clear();
    MirrorText(window, state);
    Redraw(window);
    (void)NotifyCommand(window, EN_CHANGE);
    return TRUE;
}

LRESULT OnNcCreate(HWND window, EditState& state, WPARAM wParam, LPARAM lParam) {
    // The default processing goes first, so that MirrorText has the last word on the system's copy
    // and a password field's stays empty. No EN_CHANGE is sent for the initial text.
    LRESULT result = DefWindowProcA(window, WM_NCCREATE, wParam, lParam);
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    state.text = create->lpszName != nullptr ? create->lpszName : "";
    MirrorText(window, state);
    return result;
}

LRESULT OnSetSelection(HWND window, EditState& state, WPARAM wParam, LPARAM lParam) {
    auto start = static_cast<INT_PTR>(wParam);
    auto end = static_cast<INT_PTR>(lParam);
    std::size_t size = state.text.size();
    // The end is ignored here: the selection collapses onto the caret, which does not move.
    if (start == -1) {
        state.anchor = state.caret;
    } else {
        // Any negative position means the end of the text, so 0 and -1 select everything. The ends
        // are not sorted: 5 and 2 select the same range as 2 and 5, but leave the caret at 2.
        auto clamp = [&](INT_PTR at) {
            return at < 0 ? size : CharacterStart(state.text, static_cast<std::size_t>(at));
        };
        state.anchor = clamp(start);
        state.caret = clamp(end);
    }
    KeepCaretVisible(window, state);
    Redraw(window);
    return 0;
}

LRESULT OnGetSelection(const EditState& state, WPARAM wParam, LPARAM lParam) {
    auto start = static_cast<DWORD>(SelectionStart(state));
    auto end = static_cast<DWORD>(SelectionEnd(state));
    if (auto* out = reinterpret_cast<DWORD*>(wParam)) {
        *out = start;
    }
    if (auto* out = reinterpret_cast<DWORD*>(lParam)) {
        *out = end;
    }
    // The result has 16 bits for each offset, so a larger one gives -1; the pointers above have
    // received the full values by then.
    if (start > 0xFFFF || end > 0xFFFF) {
        return -1;
    }
    return MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end));
}

LRESULT OnSetReadOnly(HWND window, WPARAM wParam) {
    DWORD style = StyleOf(window);
    // The flag lives in the window's style alone, where typing, Delete and painting look it up
    // each time.
    style = wParam != 0 ? style | ES_READONLY : style & ~ES_READONLY;
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style));
    Redraw(window);
    return TRUE;
}

LRESULT OnFocus(HWND window, EditState& state, bool focused) {
    state.focused = focused;
    // Bytes of a character begun before the focus changed must not join with those that arrive
    // after it.
    state.pending.clear();
    Redraw(window);
    return 0;
}

void PaintSelection(HDC dc, HWND window, const EditState& state, LONG left, const RECT& line) {
    std::size_t start = SelectionStart(state);
    std::size_t end = SelectionEnd(state);
    LONG from = left + WidthTo(window, state, dc, start);
    LONG to = left + WidthTo(window, state, dc, end);
    RECT area = TextArea(window);
    // With the area starting at 2 and a selection from -9 to 51, the band covers 2 to 51, while
    // the text is still drawn from -9 so that its characters fall exactly on those already
    // painted.
    RECT band{std::max(from, area.left), line.top, std::min(to, area.right), line.bottom};
    FillSysColor(dc, band, COLOR_HIGHLIGHT);
    std::string part = Shown(window, std::string_view(state.text).substr(start, end - start));
    RECT text{from, line.top, band.right, line.bottom};
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    DrawTextA(dc, part.c_str(), static_cast<int>(part.size()), &text,
              DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT OnPaint(HWND window, const EditState& state) {
    PaintScope paint(window, state.font.Get());
    HDC dc = paint.dc();
    if (dc == nullptr) {
        return 0;
    }
    RECT client = paint.client();
    bool enabled = IsWindowEnabled(window) != FALSE;
    int background = !enabled || Has(window, ES_READONLY) ? COLOR_BTNFACE : COLOR_WINDOW;
    FillSysColor(dc, client, background);
    LONG height = LineHeight(dc);
    RECT area = TextArea(window);
    LONG left = TextLeft(window, state, dc);
    // Centres the line vertically: a client height of 20 and a line height of 14 give a top of 3.
    RECT line{left, client.top + (client.bottom - client.top - height) / 2, area.right, 0};
    line.bottom = line.top + height;
    std::string shown = Shown(window, state.text);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &line,
              DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    if (state.focused && state.caret != state.anchor) {
        PaintSelection(dc, window, state, left, line);
    }
    // Scrolled text must not show in the left margin.
    FillSysColor(dc, RECT{client.left, client.top, area.left, client.bottom}, background);
    if (state.focused && state.caret == state.anchor) {
        LONG x = left + WidthTo(window, state, dc, state.caret);
        // The right edge is included because the caret after right-aligned text stands exactly at
        // area.right.
        if (x >= area.left && x <= area.right) {
            FillSysColor(dc, RECT{x, line.top, x + 1, line.bottom}, COLOR_WINDOWTEXT);
        }
    }
    return 0;
}

LRESULT Handle(HWND window, EditState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return OnNcCreate(window, state, wParam, lParam);
    case WM_PAINT:
        return OnPaint(window, state);
    // Claims the erasing as done: OnPaint fills the whole client area itself, and a separate erase
    // would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT:
        return OnSetText(window, state, lParam);
    case WM_GETTEXT:
        return CopyTextOut(state.text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state.text.size());
    case WM_CHAR:
        return OnChar(window, state, wParam);
    case WM_KEYDOWN:
        return OnKeyDown(window, state, wParam);
    case WM_LBUTTONDOWN:
        return OnLeftButtonDown(window, state, lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(window, state, lParam);
    case WM_LBUTTONUP:
        return OnLeftButtonUp(state);
    case WM_CAPTURECHANGED:
        // The capture went elsewhere, so no button-up may arrive to end the drag.
        state.tracking = false;
        return 0;
    case WM_SETFOCUS:
        return OnFocus(window, state, true);
    case WM_KILLFOCUS:
        return OnFocus(window, state, false);
    case WM_ENABLE:
        Redraw(window);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
        return state.font.Set(window, wParam, lParam);
    case WM_GETFONT:
        // Gives the stored handle, null until WM_SETFONT, rather than the system font that Get
        // falls back on.
        return reinterpret_cast<LRESULT>(state.font.font);
    case EM_SETSEL:
        return OnSetSelection(window, state, wParam, lParam);
    case EM_GETSEL:
        return OnGetSelection(state, wParam, lParam);
    case EM_LIMITTEXT:
        state.limit = wParam == 0 ? kMostLimit : std::min<std::size_t>(wParam, kMostLimit);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state.limit);
    case EM_SETREADONLY:
        return OnSetReadOnly(window, wParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProcedure<EditState, Handle>(window, message, wParam, lParam);
}
