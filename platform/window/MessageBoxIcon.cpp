/*
 * Draws a message box icon into a new bitmap. LookOf picks colours, glyph and outline for the
 * type; the outline is painted straight into the pixels, first in the edge colour and then,
 * slightly smaller, in the fill colour, so that a rim remains. The glyph goes on top through a
 * device context, which is why the surface is wrapped as a bitmap object in between. The caller
 * owns the bitmap and must delete it.
 */
#include "platform/window/MessageBoxIcon.h"

#include "platform/gdi/Font.h"
#include "platform/gdi/Objects.h"
#include "platform/window/MessageBox.h"

#include <cmath>
#include <functional>

namespace {

struct Look {
    COLORREF fill;
    COLORREF edge;
    COLORREF ink;
    const char* glyph;
    bool triangle;
};

// Pixels keep red in bits 16 to 23, while a COLORREF has it in the low byte, so each channel is
// placed separately. The 0.5 rounds: 200 under 0 at coverage 0.25 gives 150.5, stored as 150.
std::uint32_t Blend(std::uint32_t under, COLORREF over, double coverage) {
    auto channel = [&](int shift, BYTE value) {
        double below = static_cast<double>((under >> shift) & 0xFF);
        return static_cast<std::uint32_t>(below + (value - below) * coverage + 0.5) << shift;
    };
    return channel(16, GetRValue(over)) | channel(8, GetGValue(over)) | channel(0, GetBValue(over));
}

// Paints the colour where inside holds, smoothed over a 4 x 4 grid within each pixel.
void Paint(Surface& s, COLORREF color, const std::function<bool(double, double)>& inside) {
    for (LONG y = 0; y < s.height; ++y) {
        for (LONG x = 0; x < s.width; ++x) {
            int hits = 0;
            for (int i = 0; i < 16; ++i) {
                // Samples lie at 1/8, 3/8, 5/8 and 7/8 of the pixel each way; i % 4 is the column
                // and i / 4 the row. Four hits of 16 blend a quarter of the colour.
                hits += inside(x + (i % 4 + 0.5) / 4, y + (i / 4 + 0.5) / 4) ? 1 : 0;
            }
            if (hits > 0) {
                s.Row(y)[x] = Blend(s.Row(y)[x], color, hits / 16.0);
            }
        }
    }
}

void PaintDisc(Surface& s, const Look& look) {
    double c = kMessageIconSize / 2.0;
    auto within = [c](double r) {
        return [c, r](double x, double y) { return std::hypot(x - c, y - c) <= r; };
    };
    // With c at 16 the radii are 15 and 13.5, leaving a rim 1.5 pixels wide.
    Paint(s, look.edge, within(c - 1));
    Paint(s, look.fill, within(c - 2.5));
}

void PaintTriangle(Surface& s, const Look& look) {
    auto within = [](double inset) {
        return [inset](double x, double y) {
            // The top moves down by twice the inset so that the slanted sides get about the same
            // rim as the base. An inset of 1.5 moves the top from 2 to 5 and the bottom from 30 to
            // 28.5.
            double top = 2 + inset * 2;
            double bottom = kMessageIconSize - 2 - inset;
            double half = (y - top) * 0.58;
            return y >= top && y <= bottom && std::abs(x - kMessageIconSize / 2.0) <= half;
        };
    };
    Paint(s, look.edge, within(0));
    Paint(s, look.fill, within(1.5));
}

Look LookOf(UINT iconType) {
    switch (iconType) {
    case MB_ICONHAND:
        return {RGB(220, 0, 0), RGB(128, 0, 0), RGB(255, 255, 255), "X", false};
    case MB_ICONQUESTION:
        return {RGB(255, 255, 255), RGB(0, 0, 160), RGB(0, 0, 200), "?", false};
    case MB_ICONEXCLAMATION:
        return {RGB(255, 224, 0), RGB(0, 0, 0), RGB(0, 0, 0), "!", true};
    // Any other nonzero type, MB_ICONASTERISK included, gets the "i".
    default:
        return {RGB(255, 255, 255), RGB(0, 0, 160), RGB(0, 0, 200), "i", false};
    }
}

} // namespace

HBITMAP CreateMessageIcon(UINT iconType) {
    if (iconType == 0) {
        return nullptr;
    }
    Look look = LookOf(iconType);
    // The bitmap has no transparency, so its corners take the dialog's face colour to blend in.
    auto surface = std::make_shared<Surface>(kMessageIconSize, kMessageIconSize,
                                             PixelFromColor(GetSysColor(COLOR_BTNFACE)));
    if (look.triangle) {
        PaintTriangle(*surface, look);
    } else {
        PaintDisc(*surface, look);
    }
    auto bitmap = static_cast<HBITMAP>(AddObject(std::make_shared<BitmapObject>(surface)));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    HFONT font =
        CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Serif");
    HGDIOBJ previousFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, look.ink);
    // The triangle is widest at its base, so its glyph is centred lower, at (6 + 32) / 2 = 19
    // instead of 16.
    RECT box{0, look.triangle ? 6 : 0, kMessageIconSize, kMessageIconSize};
    DrawTextA(dc, look.glyph, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // Font and bitmap are taken out of the device context before it goes, so that the font can be
    // deleted and the bitmap is free to be selected elsewhere.
    SelectObject(dc, previousFont);
    SelectObject(dc, previousBitmap);
    DeleteObject(font);
    DeleteDC(dc);
    return bitmap;
}
