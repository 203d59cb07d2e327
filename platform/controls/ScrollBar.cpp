/*
 * Lays out, paints and hit-tests scroll bars inside a control's client area, and turns mouse input
 * into scroll positions. TrackOf derives the pixel geometry from a bar's rectangle and axis;
 * painting, hit-testing and dragging all go through it, so they agree on where the thumb is.
 * ScrollBars::Update stores the layout that Draw, Press and Move read, so it has to run before
 * them and again when the client or the content changes. Press may start a drag, Move follows it
 * and Release ends it; repainting after a change is left to the caller.
 */
#include "platform/controls/ScrollBar.h"

#include "platform/controls/ControlDraw.h"

#include <algorithm>

namespace {

constexpr LONG kMinThumb = 8;

// One metric serves as the thickness of both bars and as the length of their arrow buttons.
LONG BarSize() {
    return GetSystemMetrics(SM_CXVSCROLL);
}

// The arrow buttons and the track between them, along the bar.
struct Track {
    LONG start = 0; // first pixel of the track
    LONG length = 0;
    // Zero means there is no thumb to draw or hit: the content fits, or the track has no length.
    LONG thumbLength = 0;
    LONG thumbStart = 0;
};

// For a vertical bar from 0 to 200 with 17 pixel arrows, the track starts at 17 and is 166 long.
// With page 10 of total 40 the thumb is 166 * 10 / 40 = 41 long, which leaves 125 pixels of room;
// position 15 of at most 30 puts its start at 17 + 62 = 79.
Track TrackOf(const ScrollBar& bar) {
    LONG begin = bar.vertical ? bar.rect.top : bar.rect.left;
    LONG end = bar.vertical ? bar.rect.bottom : bar.rect.right;
    // A bar too short for two full arrows is split between them, which leaves a track of at most
    // one pixel.
    LONG arrow = std::min(BarSize(), (end - begin) / 2);
    Track track;
    track.start = begin + arrow;
    track.length = std::max<LONG>(0, end - begin - 2 * arrow);
    const ScrollAxis& axis = bar.axis;
    if (axis.total <= 0 || axis.page >= axis.total) {
        return track;
    }
    // The product is taken in 64 bits because track length times page can exceed a LONG before the
    // division.
    track.thumbLength = std::max<LONG>(
        kMinThumb, static_cast<LONG>(std::int64_t{track.length} * axis.page / axis.total));
    // The minimum length may be more than a short track holds, so the track has the last word: a 5
    // pixel track gets a 5 pixel thumb and no room to move.
    track.thumbLength = std::min(track.thumbLength, track.length);
    LONG room = track.length - track.thumbLength;
    track.thumbStart =
        track.start +
        (axis.Most() > 0 ? static_cast<LONG>(std::int64_t{room} * axis.position / axis.Most()) : 0);
    return track;
}

RECT Along(const ScrollBar& bar, LONG from, LONG to) {
    return bar.vertical ? RECT{bar.rect.left, from, bar.rect.right, to}
                        : RECT{from, bar.rect.top, to, bar.rect.bottom};
}

void DrawArrowButton(HDC dc, RECT box, bool vertical, bool back) {
    DrawEdge(dc, &box, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    LONG cx = (box.left + box.right) / 2;
    LONG cy = (box.top + box.bottom) / 2;
    COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    if (vertical) {
        if (back) {
            DrawPattern(dc, cx - 4, cy - 2, {"   x   ", "  xxx  ", " xxxxx ", "xxxxxxx"},
                        {{'x', ink}});
        } else {
            DrawPattern(dc, cx - 4, cy - 2, {"xxxxxxx", " xxxxx ", "  xxx  ", "   x   "},
                        {{'x', ink}});
        }
    } else if (back) {
        DrawPattern(dc, cx - 3, cy - 4, {"   x", "  xx", " xxx", "xxxx", " xxx", "  xx", "   x"},
                    {{'x', ink}});
    } else {
        DrawPattern(dc, cx - 2, cy - 4, {"x   ", "xx  ", "xxx ", "xxxx", "xxx ", "xx  ", "x   "},
                    {{'x', ink}});
    }
}

// The classic track: light grey and white in a chequer.
void DrawTrack(HDC dc, const RECT& r) {
    FillSysColor(dc, r, COLOR_BTNFACE);
    HBRUSH white = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    for (LONG y = r.top; y < r.bottom; ++y) {
        // The start shifts with the row so that dots fall where x + y is even; the pattern depends
        // on client coordinates, not on where the track begins.
        for (LONG x = r.left + (y + r.left) % 2; x < r.right; x += 2) {
            RECT dot{x, y, x + 1, y + 1};
            FillRect(dc, &dot, white);
        }
    }
}

} // namespace

void ScrollAxis::Clamp() {
    position = std::clamp(position, 0, Most());
}

ScrollLayout LayOutScrollBars(const RECT& client, LONG contentWidth, LONG contentHeight) {
    ScrollLayout layout;
    LONG size = BarSize();
    LONG width = client.right - client.left;
    LONG height = client.bottom - client.top;
    // Each bar takes room from the other direction, so one may bring the other.
    for (int round = 0; round < 2; ++round) {
        // The second round lets the horizontal bar bring the vertical one. With a 100 by 100
        // client, 16 pixel bars and content 120 wide and 90 high, round one finds only the
        // horizontal bar; round two compares 90 with 84 and adds the vertical one.
        layout.vertical = contentHeight > height - (layout.horizontal ? size : 0);
        layout.horizontal = contentWidth > width - (layout.vertical ? size : 0);
    }
    layout.view = client;
    if (layout.vertical) {
        layout.view.right = std::max(client.left, client.right - size);
        layout.verticalBar = RECT{layout.view.right, client.top, client.right, client.bottom};
    }
    if (layout.horizontal) {
        layout.view.bottom = std::max(client.top, client.bottom - size);
        // The view's right edge is already reduced for a vertical bar, so this bar stops short of
        // it; the vertical bar is then cut to match, and the square left over becomes the corner.
        layout.horizontalBar =
            RECT{client.left, layout.view.bottom, layout.view.right, client.bottom};
        if (layout.vertical) {
            layout.verticalBar.bottom = layout.view.bottom;
            layout.corner =
                RECT{layout.view.right, layout.view.bottom, client.right, client.bottom};
        }
    }
    return layout;
}

void DrawScrollBar(HDC dc, const ScrollBar& bar) {
    Track track = TrackOf(bar);
    LONG end = bar.vertical ? bar.rect.bottom : bar.rect.right;
    LONG begin = bar.vertical ? bar.rect.top : bar.rect.left;
    DrawArrowButton(dc, Along(bar, begin, track.start), bar.vertical, true);
    DrawArrowButton(dc, Along(bar, track.start + track.length, end), bar.vertical, false);
    DrawTrack(dc, Along(bar, track.start, track.start + track.length));
    // The thumb is painted after the track because it covers part of it.
    if (track.thumbLength > 0) {
        RECT thumb = ThumbRect(bar);
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

RECT ThumbRect(const ScrollBar& bar) {
    Track track = TrackOf(bar);
    if (track.thumbLength == 0) {
        return RECT{};
    }
    return Along(bar, track.thumbStart, track.thumbStart + track.thumbLength);
}

ScrollPart HitScrollBar(const ScrollBar& bar, POINT point) {
    if (!PtInRect(&bar.rect, point)) {
        return ScrollPart::None;
    }
    Track track = TrackOf(bar);
    LONG at = bar.vertical ? point.y : point.x;
    if (at < track.start) {
        return ScrollPart::LineBack;
    }
    if (at >= track.start + track.length) {
        return ScrollPart::LineForward;
    }
    // Without a thumb the track answers nothing, though the arrows above still do.
    if (track.thumbLength == 0) {
        return ScrollPart::None;
    }
    if (at < track.thumbStart) {
        return ScrollPart::PageBack;
    }
    return at < track.thumbStart + track.thumbLength ? ScrollPart::Thumb : ScrollPart::PageForward;
}

int ScrollTo(const ScrollBar& bar, ScrollPart part, int line) {
    const ScrollAxis& axis = bar.axis;
    // At least one unit, so a page click still moves when not even one whole row is in view.
    int page = std::max(1, axis.page);
    int position = axis.position;
    switch (part) {
    case ScrollPart::LineBack:
        position -= line;
        break;
    case ScrollPart::LineForward:
        position += line;
        break;
    case ScrollPart::PageBack:
        position -= page;
        break;
    case ScrollPart::PageForward:
        position += page;
        break;
    default:
        break;
    }
    return std::clamp(position, 0, axis.Most());
}

// The inverse of TrackOf. Adding half the room rounds to the nearest position, which undoes the
// rounding down there: with room 125 and at most 30, offset 62 gives (1860 + 62) / 125 = 15 again.
int PositionForThumb(const ScrollBar& bar, LONG thumbStart) {
    Track track = TrackOf(bar);
    LONG room = track.length - track.thumbLength;
    if (room <= 0) {
        return 0;
    }
    LONG offset = std::clamp<LONG>(thumbStart - track.start, 0, room);
    return static_cast<int>((std::int64_t{offset} * bar.axis.Most() + room / 2) / room);
}

void ScrollBars::Update(const RECT& client, LONG contentWidth, int rows, LONG rowHeight,
                        LONG header) {
    layout = LayOutScrollBars(client, contentWidth, header + rows * rowHeight);
    // The header does not scroll, so it is left out. The page counts whole rows only: 80 pixels of
    // 15 pixel rows make a page of 5, and the last row can be brought fully into view.
    LONG viewHeight = layout.view.bottom - layout.view.top - header;
    vertical.page = rowHeight > 0 ? std::max<int>(0, viewHeight / rowHeight) : 0;
    vertical.total = rows;
    // Fewer rows or a taller client may have left the old position past the end.
    vertical.Clamp();
    horizontal.page = layout.view.right - layout.view.left;
    horizontal.total = contentWidth;
    horizontal.Clamp();
}

// The result holds a copy of the axis, so a new position must be written to vertical or
// horizontal, as Press and Move do.
ScrollBar ScrollBars::Bar(bool isVertical) const {
    return isVertical ? ScrollBar{layout.verticalBar, true, vertical}
                      : ScrollBar{layout.horizontalBar, false, horizontal};
}

void ScrollBars::Draw(HDC dc) const {
    if (layout.vertical) {
        DrawScrollBar(dc, Bar(true));
    }
    if (layout.horizontal) {
        DrawScrollBar(dc, Bar(false));
    }
    if (layout.vertical && layout.horizontal) {
        FillSysColor(dc, layout.corner, COLOR_BTNFACE);
    }
}

bool ScrollBars::Press(HWND window, POINT point) {
    constexpr int kPixelLine = 16;
    for (bool isVertical : {true, false}) {
        if (!(isVertical ? layout.vertical : layout.horizontal)) {
            continue;
        }
        ScrollBar bar = Bar(isVertical);
        if (!PtInRect(&bar.rect, point)) {
            continue;
        }
        ScrollPart part = HitScrollBar(bar, point);
        if (part == ScrollPart::Thumb) {
            RECT thumb = ThumbRect(bar);
            // Remembers where in the thumb the pointer took hold; Move subtracts it, so the thumb
            // does not jump to the pointer.
            drag = ScrollDrag{true, isVertical,
                              isVertical ? point.y - thumb.top : point.x - thumb.left};
            SetCapture(window);
        } else {
            (isVertical ? vertical : horizontal).position =
                ScrollTo(bar, part, isVertical ? 1 : kPixelLine);
        }
        // True even where the click moved nothing, so the caller does not take it for a click on
        // the content.
        return true;
    }
    return false;
}

bool ScrollBars::Move(POINT point) {
    if (!drag.active) {
        return false;
    }
    ScrollBar bar = Bar(drag.vertical);
    // Computed from the pointer's place rather than from its last step, so a pointer that
    // overshoots the end and returns meets the thumb where it took hold.
    int position = PositionForThumb(bar, (drag.vertical ? point.y : point.x) - drag.grab);
    ScrollAxis& axis = drag.vertical ? vertical : horizontal;
    if (position == axis.position) {
        return false;
    }
    axis.position = position;
    return true;
}

void ScrollBars::Release() {
    if (drag.active) {
        // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED before it returns. The test
        // above keeps a plain button release from dropping a capture that no drag took.
        drag.active = false;
        ReleaseCapture();
    }
}
