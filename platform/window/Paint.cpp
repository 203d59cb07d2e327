/*
 * Collects invalid areas and hands out the DCs that windows paint with. Invalidation merges into
 * the window's update rectangle and wakes its thread, whose message loop then finds the window and
 * makes up WM_PAINT. BeginPaint takes that state and clears it, and EndPaint releases the DC,
 * which presents the top-level surface to the display driver. The functions named Locked need the
 * system lock held by the caller. The lock cannot be taken twice by one thread, so messages are
 * sent and the driver is called only after it is let go.
 */
#include "platform/window/Paint.h"

#include "platform/display/Display.h"
#include "platform/window/Geometry.h"
#include "platform/window/Invalidate.h"

namespace {

HDC MakeDc(HWND window, bool wholeWindow, const RECT* within) {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::optional<DcPlacement> placement = PlacementLocked(*w, wholeWindow);
    if (!placement) {
        return nullptr;
    }
    // The limit comes in the DC's own coordinates and the clip is in the surface's. With an origin
    // of 4,22 the area 0,0,10,10 becomes 4,22,14,32 before the two are intersected; no overlap
    // leaves an empty clip.
    if (within != nullptr) {
        RECT area = *within;
        OffsetRect(&area, placement->origin.x, placement->origin.y);
        IntersectRect(&placement->clip, &placement->clip, &area);
    }
    return CreateSurfaceDC(placement->surface, placement->origin, placement->clip);
}

} // namespace

// The area is in the window's client coordinates. What lies outside the client area is dropped,
// and if nothing is left no thread is woken.
void InvalidateLocked(Window& window, const RECT& area, bool erase) {
    RECT client = ClientRectLocked(window);
    RECT part{};
    if (!IntersectRect(&part, &area, &client)) {
        return;
    }
    // The result is the bounding rectangle: 0,0,10,10 joined with 50,50,60,60 gives 0,0,60,60. The
    // erase flag likewise stays set once asked for, until BeginPaint or a full validation clears
    // it.
    UnionRect(&window.update, &window.update, &part);
    window.erase = window.erase || erase;
    WakeLocked(window.thread);
    for (HWND handle : window.children) {
        std::shared_ptr<Window> child = FindLocked(handle);
        RECT overlap{};
        if (child == nullptr || (child->style & WS_VISIBLE) == 0 ||
            !IntersectRect(&overlap, &part, &child->rect)) {
            continue;
        }
        Insets insets = NonClientInsets(child->style, child->exStyle);
        if (insets.left || insets.top || insets.right || insets.bottom) {
            child->frameDirty = true;
        }
        // From the parent's client coordinates to the child's: for a child at 20,30 with insets of
        // 2, the parent's point 25,40 becomes 3,8. An overlap that touches only the child's frame
        // ends up outside its client area and is dropped by the call below.
        OffsetRect(&overlap, -child->rect.left - insets.left, -child->rect.top - insets.top);
        InvalidateLocked(*child, overlap, erase);
    }
}

void InvalidateWholeLocked(Window& window) {
    window.frameDirty = true;
    InvalidateLocked(window, ClientRectLocked(window), true);
    // The call above reaches only visible children that overlap; this loop also marks the frame
    // and the whole client area of the others, at every depth.
    for (HWND handle : window.children) {
        if (std::shared_ptr<Window> child = FindLocked(handle)) {
            InvalidateWholeLocked(*child);
        }
    }
}

void InvalidateFrameLocked(Window& window) {
    window.frameDirty = true;
    WakeLocked(window.thread);
}

// The rectangle is in the parent's client coordinates, as a child's own rect is. Erasing is asked
// for so that the background replaces what the child leaves behind.
void InvalidateParentAreaLocked(const Window& child, const RECT& rect) {
    std::shared_ptr<Window> parent = FindLocked(child.parent);
    if (parent == nullptr) {
        return;
    }
    InvalidateLocked(*parent, rect, true);
}

void PresentWindow(HWND window) {
    std::shared_ptr<Surface> surface;
    HWND top;
    {
        std::lock_guard guard(System().lock);
        top = TopLevelLocked(window);
        std::shared_ptr<Window> w = FindLocked(top);
        if (w == nullptr) {
            return;
        }
        // The shared pointer keeps this surface alive during the driver call, even if a resize
        // gives the window a new one meanwhile.
        surface = w->surface;
    }
    GetDisplayDriver().SurfacePresented(top, *surface);
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    std::lock_guard guard(System().lock);
    if (window == nullptr) {
        for (HWND top : System().topLevels) {
            InvalidateWholeLocked(*FindLocked(top));
        }
        return TRUE;
    }
    std::shared_ptr<Window> w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    InvalidateLocked(*w, rect != nullptr ? *rect : ClientRectLocked(*w), erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The invalid area is one rectangle: only validating all of it clears it.
    RECT covered{};
    // With an invalid area of 0,0,50,50, validating 0,0,60,60 clears it, while 0,0,40,60 gives the
    // union 0,0,50,60 and changes nothing. A dirty frame stays dirty either way.
    if (rect == nullptr || (UnionRect(&covered, rect, &w->update) && EqualRect(&covered, rect))) {
        w->update = RECT{};
        w->erase = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND window) {
    std::shared_ptr<Window> w = Find(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The check runs on the window's thread together with the WM_PAINT it decides on; a caller on
    // another thread waits for both. A dirty frame alone is enough to send it.
    return static_cast<BOOL>(RunOnWindowThread(window, [window, w] {
        bool pending;
        {
            std::lock_guard guard(System().lock);
            pending = w->frameDirty || !IsRectEmpty(&w->update);
        }
        if (pending) {
            SendMessageA(window, WM_PAINT, 0, 0);
        }
        return LRESULT{TRUE};
    }));
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    std::shared_ptr<Window> w = Find(window);
    if (w == nullptr || paint == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    bool frame;
    bool erase;
    {
        std::lock_guard guard(System().lock);
        paint->rcPaint = w->update;
        frame = w->frameDirty;
        erase = w->erase;
        // Cleared before any message goes out, so that what the WM_NCPAINT and WM_ERASEBKGND
        // handlers invalidate counts for the next paint and is not lost.
        w->update = RECT{};
        w->erase = false;
        w->frameDirty = false;
    }
    if (frame) {
        SendMessageA(window, WM_NCPAINT, 1, 0);
    }
    paint->hdc = MakeDc(window, false, &paint->rcPaint);
    if (paint->hdc != nullptr && erase) {
        paint->fErase = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0)
                            ? FALSE
                            : TRUE;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint == nullptr) {
        return FALSE;
    }
    // The invalid area was already cleared by BeginPaint, so all that is left is to free the DC
    // and present the result.
    ReleaseDC(window, paint->hdc);
    return TRUE;
}

// The screen's DC measures text and makes compatible objects; the headless screen shows nothing,
// so what is drawn on it goes nowhere.
HDC GetDC(HWND window) {
    if (window == nullptr) {
        return CreateSurfaceDC(std::make_shared<Surface>(1, 1, 0), POINT{}, RECT{});
    }
    return MakeDc(window, false, nullptr);
}

HDC GetWindowDC(HWND window) {
    return MakeDc(window, true, nullptr);
}

// Returns 0 without presenting when the DC is null or cannot be deleted. A DC got for a null
// window has no window to present.
int ReleaseDC(HWND window, HDC dc) {
    if (dc == nullptr || !DeleteDC(dc)) {
        return 0;
    }
    if (window != nullptr) {
        PresentWindow(window);
    }
    return 1;
}
