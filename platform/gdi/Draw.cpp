/*
 * Creates brushes, pens and blank bitmaps, and draws fills, frames, lines and three-dimensional
 * edges into the surface of a device context. Callers pass logical coordinates; fills reach the
 * surface through DeviceRect, while LineTo and GetPixel add the DC's origin themselves and test
 * each point against its clip. MoveToEx and LineTo share the position stored in the DC, so each
 * line starts where the last call left it.
 */
#include "platform/gdi/Objects.h"

#include <cstdlib>

namespace {

void FillLogical(DcObject& dc, const RECT& rect, COLORREF color) {
    FillSurface(*dc.surface, DeviceRect(dc, rect), color);
}

// x and y are device coordinates with the origin already added. The clip test comes before Row so
// that a point outside the drawing area never becomes an index; PtInRect leaves out the right and
// bottom edges.
void PlotDevice(DcObject& dc, LONG x, LONG y, COLORREF color) {
    POINT p{x, y};
    if (PtInRect(&dc.clip, p)) {
        dc.surface->Row(y)[x] = PixelFromColor(color);
    }
}

// One edge is two lines: top and left in one colour, bottom and right in the other.
void EdgeRing(DcObject& dc, const RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
    if (flags & BF_TOP) {
        FillLogical(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    }
    if (flags & BF_LEFT) {
        FillLogical(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    }
    // Bottom and right are filled after top and left, so with all four flags the top right and
    // bottom left corners take the second colour.
    if (flags & BF_BOTTOM) {
        FillLogical(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    }
    if (flags & BF_RIGHT) {
        FillLogical(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    }
}

void Shrink(RECT& r, UINT flags) {
    r.left += (flags & BF_LEFT) ? 1 : 0;
    r.top += (flags & BF_TOP) ? 1 : 0;
    r.right -= (flags & BF_RIGHT) ? 1 : 0;
    r.bottom -= (flags & BF_BOTTOM) ? 1 : 0;
}

} // namespace

// The mask keeps the low 24 bits: 0x02FF8040 is stored as 0xFF8040.
HBRUSH CreateSolidBrush(COLORREF color) {
    return static_cast<HBRUSH>(AddObject(std::make_shared<BrushObject>(color & 0xFFFFFF, false)));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_DOT && style != PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A width of zero or less becomes 1, because LineTo loops over the width and would plot
    // nothing.
    return static_cast<HPEN>(
        AddObject(std::make_shared<PenObject>(style, width < 1 ? 1 : width, color & 0xFFFFFF)));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    // The same limit as decoded bitmaps: 16384 pixels a side.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto surface = std::make_shared<Surface>(width, height, 0);
    return static_cast<HBITMAP>(AddObject(std::make_shared<BitmapObject>(std::move(surface))));
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    std::shared_ptr<BrushObject> b = ResolveBrush(brush);
    if (d == nullptr || rect == nullptr || b == nullptr) {
        return 0;
    }
    FillLogical(*d, *rect, b->color);
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    std::shared_ptr<BrushObject> b = ResolveBrush(brush);
    if (d == nullptr || rect == nullptr || b == nullptr) {
        return 0;
    }
    EdgeRing(*d, *rect, BF_RECT, b->color, b->color);
    return 1;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    if (d == nullptr) {
        return FALSE;
    }
    if (previous != nullptr) {
        *previous = d->position;
    }
    d->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    if (d == nullptr) {
        return FALSE;
    }
    // The start is copied out before the position is overwritten. The move happens even with a
    // PS_NULL pen, so a chain of LineTo calls stays connected.
    const PenObject& pen = *d->pen;
    LONG x0 = d->position.x;
    LONG y0 = d->position.y;
    d->position = POINT{x, y};
    if (pen.style == PS_NULL) {
        return TRUE;
    }
    // Bresenham's line for all directions: dy is kept negative, and error decides whether x, y or
    // both advance. From 0,0 to 4,2 it starts with error 2 and plots 0,0, 1,1, 2,1 and 3,2, then
    // stops on reaching the end point.
    LONG dx = std::abs(x - x0);
    LONG dy = -std::abs(y - y0);
    LONG sx = x0 < x ? 1 : -1;
    LONG sy = y0 < y ? 1 : -1;
    LONG error = dx + dy;
    for (int step = 0; x0 != x || y0 != y; ++step) {
        // A dotted pen plots the even steps only, and the count starts again at 0 with each call.
        // The pen is a square whose top left corner is the point on the line.
        if (pen.style != PS_DOT || step % 2 == 0) {
            for (int i = 0; i < pen.width; ++i) {
                for (int j = 0; j < pen.width; ++j) {
                    PlotDevice(*d, x0 + d->origin.x + i, y0 + d->origin.y + j, pen.color);
                }
            }
        }
        LONG twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    if (d == nullptr) {
        return CLR_INVALID;
    }
    POINT p{x + d->origin.x, y + d->origin.y};
    if (!PtInRect(&d->clip, p)) {
        return CLR_INVALID;
    }
    return ColorFromPixel(d->surface->Row(p.y)[p.x]);
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    if (d == nullptr || rect == nullptr) {
        return FALSE;
    }
    RECT r = *rect;
    // Each ring is drawn just inside the one before. EDGE_RAISED with BF_RECT on 0,0,10,10 draws
    // the outer ring, shrinks r to 1,1,9,9, draws the inner ring and leaves 2,2,8,8 for the middle
    // and for BF_ADJUST. If both the raised and sunken bits of a ring are set, raised wins.
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        bool raised = (edge & BDR_RAISEDOUTER) != 0;
        EdgeRing(*d, r, flags, GetSysColor(raised ? COLOR_3DLIGHT : COLOR_3DSHADOW),
                 GetSysColor(raised ? COLOR_3DDKSHADOW : COLOR_3DHIGHLIGHT));
        Shrink(r, flags);
    }
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        bool raised = (edge & BDR_RAISEDINNER) != 0;
        EdgeRing(*d, r, flags, GetSysColor(raised ? COLOR_3DHIGHLIGHT : COLOR_3DDKSHADOW),
                 GetSysColor(raised ? COLOR_3DSHADOW : COLOR_3DLIGHT));
        Shrink(r, flags);
    }
    if (flags & BF_MIDDLE) {
        FillLogical(*d, r, GetSysColor(COLOR_3DFACE));
    }
    if (flags & BF_ADJUST) {
        *rect = r;
    }
    return TRUE;
}
