/*
 * Copies pixels between two device contexts, at equal size or stretched. BitBlt and StretchBlt
 * turn positions and sizes into edge rectangles and share Copy, which walks the destination pixels
 * and works out for each the source pixel it takes. Going in that direction leaves no gaps when a
 * picture is enlarged.
 */
#include "platform/gdi/Objects.h"

#include <optional>

namespace {

// Copies from a source rectangle to a destination rectangle, each in its DC's coordinates,
// scaling by nearest pixel; only pixels inside both DCs' drawing areas are touched.
BOOL Copy(HDC destination, const RECT& to, HDC source, const RECT& from, DWORD rop) {
    if (rop != SRCCOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<DcObject> d = FindDc(destination);
    std::shared_ptr<DcObject> s = FindDc(source);
    if (d == nullptr || s == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    LONG toWidth = to.right - to.left;
    LONG toHeight = to.bottom - to.top;
    LONG fromWidth = from.right - from.left;
    LONG fromHeight = from.bottom - from.top;
    // An empty or negative size draws nothing and still succeeds. It also keeps zero out of the
    // divisions below.
    if (toWidth <= 0 || toHeight <= 0 || fromWidth <= 0 || fromHeight <= 0) {
        return TRUE;
    }
    RECT target = DeviceRect(*d, to);
    // The source may be the destination's own surface: read what was there before.
    std::optional<Surface> copy;
    const Surface* read = s->surface.get();
    if (s->surface == d->surface) {
        read = &copy.emplace(*s->surface);
    }
    for (LONG y = target.top; y < target.bottom; ++y) {
        // Turns the surface row back into an offset within the destination rectangle. In 64 bits
        // the product below cannot overflow; the division rounds down, so 2 source rows stretched
        // to 4 are read as 0, 0, 1, 1.
        std::int64_t v = y - d->origin.y - to.top;
        auto sy = static_cast<LONG>(from.top + v * fromHeight / toHeight + s->origin.y);
        std::uint32_t* row = d->surface->Row(y);
        for (LONG x = target.left; x < target.right; ++x) {
            std::int64_t u = x - d->origin.x - to.left;
            auto sx = static_cast<LONG>(from.left + u * fromWidth / toWidth + s->origin.x);
            POINT p{sx, sy};
            // Tested before the read; a source point outside the clip leaves the destination pixel
            // as it was.
            if (PtInRect(&s->clip, p)) {
                row[x] = read->Row(sy)[sx];
            }
        }
    }
    return TRUE;
}

} // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop) {
    return Copy(destination, RECT{x, y, x + width, y + height}, source,
                RECT{sourceX, sourceY, sourceX + width, sourceY + height}, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    return Copy(destination, RECT{x, y, x + width, y + height}, source,
                RECT{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight}, rop);
}
