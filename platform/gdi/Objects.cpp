/*
 * Keeps the GDI objects in one process-wide table keyed by handle number, and builds selection,
 * deletion and DC creation on it. Functions whose names end in Locked expect the caller to hold
 * the table's mutex; a function that takes the mutex calls only those while holding it, since one
 * thread cannot lock a std::mutex twice. A selected object is owned by the table and by the DC
 * together, and its selections count decides whether it may be deleted. AddDc gives a new DC its
 * default objects before its handle exists, so drawing code can use brush, pen and font without
 * null checks.
 */
#include "platform/gdi/Objects.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

struct Table {
    std::mutex lock;
    std::map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
    // Handles run 0x10000, 0x10004, 0x10008 and so on, well above the small numbers a brush
    // argument may carry as a system colour index plus one.
    std::uintptr_t next = 0x10000;
    std::map<int, HGDIOBJ> stock;
    HGDIOBJ defaultBitmap = nullptr;
};

// Never destroyed: DCs and bitmaps may outlive every static destructor that could run first.
Table& TheTable() {
    static Table* table = new Table;
    return *table;
}

// The result shares ownership, so the object stays alive for the caller even if another thread
// erases the handle once the lock is released.
std::shared_ptr<GdiObject> FindLocked(Table& t, HGDIOBJ handle) {
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

HGDIOBJ AddLocked(Table& t, std::shared_ptr<GdiObject> object) {
    std::uintptr_t value = t.next;
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HGDIOBJ>(value);
}

FontSpec StockFontSpec() {
    FontSpec spec;
    spec.face = "ＭＳ Ｐゴシック";
    spec.height = -12;
    return spec;
}

std::shared_ptr<GdiObject> MakeStock(int index) {
    switch (index) {
    case WHITE_BRUSH:
        return std::make_shared<BrushObject>(RGB(255, 255, 255), false);
    case LTGRAY_BRUSH:
        return std::make_shared<BrushObject>(RGB(192, 192, 192), false);
    case GRAY_BRUSH:
        return std::make_shared<BrushObject>(RGB(128, 128, 128), false);
    case DKGRAY_BRUSH:
        return std::make_shared<BrushObject>(RGB(64, 64, 64), false);
    case BLACK_BRUSH:
        return std::make_shared<BrushObject>(RGB(0, 0, 0), false);
    case NULL_BRUSH:
        // The flag makes this brush hollow, which is all that separates it from BLACK_BRUSH.
        return std::make_shared<BrushObject>(RGB(0, 0, 0), true);
    case WHITE_PEN:
        return std::make_shared<PenObject>(PS_SOLID, 1, RGB(255, 255, 255));
    case BLACK_PEN:
        return std::make_shared<PenObject>(PS_SOLID, 1, RGB(0, 0, 0));
    case NULL_PEN:
        return std::make_shared<PenObject>(PS_NULL, 1, RGB(0, 0, 0));
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
        FontSpec spec = StockFontSpec();
        LOGFONTA logFont{};
        logFont.lfHeight = spec.height;
        logFont.lfWeight = FW_NORMAL;
        logFont.lfCharSet = SHIFTJIS_CHARSET;
        // The copy has no length check: in UTF-8 the name takes 22 bytes and a terminator, which
        // fits the 32 of LF_FACESIZE. A longer face here would overrun the array.
        std::strcpy(logFont.lfFaceName, spec.face.c_str());
        return std::make_shared<FontObject>(logFont, spec);
    }
    default:
        return nullptr;
    }
}

// Creates a stock object on first request and returns the same handle from then on. An index
// MakeStock does not handle gives null and is not remembered.
HGDIOBJ StockLocked(Table& t, int index) {
    auto it = t.stock.find(index);
    if (it != t.stock.end()) {
        return it->second;
    }
    std::shared_ptr<GdiObject> object = MakeStock(index);
    if (object == nullptr) {
        return nullptr;
    }
    // Count skips stock objects and DeleteObject leaves them in the table, so one handle can serve
    // many DCs at once.
    object->stock = true;
    HGDIOBJ handle = AddLocked(t, std::move(object));
    t.stock.emplace(index, handle);
    return handle;
}

// Marking this one-pixel bitmap as stock keeps its selections at 0, so SelectLocked never refuses
// it as already in use by another memory DC.
HGDIOBJ DefaultBitmapLocked(Table& t) {
    if (t.defaultBitmap == nullptr) {
        auto bitmap = std::make_shared<BitmapObject>(std::make_shared<Surface>(1, 1, 0));
        bitmap->stock = true;
        t.defaultBitmap = AddLocked(t, std::move(bitmap));
    }
    return t.defaultBitmap;
}

// Null is accepted because a new DC's slots start empty, and a surface DC never gets a bitmap.
void Count(const std::shared_ptr<GdiObject>& object, int delta) {
    if (object != nullptr && !object->stock) {
        object->selections += delta;
    }
}

// Replaces one of the DC's slots and moves the selection count from the old object to the new one;
// selecting the same object again nets to zero. The caller must have matched the object's kind to
// T, because static_pointer_cast checks nothing.
template <class T>
HGDIOBJ Swap(std::shared_ptr<T>& slot, HGDIOBJ& slotHandle, std::shared_ptr<GdiObject> object,
             HGDIOBJ handle) {
    HGDIOBJ previous = slotHandle;
    Count(slot, -1);
    Count(object, +1);
    slot = std::static_pointer_cast<T>(std::move(object));
    slotHandle = handle;
    return previous;
}

HGDIOBJ SelectLocked(DcObject& dc, std::shared_ptr<GdiObject> object, HGDIOBJ handle) {
    switch (object->kind) {
    case GdiKind::Bitmap: {
        // A bitmap goes into memory DCs only, and into one at a time: with selections at 1 from
        // another DC it is refused, while reselecting it where it already sits passes.
        bool here = dc.bitmapHandle == handle;
        if (!dc.memory || (object->selections > 0 && !here)) {
            return nullptr;
        }
        HGDIOBJ previous = Swap(dc.bitmap, dc.bitmapHandle, std::move(object), handle);
        // The DC shares the bitmap's surface, so drawing lands in the bitmap's pixels. The clip
        // must change with it: a 100 by 50 bitmap gives {0, 0, 100, 50}.
        dc.surface = dc.bitmap->surface;
        // The default bitmap is shared by every fresh memory DC: nothing is drawn into it.
        dc.clip = dc.bitmap->stock ? RECT{} : dc.surface->Bounds();
        return previous;
    }
    case GdiKind::Brush:
        return Swap(dc.brush, dc.brushHandle, std::move(object), handle);
    case GdiKind::Pen:
        return Swap(dc.pen, dc.penHandle, std::move(object), handle);
    case GdiKind::Font:
        return Swap(dc.font, dc.fontHandle, std::move(object), handle);
    case GdiKind::Dc:
    case GdiKind::Icon:
        return nullptr;
    }
    return nullptr;
}

void SelectDefaultsLocked(Table& t, DcObject& dc) {
    for (int index : {WHITE_BRUSH, BLACK_PEN, SYSTEM_FONT}) {
        HGDIOBJ handle = StockLocked(t, index);
        SelectLocked(dc, FindLocked(t, handle), handle);
    }
    // A surface DC skips this step and keeps the surface and clip that CreateSurfaceDC gave it.
    if (dc.memory) {
        HGDIOBJ bitmap = DefaultBitmapLocked(t);
        SelectLocked(dc, FindLocked(t, bitmap), bitmap);
    }
}

HDC AddDc(std::shared_ptr<DcObject> dc) {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    SelectDefaultsLocked(t, *dc);
    return static_cast<HDC>(AddLocked(t, std::move(dc)));
}

} // namespace

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object) {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    return AddLocked(t, std::move(object));
}

std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle) {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    return FindLocked(t, handle);
}

// Tests the kind alone; the stock flag and the selection count are not consulted.
BOOL RemoveObject(HGDIOBJ handle, GdiKind kind) {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    std::shared_ptr<GdiObject> found = FindLocked(t, handle);
    if (found == nullptr || found->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    t.objects.erase(reinterpret_cast<std::uintptr_t>(handle));
    return TRUE;
}

HGDIOBJ GetStockObject(int object) {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    return StockLocked(t, object);
}

// Both lookups and the swap happen under one lock, so the object cannot be deleted between being
// found and being counted. The returned handle is what the caller selects again later to free this
// one.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    std::shared_ptr<GdiObject> target = FindLocked(t, dc);
    std::shared_ptr<GdiObject> selected = FindLocked(t, object);
    if (target == nullptr || target->kind != GdiKind::Dc || selected == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return SelectLocked(static_cast<DcObject&>(*target), std::move(selected), object);
}

BOOL DeleteObject(HGDIOBJ object) {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    std::shared_ptr<GdiObject> found = FindLocked(t, object);
    if (found == nullptr || found->kind == GdiKind::Dc || found->kind == GdiKind::Icon) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Reports success but keeps the entry, so the shared handle goes on working for everyone else.
    if (found->stock) {
        return TRUE;
    }
    // A pen still selected in a DC is refused; once the previous pen is selected back, its count
    // drops to 0 and the same call succeeds.
    if (found->selections > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t.objects.erase(reinterpret_cast<std::uintptr_t>(object));
    return TRUE;
}

// A null buffer asks for the size needed. A buffer that is too small gets nothing written and the
// result is 0, as it is for kinds other than bitmaps and fonts.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    std::shared_ptr<GdiObject> found = FindObject(object);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (found->kind == GdiKind::Bitmap) {
        const Surface& s = *static_cast<BitmapObject&>(*found).surface;
        // Pixels take four bytes, so a row of 10 is reported as 40. The bits pointer stays null:
        // callers get the dimensions, not the pixel memory.
        BITMAP bitmap{0, s.width, s.height, s.width * 4, 1, 32, nullptr};
        if (buffer == nullptr) {
            return sizeof bitmap;
        }
        if (size < static_cast<int>(sizeof bitmap)) {
            return 0;
        }
        std::memcpy(buffer, &bitmap, sizeof bitmap);
        return sizeof bitmap;
    }
    if (found->kind == GdiKind::Font) {
        const LOGFONTA& logFont = static_cast<FontObject&>(*found).logFont;
        if (buffer == nullptr) {
            return sizeof logFont;
        }
        if (size < static_cast<int>(sizeof logFont)) {
            return 0;
        }
        std::memcpy(buffer, &logFont, sizeof logFont);
        return sizeof logFont;
    }
    return 0;
}

// The given DC is only checked, and nothing is copied from it. The new one has an empty clip until
// a real bitmap is selected.
HDC CreateCompatibleDC(HDC dc) {
    if (dc != nullptr && FindDc(dc) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto memory = std::make_shared<DcObject>();
    memory->memory = true;
    return AddDc(std::move(memory));
}

HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const RECT& clip) {
    auto dc = std::make_shared<DcObject>();
    RECT bounds = surface->Bounds();
    // Limits the clip to the surface, since FillSurface does no bounds check: {80, 80, 150, 150}
    // on a 100 by 100 surface becomes {80, 80, 100, 100}. The bounds are read before the surface
    // pointer is moved away.
    IntersectRect(&dc->clip, &clip, &bounds);
    dc->surface = std::move(surface);
    dc->origin = origin;
    return AddDc(std::move(dc));
}

BOOL DeleteDC(HDC dc) {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    std::shared_ptr<GdiObject> found = FindLocked(t, dc);
    if (found == nullptr || found->kind != GdiKind::Dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto& d = static_cast<DcObject&>(*found);
    // Gives back the DC's selections; without this the objects would count as selected for good
    // and DeleteObject would keep refusing them.
    Count(d.bitmap, -1);
    Count(d.brush, -1);
    Count(d.pen, -1);
    Count(d.font, -1);
    t.objects.erase(reinterpret_cast<std::uintptr_t>(dc));
    return TRUE;
}

int GetDeviceCaps(HDC, int index) {
    switch (index) {
    case BITSPIXEL:
        return 32;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

// With origin (10, 20) and clip {0, 0, 40, 40}, the logical {0, 0, 50, 50} moves to {10, 20, 60,
// 70} and is cut to {10, 20, 40, 40}. Nothing visible gives all zeros, which FillSurface treats as
// no rows.
RECT DeviceRect(const DcObject& dc, const RECT& logical) {
    RECT device = logical;
    OffsetRect(&device, dc.origin.x, dc.origin.y);
    RECT clipped{};
    IntersectRect(&clipped, &device, &dc.clip);
    return clipped;
}

// The rectangle must already lie within the surface, as a result of DeviceRect does when the DC's
// clip is within it.
void FillSurface(Surface& surface, const RECT& clipped, COLORREF color) {
    std::uint32_t pixel = PixelFromColor(color);
    for (LONG y = clipped.top; y < clipped.bottom; ++y) {
        std::uint32_t* row = surface.Row(y);
        std::fill(row + clipped.left, row + clipped.right, pixel);
    }
}
