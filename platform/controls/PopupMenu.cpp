/*
 * Shows a pop-up menu and runs its own message loop until an item is chosen or the menu is
 * cancelled. TrackPopupMenu copies the items, lays them out, creates the window and enters Loop.
 * Loop handles keys itself and dispatches the mouse to PopupMenuProcedure, which finds the same
 * Tracking object through the window's data. Both paths report by setting done and chosen in it,
 * and a chosen of 0 stands for cancelled. The window must hold the mouse capture throughout, as
 * losing it ends the loop.
 */
#include "platform/controls/ControlDraw.h"
#include "platform/controls/MenuTable.h"
#include "platform/controls/Register.h"
#include "platform/gdi/Font.h"
#include "platform/window/Queue.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr LONG kFrame = 3;
constexpr LONG kTextLeft = 18;
constexpr LONG kTextRight = 18;
constexpr LONG kSeparatorHeight = 8;

// A menu being tracked; it lives on TrackPopupMenu's stack, and its window points to it.
struct Tracking {
    HMENU menu = nullptr;
    UINT flags = 0;
    // A copy taken at the start, so edits made to the menu while it is shown do not change these
    // items or put them out of step with rects.
    std::vector<MenuItem> items;
    std::vector<RECT> rects; // in the pop-up's client coordinates
    SIZE size{};
    int highlight = -1;
    bool done = false;
    UINT_PTR chosen = 0;
};

HFONT MenuFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Takes two passes, as the right edge is known only after the widest text. With a line height of
// 13, a text 40 wide, a separator and a text 60 wide, the items span 3 to 22, 22 to 30 and 30 to
// 49; the size is 102 by 52 and each right edge becomes 99.
void LayOut(Tracking& t) {
    MeasureScope measure(MenuFont());
    LONG itemHeight = LineHeight(measure.dc()) + 6;
    LONG widest = 0;
    LONG y = kFrame;
    for (const MenuItem& item : t.items) {
        RECT bounds{};
        DrawTextA(measure.dc(), item.text.c_str(), static_cast<int>(item.text.size()), &bounds,
                  DT_SINGLELINE | DT_CALCRECT);
        widest = std::max(widest, bounds.right);
        LONG height = item.Separator() ? kSeparatorHeight : itemHeight;
        t.rects.push_back(RECT{kFrame, y, 0, y + height});
        y += height;
    }
    t.size = SIZE{kTextLeft + widest + kTextRight + 2 * kFrame, y + kFrame};
    for (RECT& r : t.rects) {
        r.right = t.size.cx - kFrame;
    }
}

// The menu's top left corner for the point and the alignment, kept on the screen.
POINT Place(const Tracking& t, int x, int y) {
    if (t.flags & TPM_RIGHTALIGN) {
        x -= t.size.cx;
    } else if (t.flags & TPM_CENTERALIGN) {
        x -= t.size.cx / 2;
    }
    if (t.flags & TPM_BOTTOMALIGN) {
        y -= t.size.cy;
    } else if (t.flags & TPM_VCENTERALIGN) {
        y -= t.size.cy / 2;
    }
    LONG width = GetSystemMetrics(SM_CXSCREEN);
    LONG height = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 800 wide, a menu 102 wide asked for at 750 moves to 698. The inner max keeps the
    // upper bound from going below 0, which std::clamp does not allow; a menu larger than the
    // screen starts at 0.
    return POINT{std::clamp<LONG>(x, 0, std::max<LONG>(0, width - t.size.cx)),
                 std::clamp<LONG>(y, 0, std::max<LONG>(0, height - t.size.cy))};
}

// Greyed and disabled items are found too, so they can be highlighted; Choose is what refuses
// them. The frame and the separators give -1.
int ItemAt(const Tracking& t, POINT client) {
    for (std::size_t i = 0; i < t.rects.size(); ++i) {
        if (PtInRect(&t.rects[i], client) && !t.items[i].Separator()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The check spares a repaint for each mouse move within the same item.
void Highlight(HWND popup, Tracking& t, int item) {
    if (t.highlight != item) {
        t.highlight = item;
        InvalidateRect(popup, nullptr, FALSE);
    }
}

void Choose(Tracking& t, int item) {
    if (item >= 0 && t.items[static_cast<std::size_t>(item)].Choosable()) {
        t.chosen = t.items[static_cast<std::size_t>(item)].id;
        t.done = true;
    }
}

// Up and Down move over the separators, round the ends.
void Step(HWND popup, Tracking& t, int direction) {
    auto count = static_cast<int>(t.items.size());
    // With nothing highlighted, the start lies just outside the list, so Down reaches item 0 and
    // Up the last one. Adding count keeps the remainder from going negative: in a menu of three,
    // Up from 0 gives (0 - 1 + 3) % 3 = 2. The limit on tries ends the search in a menu of
    // separators only.
    int at = t.highlight < 0 ? (direction > 0 ? -1 : count) : t.highlight;
    for (int tries = 0; tries < count; ++tries) {
        at = (at + direction + count) % count;
        if (!t.items[static_cast<std::size_t>(at)].Separator()) {
            Highlight(popup, t, at);
            return;
        }
    }
}

void OnKey(HWND popup, Tracking& t, WPARAM key) {
    switch (key) {
    case VK_ESCAPE:
    case VK_MENU:
        t.done = true;
        break;
    case VK_UP:
        Step(popup, t, -1);
        break;
    case VK_DOWN:
        Step(popup, t, 1);
        break;
    case VK_RETURN:
        Choose(t, t.highlight);
        break;
    default:
        break;
    }
}

// A letter chooses the item whose text underlines it.
void OnCharacter(Tracking& t, WPARAM character) {
    auto wanted = std::tolower(static_cast<unsigned char>(character));
    for (std::size_t i = 0; i < t.items.size(); ++i) {
        const std::string& text = t.items[i].text;
        std::size_t mark = 0;
        // A doubled "&" is a literal one and marks nothing, so pairs are skipped. In "R&&D &Save"
        // the search finds 1, goes on from 3 and stops at 5, giving "S". A lone "&" at the end of
        // the text marks no letter.
        while ((mark = text.find('&', mark)) != std::string::npos && mark + 1 < text.size() &&
               text[mark + 1] == '&') {
            mark += 2;
        }
        if (mark != std::string::npos && mark + 1 < text.size() &&
            std::tolower(static_cast<unsigned char>(text[mark + 1])) == wanted) {
            Choose(t, static_cast<int>(i));
            return;
        }
    }
}

bool IsChoosingButton(const Tracking& t, UINT message) {
    return message == WM_LBUTTONUP || (message == WM_RBUTTONUP && (t.flags & TPM_RIGHTBUTTON));
}

// The pop-up holds the mouse, so every mouse message is its own, points outside it included.
void OnMouse(HWND popup, Tracking& t, UINT message, LPARAM lParam) {
    // The signed macros matter here: with the mouse captured, a point left of or above the menu
    // has negative coordinates.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client{0, 0, t.size.cx, t.size.cy};
    bool inside = PtInRect(&client, point) != FALSE;
    int item = inside ? ItemAt(t, point) : -1;
    switch (message) {
    case WM_MOUSEMOVE:
        Highlight(popup, t, item);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (!inside) {
            t.done = true;
        } else {
            Highlight(popup, t, item);
        }
        break;
    default:
        if (IsChoosingButton(t, message)) {
            Choose(t, item);
        }
        break;
    }
}

// Relies on the message numbers from WM_MOUSEMOVE to WM_RBUTTONUP being consecutive; the wheel and
// the middle button lie outside the range.
bool IsMouse(UINT message) {
    return message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP;
}

bool IsKey(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

void Loop(HWND popup, HWND owner, Tracking& t) {
    MSG msg{};
    while (!t.done) {
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // The quit message was meant for the caller's own loop, so it is posted again for that
            // loop to find.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Keys are taken whichever window they are addressed to and are not dispatched, so the
        // window with the focus does not react to them. TranslateMessage queues the character that
        // a later pass gives to OnCharacter.
        if (IsKey(msg.message)) {
            if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
                TranslateMessage(&msg);
                OnKey(popup, t, msg.wParam);
            } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
                OnCharacter(t, msg.wParam);
            }
        } else if (msg.hwnd != popup && (IsMouse(msg.message) || (msg.message >= WM_NCMOUSEMOVE &&
                                                                  msg.message <= WM_NCRBUTTONUP))) {
            // The mouse went to another window: the menu lost it.
            t.done = msg.message != WM_MOUSEMOVE && msg.message != WM_NCMOUSEMOVE;
        } else {
            DispatchMessageA(&msg);
        }
        // Checked after each message, since a dispatched handler may have destroyed a window or
        // the menu, or taken the capture. Clearing chosen makes this a cancel even if the same
        // message chose an item.
        if (!IsWindow(popup) || !IsWindow(owner) || !IsMenu(t.menu) || GetCapture() != popup) {
            t.done = true;
            t.chosen = 0;
        }
    }
}

void PaintItem(HDC dc, const Tracking& t, std::size_t index) {
    const MenuItem& item = t.items[index];
    RECT r = t.rects[index];
    if (item.Separator()) {
        RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    bool lit = static_cast<int>(index) == t.highlight;
    if (lit) {
        FillSysColor(dc, r, COLOR_HIGHLIGHT);
    }
    RECT text{r.left + kTextLeft, r.top, r.right - kTextRight, r.bottom};
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    if (!item.Choosable() && !lit) {
        DrawLabel(dc, item.text, text, format, false);
    } else {
        // A highlighted item that cannot be chosen keeps grey ink on the highlight colour, so it
        // still looks unavailable.
        int ink = !item.Choosable() ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        DrawLabel(dc, item.text, text, format, true, ink);
    }
}

void Paint(HWND popup, const Tracking* t) {
    PaintScope paint(popup, MenuFont());
    if (paint.dc() == nullptr) {
        return;
    }
    RECT client = paint.client();
    FillSysColor(paint.dc(), client, COLOR_MENU);
    DrawEdge(paint.dc(), &client, EDGE_RAISED, BF_RECT);
    for (std::size_t i = 0; t != nullptr && i < t->items.size(); ++i) {
        PaintItem(paint.dc(), *t, i);
    }
}

// One menu at a time on each thread, as its loop owns the thread's input.
thread_local bool t_tracking = false;

// Ties the flag to a scope, so that each way out of TrackPopupMenu clears it. It cannot be copied,
// as the end of a copy would clear the flag too early.
class TrackingFlag {
public:
    TrackingFlag() { t_tracking = true; }
    TrackingFlag(const TrackingFlag&) = delete;
    TrackingFlag& operator=(const TrackingFlag&) = delete;
    ~TrackingFlag() { t_tracking = false; }
};

std::vector<RECT> OnScreen(const Tracking& t, POINT origin) {
    std::vector<RECT> rects = t.rects;
    for (RECT& r : rects) {
        OffsetRect(&r, origin.x, origin.y);
    }
    return rects;
}

} // namespace

LRESULT PopupMenuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // Keeps the Tracking pointer that TrackPopupMenu passed as the creation parameter;
        // painting and mouse handling read it from here and do nothing with a null one.
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_PAINT:
        Paint(window, reinterpret_cast<const Tracking*>(GetWindowLongPtrA(window, 0)));
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // Whichever loop dispatches the mouse, it reaches the menu being tracked.
        if (auto* t = reinterpret_cast<Tracking*>(GetWindowLongPtrA(window, 0))) {
            OnMouse(window, *t, message, lParam);
        }
        return 0;
    // Paint fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_NCDESTROY:
        // The Tracking object ends with TrackPopupMenu's stack frame, so the window gives up its
        // pointer to it.
        SetWindowLongPtrA(window, 0, 0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND window, const RECT*) {
    std::optional<std::vector<MenuItem>> items = ItemsOf(menu);
    if (!items) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(window) || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (t_tracking) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return FALSE;
    }
    if (items->empty()) {
        return FALSE;
    }
    // Set only after the check above: created earlier, it would clear the running menu's flag when
    // this call is refused.
    TrackingFlag tracking;
    Tracking t;
    t.menu = menu;
    t.flags = flags;
    t.items = std::move(*items);
    LayOut(t);
    POINT at = Place(t, x, y);
    HWND popup = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupMenuClass, "", WS_POPUP,
                                 at.x, at.y, t.size.cx, t.size.cy, window, nullptr, nullptr, &t);
    if (popup == nullptr) {
        return FALSE;
    }
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    // This has to come before Loop, which cancels the menu once the pop-up is without the capture.
    SetCapture(popup);
    ShowTracked(menu, OnScreen(t, at));
    Loop(popup, window, t);
    HideTracked(menu);
    // Another window may have taken the capture meanwhile, and it must keep it.
    if (GetCapture() == popup) {
        ReleaseCapture();
    }
    DestroyWindow(popup);
    if (flags & TPM_RETURNCMD) {
        return static_cast<BOOL>(t.chosen);
    }
    if (t.chosen != 0) {
        // Posted rather than sent, so the owner handles the command after this call has returned
        // and the menu is gone.
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(t.chosen), 0), 0);
    }
    return TRUE;
}
