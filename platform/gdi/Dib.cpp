/*
 * Decodes device-independent bitmaps held in memory into surfaces. ReadLayout checks header,
 * masks, palette and pixel extent against the data's length and records them in a Layout; Pixels
 * then reads rows by that Layout without bounds checks of its own, so it must get data of the
 * length that was checked. The public decoders differ in what surrounds the bitmap: nothing, a
 * file header in front, or an icon's mask behind the colours. Malformed input gives an empty
 * result, which CreateBitmapFromDib turns into a last error.
 */
#include "platform/gdi/Dib.h"

#include "platform/gdi/Objects.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kMaxHeaderSize = 124; // BITMAPV5HEADER
constexpr std::size_t kFileHeaderSize = 14;

// Reads little-endian byte by byte, so the data needs no alignment: 28 00 00 00 in hexadecimal
// gives 40.
std::uint32_t U32(const BYTE* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const BYTE* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// One colour channel described by a bit mask of a 32-bit pixel.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(std::uint32_t m) : mask(m) {
        // A zero mask has no lowest set bit, so the search below would run past the word. Such a
        // channel keeps 0 bits and reads as 0.
        if (mask == 0) {
            return;
        }
        // Finds the lowest set bit, then the length of the run from there: 0x00FF0000 gives shift
        // 16 and 8 bits.
        while (((mask >> shift) & 1) == 0) {
            ++shift;
        }
        while (shift + bits < 32 && ((mask >> (shift + bits)) & 1) != 0) {
            ++bits;
        }
    }
    // A mask must be one run of bits.
    bool Valid() const {
        // Computed in 64 bits because a run may be 32 bits long. For 0x00FF00FF the run found is
        // 0xFF, which differs from the mask, so it is refused.
        std::uint64_t run = ((std::uint64_t{1} << bits) - 1) << shift;
        return mask == 0 || run == mask;
    }
    std::uint32_t Value(std::uint32_t pixel) const {
        if (bits == 0) {
            return 0;
        }
        // Brings the channel to 0..255. Wider channels keep their top 8 bits (10-bit 1023 gives
        // 255); narrower ones are scaled, so that 5-bit 31 gives 255 and 16 gives 131.
        std::uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) {
            return v >> (bits - 8);
        }
        return v * 255 / ((1u << bits) - 1);
    }
};

// Where the parts of a checked bitmap lie and how to read them. It holds offsets and no pointers,
// so it can be applied to another buffer of the same shape; palette entries are already in the
// surface's pixel format.
struct Layout {
    LONG width = 0;
    LONG height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    std::vector<std::uint32_t> palette;
    std::optional<Channel> red, green, blue; // 32-bit pixels with bit fields
    std::size_t bitsOffset = 0;              // from the start of the header
    std::size_t stride = 0;
};

// Reads header, palette and masks; nothing when any of them is outside the limits or the data.
std::optional<Layout> ReadLayout(const BYTE* data, std::size_t size,
                                 std::optional<std::size_t> bitsOffset) {
    if (data == nullptr || size < kInfoHeaderSize) {
        return std::nullopt;
    }
    DWORD headerSize = U32(data);
    if (headerSize < kInfoHeaderSize || headerSize > kMaxHeaderSize || headerSize > size) {
        return std::nullopt;
    }
    auto width = static_cast<std::int32_t>(U32(data + 4));
    auto height = static_cast<std::int32_t>(U32(data + 8));
    WORD planes = U16(data + 12);
    WORD bpp = U16(data + 14);
    DWORD compression = U32(data + 16);
    DWORD colorsUsed = U32(data + 32);
    // INT32_MIN is refused because its negation below does not fit in 32 bits.
    if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1) {
        return std::nullopt;
    }
    Layout layout;
    layout.width = width;
    // A negative height marks rows stored from the top down; its absolute value is the number of
    // rows.
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    if (layout.width > kMaxBitmapSide || layout.height > kMaxBitmapSide ||
        static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height) >
            kMaxBitmapPixels) {
        return std::nullopt;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
        return std::nullopt;
    }
    layout.bitsPerPixel = bpp;
    std::size_t tableOffset = headerSize;
    if (compression == BI_BITFIELDS && bpp == 32) {
        // Headers of 52 bytes or more contain the three masks at offset 40. Shorter ones have them
        // right behind, which moves what follows by 12: a 40-byte header has its masks at 40 and
        // its pixels from 52.
        std::size_t masksAt = headerSize >= kInfoHeaderSize + 12 ? kInfoHeaderSize : headerSize;
        if (masksAt == headerSize) {
            tableOffset += 12;
        }
        if (masksAt + 12 > size) {
            return std::nullopt;
        }
        layout.red.emplace(U32(data + masksAt));
        layout.green.emplace(U32(data + masksAt + 4));
        layout.blue.emplace(U32(data + masksAt + 8));
        if (!layout.red->Valid() || !layout.green->Valid() || !layout.blue->Valid()) {
            return std::nullopt;
        }
    } else if (compression != BI_RGB) {
        return std::nullopt;
    }
    if (bpp <= 8) {
        std::size_t most = std::size_t{1} << bpp;
        // A count of 0 stands for the full table, 16 entries at 4 bits a pixel.
        std::size_t count = colorsUsed == 0 ? most : colorsUsed;
        if (count > most || tableOffset + count * 4 > size) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const BYTE* entry = data + tableOffset + i * 4;
            // Entries are stored as blue, green, red and an unused byte.
            layout.palette.push_back(PixelFromColor(RGB(entry[2], entry[1], entry[0])));
        }
        tableOffset += count * 4;
    }
    // Without an offset from a file header, the pixels follow the tables directly. A given offset
    // may leave a gap but must not reach back into the tables.
    layout.bitsOffset = bitsOffset.value_or(tableOffset);
    // Rows are padded to a multiple of 4 bytes: 10 pixels of 24 bits fill 30 bytes and take 32.
    layout.stride = (static_cast<std::size_t>(layout.width) * bpp + 31) / 32 * 4;
    // The offset is compared with size first, so that the subtraction after it cannot wrap around.
    if (layout.bitsOffset < tableOffset || layout.bitsOffset > size ||
        layout.stride * static_cast<std::size_t>(layout.height) > size - layout.bitsOffset) {
        return std::nullopt;
    }
    return layout;
}

std::uint32_t Pixel(const Layout& layout, const BYTE* row, LONG x) {
    switch (layout.bitsPerPixel) {
    case 32: {
        std::uint32_t value = U32(row + x * 4);
        if (layout.red) {
            return (layout.red->Value(value) << 16) | (layout.green->Value(value) << 8) |
                   layout.blue->Value(value);
        }
        // Drops the fourth byte, so no alpha reaches the surface.
        return value & 0xFFFFFF;
    }
    case 24:
        return PixelFromColor(RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]));
    default: {
        int bpp = layout.bitsPerPixel;
        std::size_t bit = static_cast<std::size_t>(x) * bpp;
        // The leftmost pixel sits in the highest bits of its byte. At 4 bits a pixel, x = 3 starts
        // at bit 12: byte 1, shifted by 0, the low half.
        unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // An index past a short palette is black rather than a refusal: the data is whole.
        return index < layout.palette.size() ? layout.palette[index] : 0;
    }
    }
}

std::shared_ptr<Surface> Pixels(const Layout& layout, const BYTE* data) {
    auto surface = std::make_shared<Surface>(layout.width, layout.height, 0);
    for (LONG y = 0; y < layout.height; ++y) {
        // Surface rows run from the top, stored rows usually from the bottom: with height 3, row 0
        // is read from stored row 2.
        LONG stored = layout.topDown ? y : layout.height - 1 - y;
        const BYTE* row =
            data + layout.bitsOffset + static_cast<std::size_t>(stored) * layout.stride;
        std::uint32_t* out = surface->Row(y);
        for (LONG x = 0; x < layout.width; ++x) {
            out[x] = Pixel(layout, row, x);
        }
    }
    return surface;
}

std::shared_ptr<Surface> Decode(const BYTE* data, std::size_t size,
                                std::optional<std::size_t> bitsOffset) {
    std::optional<Layout> layout = ReadLayout(data, size, bitsOffset);
    return layout ? Pixels(*layout, data) : nullptr;
}

// The AND mask below an icon's colour bits: one bit a pixel, rows bottom up like the colours.
std::optional<std::vector<bool>> IconMask(const Layout& layout, const BYTE* data,
                                          std::size_t size) {
    // The mask starts right after the last colour row and has its own padding: a width of 48 takes
    // 8 bytes a row. ReadLayout did not check this part, so its extent is checked here.
    std::size_t at = layout.bitsOffset + layout.stride * static_cast<std::size_t>(layout.height);
    std::size_t stride = (static_cast<std::size_t>(layout.width) + 31) / 32 * 4;
    if (at > size || stride * static_cast<std::size_t>(layout.height) > size - at) {
        return std::nullopt;
    }
    std::vector<bool> transparent(static_cast<std::size_t>(layout.width) *
                                  static_cast<std::size_t>(layout.height));
    for (LONG y = 0; y < layout.height; ++y) {
        LONG stored = layout.topDown ? y : layout.height - 1 - y;
        const BYTE* row = data + at + static_cast<std::size_t>(stored) * stride;
        for (LONG x = 0; x < layout.width; ++x) {
            transparent[static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.width) +
                        static_cast<std::size_t>(x)] = ((row[x / 8] >> (7 - x % 8)) & 1) != 0;
        }
    }
    return transparent;
}

} // namespace

std::shared_ptr<Surface> DecodeDib(const BYTE* data, std::size_t size) {
    return Decode(data, size, std::nullopt);
}

std::shared_ptr<Surface> DecodeBmpFile(const BYTE* data, std::size_t size) {
    if (data == nullptr || size < kFileHeaderSize || data[0] != 'B' || data[1] != 'M') {
        return nullptr;
    }
    // The file counts this offset from its own start, ReadLayout from the info header, so 14 is
    // taken off below: 54 becomes 40. Smaller values are refused, as the subtraction would wrap.
    std::size_t offset = U32(data + 10);
    if (offset < kFileHeaderSize || offset > size) {
        return nullptr;
    }
    return Decode(data + kFileHeaderSize, size - kFileHeaderSize, offset - kFileHeaderSize);
}

std::optional<IconBits> DecodeIconDib(const BYTE* data, std::size_t size) {
    if (data == nullptr || size < kInfoHeaderSize) {
        return std::nullopt;
    }
    // The header's height counts the mask's rows too.
    auto height = static_cast<std::int32_t>(U32(data + 8));
    if (height <= 0 || height % 2 != 0) {
        return std::nullopt;
    }
    // ReadLayout must see the height of the colours alone, so it is halved in a copy and the
    // caller's data stays unchanged: 64 becomes 32, written back in the byte order U32 reads.
    std::vector<BYTE> copy(data, data + size);
    auto half = static_cast<std::uint32_t>(height / 2);
    for (int i = 0; i < 4; ++i) {
        copy[8 + static_cast<std::size_t>(i)] = static_cast<BYTE>(half >> (8 * i));
    }
    std::optional<Layout> layout = ReadLayout(copy.data(), size, std::nullopt);
    // Icons whose colours use bit fields are refused.
    if (!layout || layout->red) {
        return std::nullopt;
    }
    std::optional<std::vector<bool>> mask = IconMask(*layout, data, size);
    if (!mask) {
        return std::nullopt;
    }
    // The layout fits the original bytes too, since only the height field differs. Transparency
    // comes from the mask alone.
    return IconBits{Pixels(*layout, data), std::move(*mask)};
}

HBITMAP CreateBitmapFromDib(const void* dib, std::size_t size) {
    std::shared_ptr<Surface> surface = DecodeDib(static_cast<const BYTE*>(dib), size);
    // Whatever made DecodeDib refuse the data, the caller sees ERROR_BAD_FORMAT.
    if (surface == nullptr) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    return static_cast<HBITMAP>(AddObject(std::make_shared<BitmapObject>(std::move(surface))));
}
