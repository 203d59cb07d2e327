/*
 * Makes the fonts of a page view and measures texts in them through one memory device context.
 * FontOf turns a style into an index, and the other calls take that index. Entries are not removed
 * before destruction, so an index stays valid as long as the object.
 */
#include "browser/window/PageFonts.h"

namespace {

// The faces of the desktop's browsers; fontconfig finds what stands in for them.
constexpr LPCSTR kSerifFace = "Times New Roman";
constexpr LPCSTR kMonospaceFace = "Courier New";

// Enough for any page laid out within the layout's bounds; past it, widths are measured afresh.
constexpr size_t kMostWidths = 200000;

} // namespace

PageFonts::PageFonts()
    : m_dc(CreateCompatibleDC(nullptr)),
      m_defaultFont(SelectObject(m_dc, GetStockObject(DEFAULT_GUI_FONT))) {}

PageFonts::~PageFonts() {
    // A font that is still selected into a device context cannot be deleted, so the default font
    // goes back before the fonts are freed.
    SelectObject(m_dc, m_defaultFont);
    DeleteDC(m_dc);
    for (const Entry& entry : m_fonts) {
        DeleteObject(entry.handle);
    }
}

int PageFonts::FontOf(const TextStyle& style) {
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i].style == style) {
            return static_cast<int>(i);
        }
    }
    Entry entry;
    entry.style = style;
    // The negative height asks for that character height, without the font's internal leading.
    entry.handle =
        CreateFontA(-style.size, 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL, style.italic,
                    style.underline, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                    style.face == TextStyle::Face::Monospace ? kMonospaceFace : kSerifFace);
    SelectObject(m_dc, entry.handle);
    TEXTMETRICA metrics{};
    GetTextMetricsA(m_dc, &metrics);
    entry.ascent = metrics.tmAscent;
    entry.height = metrics.tmHeight;
    m_fonts.push_back(std::move(entry));
    return static_cast<int>(m_fonts.size() - 1);
}

LONG PageFonts::Width(int font, std::string_view text) {
    Entry& entry = m_fonts[static_cast<size_t>(font)];
    std::string key(text);
    if (auto known = entry.widths.find(key); known != entry.widths.end()) {
        return known->second;
    }
    // The limit holds for each font by itself, and reaching it drops all of that font's widths at
    // once.
    if (entry.widths.size() >= kMostWidths) {
        entry.widths.clear();
    }
    // The context may hold another style's font from an earlier call, so this one is selected
    // before measuring.
    SelectObject(m_dc, entry.handle);
    SIZE size{};
    GetTextExtentPoint32A(m_dc, text.data(), static_cast<int>(text.size()), &size);
    entry.widths.emplace(std::move(key), size.cx);
    return size.cx;
}

void PageFonts::Forget() {
    for (Entry& entry : m_fonts) {
        entry.widths.clear();
    }
}
