/*
 * Draws what lies outside a window's client area and tells which part of a window a screen point
 * falls on. Painting copies what it needs under the system lock and lets the lock go, because
 * GetWindowDC takes the same lock again. It then works from the outside in, with one rectangle
 * that shrinks as frame, caption and client edge take their share. Hit testing asks for the same
 * caption and close box rectangles as painting, so what is drawn and what is hit agree.
 */
#include "platform/window/NonClient.h"

#include "platform/gdi/Font.h"
#include "platform/window/Geometry.h"
#include "platform/window/Paint.h"

namespace {

// The rectangles are in window coordinates, with 0,0 at the outer top left corner, which is also
// how the window's DC counts.
struct FrameLook {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT window{};
    RECT caption{};
    RECT closeBox{};
    bool active = false;
    bool closePressed = false;
    std::string text;
};

std::optional<FrameLook> LookOf(HWND window) {
    ThreadQueue& q = MyQueue();
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(window);
    if (w == nullptr) {
        return std::nullopt;
    }
    return FrameLook{w->style,
                     w->exStyle,
                     RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top},
                     CaptionRect(*w),
                     CloseBoxRect(*w),
                     System().foreground == window,
                     q.closeArmed == window,
                     w->text};
}

HFONT CaptionFont() {
    // Made once and shared by later calls, so callers select it out again but must not delete it.
    static HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                                    "ＭＳ Ｐゴシック");
    return font;
}

void Fill(HDC dc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The classic close glyph: two strokes, two pixels wide, eight by seven.
void DrawCloseBox(HDC dc, RECT box, bool pressed) {
    Fill(dc, box, GetSysColor(COLOR_BTNFACE));
    RECT edge = box;
    DrawEdge(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // A pressed glyph moves one pixel right and down with the sunken edge. The strokes run from x
    // to x + 7: row 0 inks x, x+1 and x+6, x+7, row 3 has both strokes at x+3, and row 6 mirrors
    // row 0.
    LONG x = box.left + 4 + (pressed ? 1 : 0);
    LONG y = box.top + 3 + (pressed ? 1 : 0);
    COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    for (LONG i = 0; i < 7; ++i) {
        Fill(dc, RECT{x + i, y + i, x + i + 2, y + i + 1}, ink);
        Fill(dc, RECT{x + 6 - i, y + i, x + 8 - i, y + i + 1}, ink);
    }
}

void DrawCaption(HDC dc, const FrameLook& look) {
    RECT bar = look.caption;
    // The caption's last row is kept out of the bar and gets the face colour as a dividing line.
    bar.bottom -= 1;
    Fill(dc, bar, GetSysColor(look.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    Fill(dc, RECT{bar.left, bar.bottom, bar.right, look.caption.bottom},
         GetSysColor(COLOR_BTNFACE));
    RECT text{bar.left + 3, bar.top, bar.right - 2, bar.bottom};
    if (!IsRectEmpty(&look.closeBox)) {
        text.right = look.closeBox.left - 2;
        DrawCloseBox(dc, look.closeBox, look.closePressed);
    }
    HGDIOBJ previous = SelectObject(dc, CaptionFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(look.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawTextA(dc, look.text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
}

// Leaves in r what is inside the frame, for the caller to go on with. The raised edge takes two
// pixels and the loop adds one ring for each further one: a width of 4 runs it twice and shrinks r
// by 4 on each side.
void DrawFrame(HDC dc, RECT& r, const FrameLook& look) {
    LONG width = FrameWidth(look.style, look.exStyle);
    if (width == kBorder) {
        HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
        FrameRect(dc, &r, frame);
        InflateRect(&r, -1, -1);
        return;
    }
    if (width == 0) {
        return;
    }
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    for (LONG i = 2; i < width; ++i) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        InflateRect(&r, -1, -1);
    }
}

} // namespace

void PaintNonClient(HWND window) {
    std::optional<FrameLook> look = LookOf(window);
    if (!look) {
        return;
    }
    HDC dc = GetWindowDC(window);
    if (dc == nullptr) {
        return;
    }
    RECT r = look->window;
    DrawFrame(dc, r, *look);
    if (!IsRectEmpty(&look->caption)) {
        DrawCaption(dc, *look);
        r.top = look->caption.bottom;
    }
    if (look->exStyle & WS_EX_CLIENTEDGE) {
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    } else if (look->exStyle & WS_EX_STATICEDGE) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    // Releasing also presents the top-level window's surface, which is what hands the new frame to
    // the display.
    ReleaseDC(window, dc);
}

LRESULT HitTest(HWND window, POINT screenPoint) {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(window);
    if (w == nullptr) {
        return HTNOWHERE;
    }
    RECT outer = WindowRectOnScreenLocked(*w);
    if (!PtInRect(&outer, screenPoint)) {
        return HTNOWHERE;
    }
    RECT client = ClientRectOnScreenLocked(*w);
    if (PtInRect(&client, screenPoint)) {
        return HTCLIENT;
    }
    // From screen to window coordinates: with the window at 100,50 the point 105,60 becomes 5,10.
    POINT local{screenPoint.x - outer.left, screenPoint.y - outer.top};
    RECT closeBox = CloseBoxRect(*w);
    if (PtInRect(&closeBox, local)) {
        return HTCLOSE;
    }
    RECT caption = CaptionRect(*w);
    // An empty rectangle holds no point, so a window with no caption ends at HTBORDER here.
    return PtInRect(&caption, local) ? HTCAPTION : HTBORDER;
}
