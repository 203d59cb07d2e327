#pragma once

// A bitmap's pixels row by row, read through a memory DC as any drawing code would see them;
// empty for a null or unknown bitmap.

#include "platform/gdi/Gdi.h"

#include <vector>

inline std::vector<COLORREF> Pixels(HBITMAP bitmap) {
    BITMAP info{};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) {
        return {};
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    std::vector<COLORREF> pixels;
    for (LONG y = 0; y < info.bmHeight; ++y) {
        for (LONG x = 0; x < info.bmWidth; ++x) {
            pixels.push_back(GetPixel(dc, x, y));
        }
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    return pixels;
}
