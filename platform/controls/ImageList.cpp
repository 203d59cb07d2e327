#include "platform/controls/CommCtrl.h"
#include "platform/gdi/Objects.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr int kMostSide = 4096;

struct Image {
    std::shared_ptr<const Surface> pixels;
    std::vector<bool> transparent; // empty: drawn whole
};

struct ImageList {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    std::vector<Image> images;
};

// Handles are numbers from this table, never reused, so a destroyed list is refused.
struct ImageLists {
    std::mutex lock;
    std::map<UINT_PTR, ImageList> lists;
    UINT_PTR next = 0x2000;
};

ImageLists& Lists() {
    static ImageLists* lists = new ImageLists;
    return *lists;
}

UINT_PTR Key(HIMAGELIST list) {
    return reinterpret_cast<UINT_PTR>(list);
}

// One image's part of a bitmap: columns from left, rows from the top, black beyond the bitmap.
std::shared_ptr<const Surface> Cut(const Surface& source, LONG left, int cx, int cy) {
    auto part = std::make_shared<Surface>(cx, cy, 0);
    for (LONG y = 0; y < cy && y < source.height; ++y) {
        for (LONG x = 0; x < cx; ++x) {
            part->Row(y)[x] = source.Row(y)[left + x];
        }
    }
    return part;
}

std::vector<bool> MaskOf(const Surface* mask, LONG left, int cx, int cy) {
    std::vector<bool> transparent(static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy));
    if (mask == nullptr) {
        return transparent;
    }
    for (LONG y = 0; y < cy && y < mask->height; ++y) {
        for (LONG x = 0; x < cx && left + x < mask->width; ++x) {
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
    ImageLists& all = Lists();
    std::lock_guard guard(all.lock);
    UINT_PTR key = all.next++;
    ImageList& list = all.lists[key];
    list.cx = cx;
    list.cy = cy;
    list.flags = flags;
    list.images.reserve(static_cast<std::size_t>(initial));
    return reinterpret_cast<HIMAGELIST>(key);
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    ImageLists& all = Lists();
    std::lock_guard guard(all.lock);
    if (all.lists.erase(Key(list)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    std::shared_ptr<BitmapObject> pixels = FindObjectOf<BitmapObject>(image, GdiKind::Bitmap);
    std::shared_ptr<BitmapObject> bits =
        mask != nullptr ? FindObjectOf<BitmapObject>(mask, GdiKind::Bitmap) : nullptr;
    ImageLists& all = Lists();
    std::lock_guard guard(all.lock);
    auto found = all.lists.find(Key(list));
    if (found == all.lists.end() || pixels == nullptr || (mask != nullptr && bits == nullptr)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    ImageList& target = found->second;
    LONG count = pixels->surface->width / target.cx;
    if (count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto first = static_cast<int>(target.images.size());
    bool masked = (target.flags & ILC_MASK) && bits != nullptr;
    for (LONG i = 0; i < count; ++i) {
        LONG left = i * target.cx;
        target.images.push_back(Image{Cut(*pixels->surface, left, target.cx, target.cy),
                                      masked
                                          ? MaskOf(bits->surface.get(), left, target.cx, target.cy)
                                          : std::vector<bool>{}});
    }
    return first;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    ImageLists& all = Lists();
    std::lock_guard guard(all.lock);
    auto found = all.lists.find(Key(list));
    return found == all.lists.end() ? 0 : static_cast<int>(found->second.images.size());
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    ImageLists& all = Lists();
    std::lock_guard guard(all.lock);
    auto found = all.lists.find(Key(list));
    if (found == all.lists.end() || cx == nullptr || cy == nullptr) {
        return FALSE;
    }
    *cx = found->second.cx;
    *cy = found->second.cy;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT) {
    Image image;
    {
        ImageLists& all = Lists();
        std::lock_guard guard(all.lock);
        auto found = all.lists.find(Key(list));
        if (found == all.lists.end() || index < 0 ||
            index >= static_cast<int>(found->second.images.size())) {
            return FALSE;
        }
        image = found->second.images[static_cast<std::size_t>(index)];
    }
    std::shared_ptr<DcObject> d = FindDc(dc);
    if (d == nullptr) {
        return FALSE;
    }
    const Surface& pixels = *image.pixels;
    RECT target = DeviceRect(*d, RECT{x, y, x + pixels.width, y + pixels.height});
    for (LONG ty = target.top; ty < target.bottom; ++ty) {
        LONG sy = ty - d->origin.y - y;
        for (LONG tx = target.left; tx < target.right; ++tx) {
            LONG sx = tx - d->origin.x - x;
            if (image.transparent.empty() ||
                !image.transparent[static_cast<std::size_t>(sy * pixels.width + sx)]) {
                d->surface->Row(ty)[tx] = pixels.Row(sy)[sx];
            }
        }
    }
    return TRUE;
}
