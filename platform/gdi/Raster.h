#pragma once

// What GDI needs to measure and draw text. The display implements it (on pango and cairo), so
// GDI itself stays free of any drawing library.

#include "platform/gdi/Surface.h"

#include <string>
#include <string_view>

struct FontSpec {
    std::string face;
    LONG height = 0; // as in LOGFONTA: negative for the character height, positive for the cell
    LONG weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

struct FontMetrics {
    LONG ascent = 0;
    LONG descent = 0;
    LONG internalLeading = 0;
    LONG averageWidth = 0;
    LONG maxWidth = 0;
};

inline constexpr size_t kNoUnderline = std::string_view::npos;

class TextRaster {
public:
    virtual ~TextRaster() = default;
    virtual FontMetrics Metrics(const FontSpec& font) = 0;
    virtual LONG Width(const FontSpec& font, std::string_view text) = 0;
    // One line of UTF-8 text with its top at y, clipped to clip. underline is the byte offset
    // of one character to underline, or kNoUnderline.
    virtual void Draw(Surface& surface, const RECT& clip, LONG x, LONG y, const FontSpec& font,
                      COLORREF color, std::string_view text, size_t underline) = 0;
};

TextRaster& GetTextRaster();
