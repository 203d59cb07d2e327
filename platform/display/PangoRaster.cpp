/*
 * Measures and draws text through pango and cairo, putting the glyphs straight into a Surface's
 * pixels. A request turns its FontSpec into a cached description with pixel metrics, builds a
 * short-lived layout from it, then measures or paints that layout. The public methods take the one
 * lock and the private helpers rely on it being held, since they share the font map, the context
 * and the cache. GetTextRaster and ResolvedFontFamily reach the same instance, so both work with
 * the same fonts.
 */
#include "platform/display/Fonts.h"
#include "platform/gdi/Raster.h"

#include <cairo.h>
#include <cmath>
#include <map>
#include <mutex>
#include <pango/pangocairo.h>
#include <tuple>

namespace {

// The character height, in pixels, for a font that asks for height 0.
constexpr LONG kDefaultEm = 12;
// Load's average width divides by 26 and then by 2 for these 52 letters: a sample of another
// length needs other divisors.
const char* const kAverageSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Underline and strikeout are not part of the key: MakeLayout adds them as attributes, so they
// change neither the description nor the metrics.
struct FontKey {
    std::string face;
    LONG height;
    LONG weight;
    bool italic;
    auto operator<=>(const FontKey&) const = default;
};

// Pango wants valid UTF-8: bad bytes become U+FFFD, and the underlined character's offset moves
// with them.
std::pair<std::string, size_t> ValidText(std::string_view text, size_t underline) {
    auto valid = [](std::string_view part) {
        gchar* made = g_utf8_make_valid(part.data(), static_cast<gssize>(part.size()));
        std::string result(made);
        g_free(made);
        return result;
    };
    if (underline == kNoUnderline || underline >= text.size()) {
        return {valid(text), kNoUnderline};
    }
    // The two parts are repaired separately so that the new offset is simply the length of the
    // first. With the bytes 'a', 0xFF, 'b' and underline 2, the bad byte grows to three bytes and
    // the offset becomes 4.
    std::string before = valid(text.substr(0, underline));
    return {before + valid(text.substr(underline)), before.size()};
}

// A plain holder without a destructor: copies share the description pointer, which the cache keeps
// for the raster's whole life.
struct LoadedFont {
    PangoFontDescription* description = nullptr;
    FontMetrics metrics;
};

// Text on pango and cairo. One font map and one context serve every thread, under one lock:
// text is small and rare next to the cost of getting pango's per-thread state right.
class PangoRaster final : public TextRaster {
public:
    PangoRaster() {
        m_map = pango_cairo_font_map_new();
        m_context = pango_font_map_create_context(m_map);
        pango_cairo_context_set_resolution(m_context, 96);
    }

    FontMetrics Metrics(const FontSpec& font) override {
        std::lock_guard guard(m_lock);
        return Load(font).metrics;
    }

    LONG Width(const FontSpec& font, std::string_view text) override {
        std::lock_guard guard(m_lock);
        PangoLayout* layout = MakeLayout(font, text, kNoUnderline);
        int width = 0;
        pango_layout_get_pixel_size(layout, &width, nullptr);
        g_object_unref(layout);
        return width;
    }

    void Draw(Surface& surface, const RECT& clip, LONG x, LONG y, const FontSpec& font,
              COLORREF color, std::string_view text, size_t underline) override {
        RECT bounds = surface.Bounds();
        // The clip is cut down to the surface, and an empty result returns before the lock is
        // taken.
        RECT area{std::max(clip.left, bounds.left), std::max(clip.top, bounds.top),
                  std::min(clip.right, bounds.right), std::min(clip.bottom, bounds.bottom)};
        if (text.empty() || area.right <= area.left || area.bottom <= area.top) {
            return;
        }
        std::lock_guard guard(m_lock);
        LONG ascent = Load(font).metrics.ascent;
        PangoLayout* layout = MakeLayout(font, text, underline);
        // The cairo surface borrows the pixels, four bytes each with no padding between rows; it
        // must be gone before they are moved or freed.
        cairo_surface_t* target = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(surface.pixels.data()), CAIRO_FORMAT_RGB24,
            surface.width, surface.height, surface.width * 4);
        cairo_t* cr = cairo_create(target);
        cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                             GetBValue(color) / 255.0);
        // Here y is the top of the font's cell, while the layout may have a taller first line, for
        // instance from a substitute font. Lining up the baselines cancels the difference: with y
        // 10, ascent 12 and a layout baseline of 14, the layout starts at 8 and its baseline falls
        // on 22, which is y plus ascent.
        double baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
        cairo_move_to(cr, x, y + ascent - std::round(baseline));
        pango_cairo_show_layout(cr, layout);
        cairo_destroy(cr);
        // Drawing has to reach the borrowed pixels before the surface over them goes away.
        cairo_surface_flush(target);
        cairo_surface_destroy(target);
        g_object_unref(layout);
    }

    // Loads the font pango picks for the face and asks that font for its name, so a missing face
    // reports its substitute. The result is empty when no font can be loaded.
    std::string Family(const std::string& face) {
        std::lock_guard guard(m_lock);
        FontSpec spec;
        spec.face = face;
        PangoFont* font = pango_font_map_load_font(m_map, m_context, Load(spec).description);
        if (font == nullptr) {
            return {};
        }
        PangoFontDescription* actual = pango_font_describe(font);
        // The name belongs to the description, so it is copied before the description is freed.
        std::string family = pango_font_description_get_family(actual);
        pango_font_description_free(actual);
        g_object_unref(font);
        return family;
    }

private:
    // The caller owns the result: EmFor frees its probe, while Load keeps its description in the
    // cache.
    PangoFontDescription* Describe(const FontSpec& font, LONG em) {
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description,
                                          font.face.empty() ? "sans-serif" : font.face.c_str());
        pango_font_description_set_weight(description, static_cast<PangoWeight>(font.weight));
        pango_font_description_set_style(description,
                                         font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        // An absolute size is in device units, so em means pixels whatever resolution the context
        // has.
        pango_font_description_set_absolute_size(description, double(em) * PANGO_SCALE);
        return description;
    }

    // Each value is rounded to whole pixels on its own, and the cell height used elsewhere is the
    // sum of the rounded values.
    std::pair<LONG, LONG> AscentDescent(PangoFontDescription* description) {
        PangoFontMetrics* metrics = pango_context_get_metrics(m_context, description, nullptr);
        LONG ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics));
        LONG descent = PANGO_PIXELS(pango_font_metrics_get_descent(metrics));
        pango_font_metrics_unref(metrics);
        return {ascent, descent};
    }

    LONG TextWidth(PangoFontDescription* description, const char* text) {
        PangoLayout* layout = pango_layout_new(m_context);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_text(layout, text, -1);
        int width = 0;
        pango_layout_get_pixel_size(layout, &width, nullptr);
        g_object_unref(layout);
        return width;
    }

    // A positive height is the cell: find the character height whose cell it is.
    LONG EmFor(const FontSpec& font) {
        // A negative height already is the character height: -13 gives 13.
        if (font.height < 0) {
            return -font.height;
        }
        if (font.height == 0) {
            return kDefaultEm;
        }
        PangoFontDescription* probe = Describe(font, font.height);
        auto [ascent, descent] = AscentDescent(probe);
        pango_font_description_free(probe);
        LONG cell = ascent + descent;
        // The probe uses the wanted cell height as its character height, then scales by how far
        // its cell overshoots. For height 16 and a probe cell of 19, 16 * 16 / 19 gives 13. The
        // division rounds down, and the result is kept at 1 or more.
        return cell > 0 ? std::max<LONG>(1, font.height * font.height / cell) : font.height;
    }

    // Finds or makes the cache entry. The reference stays valid after the lock is released, since
    // map entries do not move and none is erased.
    LoadedFont& Load(const FontSpec& font) {
        FontKey key{font.face, font.height, font.weight, font.italic};
        auto it = m_fonts.find(key);
        if (it != m_fonts.end()) {
            return it->second;
        }
        LONG em = EmFor(font);
        LoadedFont loaded;
        loaded.description = Describe(font, em);
        auto [ascent, descent] = AscentDescent(loaded.description);
        loaded.metrics.ascent = ascent;
        loaded.metrics.descent = descent;
        // The part of the cell beyond the character height: ascent 12 and descent 3 with em 13
        // leave 2. A face with a smaller cell gets 0, not a negative value.
        loaded.metrics.internalLeading = std::max<LONG>(0, ascent + descent - em);
        // Dividing by 26 gives the width of two average letters; adding 1 before halving rounds to
        // the nearest pixel. A sample 390 wide gives 15, then 8.
        loaded.metrics.averageWidth = (TextWidth(loaded.description, kAverageSample) / 26 + 1) / 2;
        loaded.metrics.maxWidth = TextWidth(loaded.description, "W");
        return m_fonts.emplace(key, loaded).first->second;
    }

    // The caller must unref the returned layout. Load may add a cache entry here, so the lock has
    // to be held.
    PangoLayout* MakeLayout(const FontSpec& font, std::string_view text, size_t underline) {
        auto [valid, mark] = ValidText(text, underline);
        PangoLayout* layout = pango_layout_new(m_context);
        pango_layout_set_font_description(layout, Load(font).description);
        pango_layout_set_text(layout, valid.data(), static_cast<int>(valid.size()));
        PangoAttrList* attributes = pango_attr_list_new();
        if (font.underline) {
            pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        }
        if (font.strikeOut) {
            pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        }
        if (mark != kNoUnderline) {
            PangoAttribute* line = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            // Attribute ranges count bytes of the repaired text, hence the offset from ValidText.
            // A mark always has a character after it, because ValidText drops offsets at or past
            // the end, so stepping to the next character stays inside the text.
            line->start_index = static_cast<guint>(mark);
            line->end_index =
                static_cast<guint>(g_utf8_next_char(valid.data() + mark) - valid.data());
            pango_attr_list_insert(attributes, line);
        }
        pango_layout_set_attributes(layout, attributes);
        // The layout holds its own reference to the list, and the list owns the attributes put
        // into it.
        pango_attr_list_unref(attributes);
        return layout;
    }

    // Not recursive: a public method that called another one while holding it would deadlock.
    std::mutex m_lock;
    PangoFontMap* m_map = nullptr;
    PangoContext* m_context = nullptr;
    std::map<FontKey, LoadedFont> m_fonts;
};

PangoRaster& TheRaster() {
    // Never deleted, so text calls made while static objects are being destroyed still find it.
    static PangoRaster* raster = new PangoRaster;
    return *raster;
}

} // namespace

TextRaster& GetTextRaster() {
    return TheRaster();
}

std::string ResolvedFontFamily(const std::string& face) {
    return TheRaster().Family(face);
}
