/*
 * Keeps image lists behind number handles and draws their images into device contexts.
 * ImageList_Add cuts a bitmap strip into cells of the list's size and copies their pixels, so the
 * list does not depend on the bitmaps afterwards. Lists are reached only through the table, under
 * its lock; ImageList_Draw copies the image out first and paints with the lock released.
 */
#include "platform/controls/CommCtrl.h"
#include "platform/controls/HandleTable.h"
#include "platform/gdi/Objects.h"

#include <optional>
#include <vector>

namespace {

// Also keeps a pixel's index within an int: 4096 * 4096 is 16777216.
constexpr int kMostSide = 4096;

struct Image {
    // Shared and constant, so copying an Image for drawing is cheap on pixels, and the copy
    // outlives a list destroyed meanwhile.
    std::shared_ptr<const Surface> pixels;
    std::vector<bool> transparent; // empty: drawn whole
};

struct ImageList {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    std::vector<Image> images;
};

// Never destroyed: a module's static destructors may still destroy lists.
HandleTable<ImageList>& Lists() {
    static auto* lists = new HandleTable<ImageList>(0x2000);
    return *lists;
}

// One image's part of a bitmap: columns from left, rows from the top, black beyond the bitmap.
std::shared_ptr<const Surface> Cut(const Surface& source, LONG left, int cx, int cy) {
    auto part = std::make_shared<Surface>(cx, cy, 0);
    for (LONG y = 0; y < cy && y < source.height; ++y) {
        // left + x is not tested against the source's width: ImageList_Add asks only for cells
        // that lie wholly inside it.
        for (LONG x = 0; x < cx; ++x) {
            part->Row(y)[x] = source.Row(y)[left + x];
        }
    }
    return part;
}

std::vector<bool> MaskOf(const Surface* mask, LONG left, int cx, int cy) {
    // Starts all false, which means opaque, so whatever a missing or smaller mask does not cover
    // is drawn.
    std::vector<bool> transparent(static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy));
    if (mask == nullptr) {
        return transparent;
    }
    for (LONG y = 0; y < cy && y < mask->height; ++y) {
        for (LONG x = 0; x < cx && left + x < mask->width; ++x) {
            // Any colour but black marks the pixel transparent; the top byte is ignored.
            transparent[static_cast<std::size_t>(y * cx + x)] =
                (mask->Row(y)[left + x] & 0xFFFFFF) != 0;
        }
    }
    return transparent;
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (cx <= 0 || cy <= 0 || cx > kMostSide || cy > kMostSide || initial < 0 || grow < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ImageList list{cx, cy, flags, {}};
    // initial only reserves room; the new list holds no images.
    list.images.reserve(static_cast<std::size_t>(initial));
    return Lists().Add<HIMAGELIST>(std::move(list));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    if (!Lists().Remove(list)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    std::shared_ptr<BitmapObject> pixels = FindObjectOf<BitmapObject>(image, GdiKind::Bitmap);
    std::shared_ptr<BitmapObject> bits =
        mask != nullptr ? FindObjectOf<BitmapObject>(mask, GdiKind::Bitmap) : nullptr;
    if (pixels == nullptr || (mask != nullptr && bits == nullptr)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    int first = -1;
    bool found = Lists().With(list, [&](ImageList& target) {
        // Only whole cells count: a bitmap 50 wide gives three images of 16, and its last 2
        // columns are left out.
        LONG count = pixels->surface->width / target.cx;
        // A list made without ILC_MASK ignores the mask, though an invalid mask handle has already
        // failed the call.
        bool masked = (target.flags & ILC_MASK) && bits != nullptr;
        for (LONG i = 0; i < count; ++i) {
            LONG left = i * target.cx;
            target.images.push_back(
                Image{Cut(*pixels->surface, left, target.cx, target.cy),
                      masked ? MaskOf(bits->surface.get(), left, target.cx, target.cy)
                             : std::vector<bool>{}});
        }
        // The index of the first new image: adding 3 to a list of 5 makes 8, and 8 - 3 is 5.
        first = count > 0 ? static_cast<int>(target.images.size() - static_cast<std::size_t>(count))
                          : -1;
    });
    if (first < 0) {
        // found tells the two failures apart: a bitmap narrower than one cell, or a handle that
        // names no list.
        SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    }
    return first;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    // Remains 0 for an unknown handle, which therefore looks like an empty list.
    int count = 0;
    Lists().With(list, [&](const ImageList& l) { count = static_cast<int>(l.images.size()); });
    return count;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    if (cx == nullptr || cy == nullptr) {
        return FALSE;
    }
    return Lists().With(list,
                        [&](const ImageList& l) {
                            *cx = l.cx;
                            *cy = l.cy;
                        })
               ? TRUE
               : FALSE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT) {
    std::optional<Image> image;
    Lists().With(list, [&](const ImageList& l) {
        if (index >= 0 && index < static_cast<int>(l.images.size())) {
            image = l.images[static_cast<std::size_t>(index)];
        }
    });
    std::shared_ptr<DcObject> d = FindDc(dc);
    // The image is empty for an unknown list as well as for an index out of range.
    if (!image || d == nullptr) {
        return FALSE;
    }
    const Surface& pixels = *image->pixels;
    RECT target = DeviceRect(*d, RECT{x, y, x + pixels.width, y + pixels.height});
    for (LONG ty = target.top; ty < target.bottom; ++ty) {
        // Goes back from the device to the image: with the origin at 100 and y at 5, device row
        // 107 is image row 2. Neither row is checked here, so the rectangle from DeviceRect must
        // stay inside both surfaces.
        LONG sy = ty - d->origin.y - y;
        for (LONG tx = target.left; tx < target.right; ++tx) {
            LONG sx = tx - d->origin.x - x;
            if (image->transparent.empty() ||
                !image->transparent[static_cast<std::size_t>(sy * pixels.width + sx)]) {
                d->surface->Row(ty)[tx] = pixels.Row(sy)[sx];
            }
        }
    }
    return TRUE;
}
