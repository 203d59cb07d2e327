/*
 * Paints a button from its window style, its text, whether it is enabled, and the ButtonState it
 * is given, which is read and never changed here. PaintButton opens the paint scope, then picks
 * one painter by the button type in the style. Check boxes and radio buttons take the same route:
 * background, glyph placed by GlyphBox, then PaintBoxLabel for the text and focus. The painters
 * measure and draw with the font that the scope has selected, so they work only while it is open.
 */
#include "platform/controls/Button.h"
#include "platform/controls/ControlDraw.h"
#include "platform/controls/ControlText.h"

#include <string>

namespace {

constexpr LONG kBoxSize = 13;
constexpr LONG kRadioSize = 12;
constexpr LONG kLabelGap = 4;
constexpr LONG kGroupTextLeft = 8;

// Works from the outside in: each frame shrinks r, and what follows is placed in what remains. A
// pressed default button of 75 by 23 goes from (0,0,75,23) to (1,1,74,22) after the default frame
// and (2,2,73,21) after the pressed one.
void PaintPushButton(HDC dc, RECT r, HWND window, const ButtonState& state, bool isDefault) {
    FillSysColor(dc, r, COLOR_BTNFACE);
    if (isDefault) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    if (state.pushed) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    }
    RECT label = r;
    InflateRect(&label, -2, -2);
    // The text moves down and right with the press. In the 75 by 23 example the label goes from
    // (4,4,71,19) to (5,5,72,20).
    if (state.pushed) {
        OffsetRect(&label, 1, 1);
    }
    DrawLabel(dc, WindowTextOf(window), label, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
              IsWindowEnabled(window) != FALSE);
    if (state.focused) {
        // Taken from r and not from label, so the focus rectangle does not take part in the
        // one-pixel shift.
        RECT focus = r;
        InflateRect(&focus, -3, -3);
        DrawFocusRectangle(dc, focus);
    }
}

// The text beside a check box or radio button, and the focus rectangle around it.
void PaintBoxLabel(HDC dc, const RECT& client, HWND window, const ButtonState& state,
                   bool leftText) {
    RECT label = client;
    // The check box size serves radio buttons too, so both kinds of label start at the same place:
    // 17 pixels in from the left, although the radio glyph is one pixel narrower.
    if (leftText) {
        label.right -= kBoxSize + kLabelGap;
    } else {
        label.left += kBoxSize + kLabelGap;
    }
    std::string text = WindowTextOf(window);
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    DrawLabel(dc, text, label, format, IsWindowEnabled(window) != FALSE);
    if (state.focused && !text.empty()) {
        // DT_CALCRECT measures without drawing and leaves the top where it was, so the vertical
        // centring is redone by hand. For a label from 0 to 20 and text 13 high, top becomes 3 and
        // bottom 16, then 2 and 17 with the margin. The intersection keeps that margin inside the
        // client area.
        RECT bounds = label;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &bounds, format | DT_CALCRECT);
        LONG height = bounds.bottom - bounds.top;
        bounds.top = label.top + (label.bottom - label.top - height) / 2;
        bounds.bottom = bounds.top + height;
        InflateRect(&bounds, 1, 1);
        IntersectRect(&bounds, &bounds, &client);
        DrawFocusRectangle(dc, bounds);
    }
}

// The square of a check box or radio button: at the left, or at the right with BS_LEFTTEXT,
// centred from top to bottom.
RECT GlyphBox(const RECT& client, LONG size, bool leftText) {
    LONG left = leftText ? client.right - size : client.left;
    // The odd pixel goes below: a 13-pixel box in a client 20 high starts at 3, with 4 left under
    // it.
    LONG top = client.top + (client.bottom - client.top - size) / 2;
    return RECT{left, top, left + size, top + size};
}

void PaintCheckBox(HDC dc, const RECT& client, HWND window, const ButtonState& state) {
    bool enabled = IsWindowEnabled(window) != FALSE;
    bool leftText = (StyleOf(window) & BS_LEFTTEXT) != 0;
    FillSysColor(dc, client, COLOR_BTNFACE);
    RECT box = GlyphBox(client, kBoxSize, leftText);
    // BF_ADJUST shrinks box to the inside of the two-pixel edge, 9 by 9, so the fill below spares
    // the edge and the 7 by 7 tick has one pixel free all round.
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    bool grey = state.pushed || !enabled || state.check == BST_INDETERMINATE;
    FillSysColor(dc, box, grey ? COLOR_BTNFACE : COLOR_WINDOW);
    if (state.check != BST_UNCHECKED) {
        // The indeterminate state draws the same tick as the checked one, but in grey even when
        // the button is enabled.
        COLORREF ink =
            GetSysColor(enabled && state.check == BST_CHECKED ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        DrawPattern(dc, box.left + 1, box.top + 1,
                    {"      x", "     xx", "x   xxx", "xx xxx ", "xxxxx  ", " xxx   ", "  x    "},
                    {{'x', ink}});
    }
    PaintBoxLabel(dc, client, window, state, leftText);
}

// The circle's outer ring is shadow above and left, highlight below and right; its inner ring
// dark and light the same way.
void PaintRadioButton(HDC dc, const RECT& client, HWND window, const ButtonState& state) {
    bool enabled = IsWindowEnabled(window) != FALSE;
    bool leftText = (StyleOf(window) & BS_LEFTTEXT) != 0;
    FillSysColor(dc, client, COLOR_BTNFACE);
    RECT box = GlyphBox(client, kRadioSize, leftText);
    COLORREF inside = GetSysColor(state.pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
    // Spaces in the corners draw nothing, so the face colour filled above shows around the circle.
    DrawPattern(dc, box.left, box.top,
                {"    ssss    ", "  ssddddss  ", " sddwwwwddh ", " sdwwwwwwlh ", "sdwwwwwwwwlh",
                 "sdwwwwwwwwlh", "sdwwwwwwwwlh", "sdwwwwwwwwlh", " sdwwwwwwlh ", " sdlwwwwllh ",
                 "  hhllllhh  ", "    hhhh    "},
                {{'s', GetSysColor(COLOR_3DSHADOW)},
                 {'d', GetSysColor(COLOR_3DDKSHADOW)},
                 {'l', GetSysColor(COLOR_3DLIGHT)},
                 {'h', GetSysColor(COLOR_3DHIGHLIGHT)},
                 {'w', inside}});
    // Any state but unchecked gets the dot. It is 4 pixels wide at offset 4, which leaves 4 on
    // either side in the 12-pixel circle.
    if (state.check != BST_UNCHECKED) {
        COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        DrawPattern(dc, box.left + 4, box.top + 4, {" xx ", "xxxx", "xxxx", " xx "}, {{'x', ink}});
    }
    PaintBoxLabel(dc, client, window, state, leftText);
}

// Only the frame and the title: what lies inside belongs to the parent and the controls there.
void PaintGroupBox(HDC dc, const RECT& client, HWND window) {
    std::string text = WindowTextOf(window);
    LONG height = LineHeight(dc);
    RECT frame = client;
    // The top line runs through the middle of the title: with a line height of 13 the frame starts
    // 6 pixels down.
    frame.top += height / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (text.empty()) {
        return;
    }
    RECT title{client.left + kGroupTextLeft, client.top, client.right - kGroupTextLeft,
               client.top + height};
    RECT bounds = title;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    // Room for two pixels of background on each side of the title. Text 30 wide from 8 gives a gap
    // from 8 to 42, and the InflateRect below brings the text back to 10 to 40. A long title is
    // held to title.right.
    bounds.right = std::min(bounds.right + 4, title.right);
    bounds.bottom = title.bottom;
    // Must come after DrawEdge, since it wipes the part of the frame line that would otherwise run
    // through the title.
    FillSysColor(dc, bounds, COLOR_BTNFACE);
    InflateRect(&bounds, -2, 0);
    DrawLabel(dc, text, bounds, DT_LEFT | DT_SINGLELINE, IsWindowEnabled(window) != FALSE);
}

} // namespace

void PaintButton(HWND window, const ButtonState& state) {
    PaintScope paint(window, state.font.Get());
    // Returning here still runs the scope's destructor, so EndPaint is called on this path too.
    if (paint.dc() == nullptr) {
        return;
    }
    RECT client = paint.client();
    // The mask removes flags such as BS_LEFTTEXT, which the painters read for themselves. Types
    // without a case are painted as plain push buttons.
    switch (StyleOf(window) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        PaintCheckBox(paint.dc(), client, window, state);
        break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        PaintRadioButton(paint.dc(), client, window, state);
        break;
    case BS_GROUPBOX:
        PaintGroupBox(paint.dc(), client, window);
        break;
    case BS_DEFPUSHBUTTON:
        PaintPushButton(paint.dc(), client, window, state, true);
        break;
    default:
        PaintPushButton(paint.dc(), client, window, state, false);
        break;
    }
}
