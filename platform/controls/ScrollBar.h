#pragma once

// Scroll bars that a control draws inside its own client area, for content that does not fit:
// arrow buttons at the ends, a track, and a thumb whose length shows how much is in view.

#include "platform/types/WinTypes.h"

// Positions in a control's own unit: rows, or pixels.
struct ScrollAxis {
    int position = 0;
    int page = 0;  // how many units are in view
    int total = 0; // how many there are

    int Most() const { return total > page ? total - page : 0; }
    void Clamp();
};

// Which bars the content needs, and what is left for the content beside them.
struct ScrollLayout {
    RECT view{};
    bool vertical = false;
    bool horizontal = false;
    RECT verticalBar{};
    RECT horizontalBar{};
    RECT corner{};
};
ScrollLayout LayOutScrollBars(const RECT& client, LONG contentWidth, LONG contentHeight);

enum class ScrollPart { None, LineBack, LineForward, PageBack, PageForward, Thumb };

struct ScrollBar {
    RECT rect{};
    bool vertical = true;
    ScrollAxis axis;
};

void DrawScrollBar(HDC dc, const ScrollBar& bar);
ScrollPart HitScrollBar(const ScrollBar& bar, POINT point);
// The position after a click on a part; line is how far an arrow moves.
int ScrollTo(const ScrollBar& bar, ScrollPart part, int line);
RECT ThumbRect(const ScrollBar& bar);
// The position whose thumb starts nearest to thumbStart (a client coordinate along the bar).
int PositionForThumb(const ScrollBar& bar, LONG thumbStart);

// Dragging a thumb: how far into the thumb it was taken.
struct ScrollDrag {
    bool active = false;
    bool vertical = true;
    LONG grab = 0;
};

// A control's two bars and the positions they keep between layouts: the vertical one in rows,
// the horizontal one in pixels.
struct ScrollBars {
    ScrollLayout layout;
    ScrollAxis vertical;
    ScrollAxis horizontal;
    ScrollDrag drag;

    // For rows of rowHeight under a header that stays in place, contentWidth pixels wide.
    void Update(const RECT& client, LONG contentWidth, int rows, LONG rowHeight, LONG header);
    ScrollBar Bar(bool isVertical) const;
    void Draw(HDC dc) const;
    // A left button press: true when it was on a bar, which has then moved or taken hold of
    // its thumb (with the mouse captured by window).
    bool Press(HWND window, POINT point);
    // Moves a held thumb; true when the position changed.
    bool Move(POINT point);
    void Release();
};
