#pragma once

// GDI's objects behind their handles. Handles are numbers from a table, never addresses and
// never reused, so a stale or forged handle is refused instead of reaching freed memory.

#include "platform/gdi/Font.h"
#include "platform/gdi/Raster.h"

#include <memory>
#include <vector>

enum class GdiKind { Bitmap, Brush, Pen, Font, Dc, Icon };

struct GdiObject {
    explicit GdiObject(GdiKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    GdiKind kind;
    bool stock = false;
    int selections = 0; // DCs that have it selected; guarded by the table's lock
};

struct BitmapObject : GdiObject {
    explicit BitmapObject(std::shared_ptr<Surface> s)
        : GdiObject(GdiKind::Bitmap), surface(std::move(s)) {}
    std::shared_ptr<Surface> surface;
};

// An icon: its colours and which of its pixels are transparent. Deleted with DestroyIcon only.
struct IconObject : GdiObject {
    IconObject(std::shared_ptr<Surface> c, std::vector<bool> t)
        : GdiObject(GdiKind::Icon), color(std::move(c)), transparent(std::move(t)) {}
    std::shared_ptr<Surface> color;
    std::vector<bool> transparent;
};

struct BrushObject : GdiObject {
    BrushObject(COLORREF c, bool n) : GdiObject(GdiKind::Brush), color(c), hollow(n) {}
    COLORREF color;
    bool hollow;
};

struct PenObject : GdiObject {
    PenObject(int s, int w, COLORREF c) : GdiObject(GdiKind::Pen), style(s), width(w), color(c) {}
    int style;
    int width;
    COLORREF color;
};

struct FontObject : GdiObject {
    FontObject(const LOGFONTA& l, FontSpec s)
        : GdiObject(GdiKind::Font), logFont(l), spec(std::move(s)) {}
    LOGFONTA logFont;
    FontSpec spec;
};

// A DC is used by one thread at a time, as on the original platform; its fields are not locked.
struct DcObject : GdiObject {
    DcObject() : GdiObject(GdiKind::Dc) {}
    std::shared_ptr<Surface> surface;
    POINT origin{};
    RECT clip{};
    bool memory = false;
    std::shared_ptr<BitmapObject> bitmap;
    HGDIOBJ bitmapHandle = nullptr;
    std::shared_ptr<BrushObject> brush;
    HGDIOBJ brushHandle = nullptr;
    std::shared_ptr<PenObject> pen;
    HGDIOBJ penHandle = nullptr;
    std::shared_ptr<FontObject> font;
    HGDIOBJ fontHandle = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT position{};
};

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
// Takes an object of that kind out of the table; FALSE (ERROR_INVALID_HANDLE) for any other.
BOOL RemoveObject(HGDIOBJ handle, GdiKind kind);

template <class T>
std::shared_ptr<T> FindObjectOf(HGDIOBJ handle, GdiKind kind) {
    std::shared_ptr<GdiObject> object = FindObject(handle);
    if (object == nullptr || object->kind != kind) {
        return nullptr;
    }
    return std::static_pointer_cast<T>(object);
}

inline std::shared_ptr<DcObject> FindDc(HDC dc) {
    return FindObjectOf<DcObject>(static_cast<HGDIOBJ>(dc), GdiKind::Dc);
}

// The brush a FillRect-style call names: a brush object, or a system colour index plus one.
// Null for a hollow brush or a bad handle.
std::shared_ptr<BrushObject> ResolveBrush(HBRUSH brush);

// The DC's drawing area in surface pixels for a rectangle in its coordinates.
RECT DeviceRect(const DcObject& dc, const RECT& logical);
void FillSurface(Surface& surface, const RECT& clipped, COLORREF color);
