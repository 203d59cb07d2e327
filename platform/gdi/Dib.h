#pragma once

// Decoding of device-independent bitmaps, as bitmap files hold them and as module resources
// carry them (the same data without the file header). Both refuse anything malformed or beyond
// the limits with null, never reading past the data.

#include "platform/gdi/Surface.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

inline constexpr LONG kMaxBitmapSide = 16384;
inline constexpr std::size_t kMaxBitmapPixels = std::size_t{4096} * 4096;

// A header (BITMAPINFOHEADER or a later version), the palette or colour masks, then the bits.
std::shared_ptr<Surface> DecodeDib(const BYTE* data, std::size_t size);
// A whole bitmap file: the file header, whose offset says where the bits start, then a DIB.
std::shared_ptr<Surface> DecodeBmpFile(const BYTE* data, std::size_t size);

// An icon image as an icon resource holds it: a DIB whose header counts twice the rows, the
// colour bits followed by a one-bit mask whose set bits are transparent.
struct IconBits {
    std::shared_ptr<Surface> color;
    std::vector<bool> transparent; // row by row, top first
};
std::optional<IconBits> DecodeIconDib(const BYTE* data, std::size_t size);

// The bytes of one resource of a module (bitmaps and icons are found this way); nothing when
// the module has no such resource.
std::optional<std::span<const BYTE>> ResourceData(HINSTANCE module, LPCSTR name, LPCSTR type);

// A bitmap object from a DIB (for bitmaps carried as module resources); null with
// ERROR_BAD_FORMAT when the data is refused.
HBITMAP CreateBitmapFromDib(const void* dib, std::size_t size);
