/*
 * Implements the rectangle functions on plain coordinates, with Empty as the shared test for a
 * rectangle that holds no points. Pointers are checked first: functions that write a rectangle
 * return FALSE and leave it untouched, while IsRectEmpty counts null as empty.
 */
#include "platform/gdi/Rect.h"

#include <algorithm>

namespace {

bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (rect == nullptr) {
        return FALSE;
    }
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL IsRectEmpty(const RECT* rect) {
    return rect == nullptr || Empty(*rect);
}

// Compares coordinates, not points, so two empty rectangles at different places are unequal.
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top &&
           a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT point) {
    return rect != nullptr && point.x >= rect->left && point.x < rect->right &&
           point.y >= rect->top && point.y < rect->bottom;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
    if (rect == nullptr) {
        return FALSE;
    }
    *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

// Negative amounts shrink: a width from 0 to 10 inflated by -6 becomes 6 to 4, which Empty reports
// as empty.
BOOL InflateRect(RECT* rect, int dx, int dy) {
    if (rect == nullptr) {
        return FALSE;
    }
    *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b) {
    if (result == nullptr || a == nullptr || b == nullptr) {
        return FALSE;
    }
    // Built in a local, so result may be the same rectangle as a or b. Rectangles that only share
    // an edge leave nothing.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (Empty(r)) {
        *result = RECT{};
        return FALSE;
    }
    *result = r;
    return TRUE;
}

BOOL UnionRect(RECT* result, const RECT* a, const RECT* b) {
    if (result == nullptr || a == nullptr || b == nullptr) {
        return FALSE;
    }
    if (Empty(*a) && Empty(*b)) {
        *result = RECT{};
        return FALSE;
    }
    // An empty rectangle adds nothing; otherwise an all-zero one would stretch the union to the
    // origin.
    if (Empty(*a) || Empty(*b)) {
        *result = Empty(*a) ? *b : *a;
        return TRUE;
    }
    *result = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                   std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return TRUE;
}
