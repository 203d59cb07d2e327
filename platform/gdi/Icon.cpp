/*
 * Loads icons from a module's resources and draws them scaled, with or without their mask. Loading
 * takes two lookups: the group resource lists the available images, one is chosen, and its id
 * leads to the image that is decoded and registered as an object. Drawing finds that object by its
 * handle and copies colour pixels straight into the DC's surface.
 */
#include "platform/gdi/Icon.h"

#include "platform/gdi/Dib.h"
#include "platform/gdi/Objects.h"
#include "platform/resources/Resources.h"

#include <cstdlib>
#include <optional>

namespace {

constexpr int kSystemIconSize = 32;
constexpr std::size_t kGroupHeader = 6;
constexpr std::size_t kGroupEntry = 14;

WORD Word(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

// The image of the group nearest to the system's icon size, the deeper colours among equals.
std::optional<WORD> ChooseImage(std::span<const BYTE> group) {
    if (group.size() < kGroupHeader || Word(group.data() + 2) != 1) {
        return std::nullopt;
    }
    WORD count = Word(group.data() + 4);
    if (group.size() < kGroupHeader + count * kGroupEntry) {
        return std::nullopt;
    }
    std::optional<WORD> best;
    int bestDistance = 0;
    int bestBits = 0;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* entry = group.data() + kGroupHeader + i * kGroupEntry;
        // Sizes are stored in one byte, where 0 stands for 256.
        int width = entry[0] == 0 ? 256 : entry[0];
        int height = entry[1] == 0 ? 256 : entry[1];
        // 16 x 16 and 48 x 48 are both at distance 32, so the one with more bits wins; if those
        // are equal too, the earlier entry stays.
        int distance = std::abs(width - kSystemIconSize) + std::abs(height - kSystemIconSize);
        int bits = Word(entry + 6);
        if (!best || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
            best = Word(entry + 12);
            bestDistance = distance;
            bestBits = bits;
        }
    }
    return best;
}

} // namespace

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (instance == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    std::optional<std::span<const BYTE>> group = ResourceData(instance, name, RT_GROUP_ICON);
    if (!group) {
        return nullptr;
    }
    std::optional<WORD> id = ChooseImage(*group);
    std::optional<std::span<const BYTE>> image =
        id ? ResourceData(instance, MAKEINTRESOURCEA(*id), RT_ICON) : std::nullopt;
    std::optional<IconBits> bits =
        image ? DecodeIconDib(image->data(), image->size()) : std::nullopt;
    // A group without a usable image, an image resource that is not found and a refused DIB all
    // end here with the same error.
    if (!bits) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    return static_cast<HICON>(AddObject(
        std::make_shared<IconObject>(std::move(bits->color), std::move(bits->transparent))));
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flickerFree, UINT flags) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    std::shared_ptr<IconObject> i = FindObjectOf<IconObject>(icon, GdiKind::Icon);
    if (d == nullptr || i == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (step != 0 || flickerFree != nullptr || (flags & DI_IMAGE) == 0 || width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Surface& color = *i->color;
    if (width == 0 && height == 0) {
        width = (flags & DI_DEFAULTSIZE) ? kSystemIconSize : color.width;
        height = (flags & DI_DEFAULTSIZE) ? kSystemIconSize : color.height;
    }
    // If just one side is 0 there is nothing to draw, which counts as success; it also keeps the
    // divisions below from dividing by zero.
    if (width == 0 || height == 0) {
        return TRUE;
    }
    bool masked = (flags & DI_MASK) != 0;
    RECT target = DeviceRect(*d, RECT{x, y, x + width, y + height});
    for (LONG ty = target.top; ty < target.bottom; ++ty) {
        // Maps a target row back to an icon row, counted from the icon's own top even when the top
        // is clipped: row 47 of a 32-pixel icon drawn 48 high reads 47 * 32 / 48 = 31. The product
        // is taken in 64 bits so that it cannot overflow.
        auto sy = static_cast<LONG>(std::int64_t{ty - d->origin.y - y} * color.height / height);
        std::uint32_t* row = d->surface->Row(ty);
        for (LONG tx = target.left; tx < target.right; ++tx) {
            auto sx = static_cast<LONG>(std::int64_t{tx - d->origin.x - x} * color.width / width);
            std::size_t at = static_cast<std::size_t>(sy) * static_cast<std::size_t>(color.width) +
                             static_cast<std::size_t>(sx);
            if (!masked || !i->transparent[at]) {
                row[tx] = color.Row(sy)[sx];
            }
        }
    }
    return TRUE;
}

BOOL DestroyIcon(HICON icon) {
    return RemoveObject(icon, GdiKind::Icon);
}
