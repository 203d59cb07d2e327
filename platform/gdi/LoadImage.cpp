/*
 * Turns bitmap files and bitmap resources into bitmap objects, and gives the icon code its access
 * to resource bytes. A file is read whole, decoded, stretched if another size is asked for and
 * then registered; a resource goes straight from its bytes to CreateBitmapFromDib.
 */
#include "platform/file/File.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Objects.h"
#include "platform/resources/Resources.h"

namespace {

constexpr DWORD kMaxBitmapFile = 64u << 20;

// Each target pixel takes the source pixel at its scaled position, rounded down: 3 rows stretched
// to 6 read rows 0, 0, 1, 1, 2, 2. The index stays below the source size because y < height.
std::shared_ptr<Surface> Stretch(const Surface& source, LONG width, LONG height) {
    auto result = std::make_shared<Surface>(width, height, 0);
    for (LONG y = 0; y < height; ++y) {
        const std::uint32_t* from =
            source.Row(static_cast<LONG>(std::int64_t{y} * source.height / height));
        std::uint32_t* to = result->Row(y);
        for (LONG x = 0; x < width; ++x) {
            to[x] = from[std::int64_t{x} * source.width / width];
        }
    }
    return result;
}

} // namespace

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) {
    if (instance != nullptr || type != IMAGE_BITMAP || (flags & LR_LOADFROMFILE) == 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (name == nullptr || width < 0 || height < 0 || width > kMaxBitmapSide ||
        height > kMaxBitmapSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::optional<std::string> data = ReadFileContentsA(name, kMaxBitmapFile);
    if (!data) {
        return nullptr;
    }
    std::shared_ptr<Surface> surface =
        DecodeBmpFile(reinterpret_cast<const BYTE*>(data->data()), data->size());
    if (surface == nullptr) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    // A side given as 0 keeps the file's own size, independently of the other side.
    LONG w = width == 0 ? surface->width : width;
    LONG h = height == 0 ? surface->height : height;
    // Each side may be within its limit while the area is not: 16384 x 1024 just fits, 16384 x
    // 1025 is refused before anything is allocated for it.
    if (static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > kMaxBitmapPixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (w != surface->width || h != surface->height) {
        surface = Stretch(*surface, w, h);
    }
    return AddObject(std::make_shared<BitmapObject>(std::move(surface)));
}

std::optional<std::span<const BYTE>> ResourceData(HINSTANCE module, LPCSTR name, LPCSTR type) {
    HRSRC found = FindResourceA(module, name, type);
    if (found == nullptr) {
        return std::nullopt;
    }
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    if (data == nullptr) {
        return std::nullopt;
    }
    // The span does not own the bytes; it is valid only while the module's resource data is.
    return std::span<const BYTE>(data, SizeofResource(module, found));
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    if (instance == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    std::optional<std::span<const BYTE>> data = ResourceData(instance, name, RT_BITMAP);
    return data ? CreateBitmapFromDib(data->data(), data->size()) : nullptr;
}
