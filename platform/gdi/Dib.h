#pragma once

// Decoding of device-independent bitmaps, as bitmap files hold them and as module resources
// carry them (the same data without the file header). Both refuse anything malformed or beyond
// the limits with null, never reading past the data.

#include "platform/gdi/Surface.h"

#include <cstddef>

inline constexpr LONG kMaxBitmapSide = 16384;
inline constexpr std::size_t kMaxBitmapPixels = std::size_t{4096} * 4096;

// A header (BITMAPINFOHEADER or a later version), the palette or colour masks, then the bits.
std::shared_ptr<Surface> DecodeDib(const BYTE* data, std::size_t size);
// A whole bitmap file: the file header, whose offset says where the bits start, then a DIB.
std::shared_ptr<Surface> DecodeBmpFile(const BYTE* data, std::size_t size);

// A bitmap object from a DIB (for bitmaps carried as module resources); null with
// ERROR_BAD_FORMAT when the data is refused.
HBITMAP CreateBitmapFromDib(const void* dib, std::size_t size);
