/*
 * Brings a window's pixels up to date and copies them out of the surface it is drawn on.
 * CaptureWindow does both inside RunOnWindowThread: PaintPending sends paint messages to the
 * top-level window's tree, then the wanted area is cut out. The system lock is held for look-ups
 * and for the final copy, but not while a window procedure runs. Functions ending in Locked expect
 * the caller to hold it.
 */
#include "platform/window/Capture.h"

#include "platform/window/Geometry.h"

namespace {

bool PendingLocked(const Window& w) {
    return w.frameDirty || !IsRectEmpty(&w.update);
}

// A window comes before its children, and children are taken from the back of the list. A hidden
// child is passed over with everything below it.
HWND FindPendingLocked(const Window& w) {
    if (PendingLocked(w)) {
        return w.handle;
    }
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
        std::shared_ptr<Window> child = FindLocked(*it);
        if (child != nullptr && (child->style & WS_VISIBLE)) {
            if (HWND pending = FindPendingLocked(*child)) {
                return pending;
            }
        }
    }
    return nullptr;
}

std::size_t CountLocked(const Window& w) {
    std::size_t count = 1;
    for (HWND child : w.children) {
        if (std::shared_ptr<Window> c = FindLocked(child)) {
            count += CountLocked(*c);
        }
    }
    return count;
}

// A procedure that never validates would be asked again and again: each window gets a few
// chances, then the image is taken as it is.
void PaintPending(HWND top) {
    std::size_t limit;
    {
        std::lock_guard guard(System().lock);
        std::shared_ptr<Window> w = FindLocked(top);
        if (w == nullptr) {
            return;
        }
        // A budget for the whole tree, not per window: a window with two children allows 12
        // messages in all.
        limit = 4 * CountLocked(*w);
    }
    for (std::size_t round = 0; round < limit; ++round) {
        HWND pending;
        {
            std::lock_guard guard(System().lock);
            std::shared_ptr<Window> w = FindLocked(top);
            // Searched afresh each round, as the last paint may have destroyed windows or made
            // others pending.
            pending = w != nullptr ? FindPendingLocked(*w) : nullptr;
        }
        if (pending == nullptr) {
            return;
        }
        // Sent with the lock released, since the procedure may call functions that take it.
        SendMessageA(pending, WM_PAINT, 0, 0);
    }
}

} // namespace

std::optional<Surface> CaptureWindow(HWND window) {
    std::optional<Surface> image;
    RunOnWindowThread(window, [&] {
        HWND top;
        {
            std::lock_guard guard(System().lock);
            top = TopLevelLocked(window);
        }
        PaintPending(top);
        std::lock_guard guard(System().lock);
        // Looked up only now because painting may have destroyed the window; the image then stays
        // empty.
        std::shared_ptr<Window> w = FindLocked(window);
        std::optional<DcPlacement> placement =
            w != nullptr ? PlacementLocked(*w, true) : std::nullopt;
        if (!placement) {
            return LRESULT{0};
        }
        RECT area{placement->origin.x, placement->origin.y,
                  placement->origin.x + w->rect.right - w->rect.left,
                  placement->origin.y + w->rect.bottom - w->rect.top};
        RECT bounds = placement->surface->Bounds();
        // Keeps the copy within the surface's rows. A window wholly outside leaves an empty area,
        // and the image is then one pixel with nothing copied into it.
        IntersectRect(&area, &area, &bounds);
        Surface& part = image.emplace(std::max<LONG>(1, area.right - area.left),
                                      std::max<LONG>(1, area.bottom - area.top), 0);
        for (LONG y = area.top; y < area.bottom; ++y) {
            const std::uint32_t* from = placement->surface->Row(y) + area.left;
            std::copy(from, from + (area.right - area.left), part.Row(y - area.top));
        }
        return LRESULT{1};
    });
    return image;
}
