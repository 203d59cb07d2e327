#pragma once

// The pixels that DCs draw into: a bitmap's, or a top-level window's whole window image. Pixels
// are 0x00RRGGBB in native order, the layout cairo calls RGB24, so the display can draw text
// and write images over the same memory.

#include "platform/gdi/Color.h"

#include <cstdint>
#include <memory>
#include <vector>

struct Surface {
    Surface(LONG w, LONG h, std::uint32_t fill)
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}

    std::uint32_t* Row(LONG y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const std::uint32_t* Row(LONG y) const {
        return pixels.data() + static_cast<size_t>(y) * width;
    }
    RECT Bounds() const { return RECT{0, 0, width, height}; }

    LONG width;
    LONG height;
    std::vector<std::uint32_t> pixels;
};

constexpr std::uint32_t PixelFromColor(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF ColorFromPixel(std::uint32_t p) {
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

// A DC over part of a surface, for the window system: coordinates are offset by origin and
// drawing is clipped to clip, both in surface pixels. Deleted with DeleteDC.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const RECT& clip);
