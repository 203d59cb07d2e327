#pragma once

// The fonts of a page view, one for each text style it meets, and the widths of the texts
// measured in them. Widths are kept for the texts measured before, so that a word that comes
// again costs nothing; Forget lets them go.

#include "browser/window/PageContent.h"
#include "platform/gdi/Font.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class PageFonts {
public:
    PageFonts();
    PageFonts(const PageFonts&) = delete;
    PageFonts& operator=(const PageFonts&) = delete;
    ~PageFonts();

    // The index of the style's font, made at its first use.
    int FontOf(const TextStyle& style);
    HFONT Font(int font) const { return m_fonts[static_cast<size_t>(font)].handle; }
    LONG Ascent(int font) const { return m_fonts[static_cast<size_t>(font)].ascent; }
    LONG Height(int font) const { return m_fonts[static_cast<size_t>(font)].height; }
    LONG Width(int font, std::string_view text);
    void Forget();

private:
    struct Entry {
        TextStyle style;
        HFONT handle = nullptr;
        LONG ascent = 0;
        LONG height = 0;
        std::unordered_map<std::string, LONG> widths;
    };

    HDC m_dc;
    HGDIOBJ m_defaultFont;
    std::vector<Entry> m_fonts;
};
