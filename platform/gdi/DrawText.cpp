/*
 * Lays out and draws UTF-8 text in a rectangle. The text is first cleaned of its prefix marks,
 * then cut into lines, and these are either measured for DT_CALCRECT or drawn one below the other.
 * Lines and the underline are byte offsets into the cleaned text, not the caller's, so that string
 * has to stay alive and unchanged until drawing ends. Splitting, measuring and drawing use the
 * same font, which keeps the wrapped widths and the drawn ones in agreement.
 */
#include "platform/gdi/Objects.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// underline is the byte offset in text, marks already removed, of the character to underline, or
// kNoUnderline.
struct Prepared {
    std::string text;
    std::size_t underline = kNoUnderline;
};

// A half-open range of bytes: end is the first byte not drawn, and start == end is a blank line.
struct Line {
    std::size_t start;
    std::size_t end;
};

// A continuation byte or an invalid lead byte counts as 1, so a scan over malformed text still
// moves forward.
std::size_t CharLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    return (lead & 0xF8) == 0xF0 ? 4 : 1;
}

// Ideographic scripts break between any two characters; their UTF-8 forms start at E2 BA 80.
bool BreaksAnywhere(std::string_view text, std::size_t at) {
    return CharLength(static_cast<unsigned char>(text[at])) >= 3 &&
           text.substr(at) >= "\xE2\xBA\x80";
}

// Removes the prefix marks: "&&" is one ampersand, "&x" underlines x (the first such only).
Prepared RemovePrefixes(std::string_view text, bool singleLine) {
    Prepared result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // "Save && E&xit" becomes "Save & Exit" with underline 8, the offset of the x. A lone "&"
        // at the very end has nothing to mark and is dropped.
        if (c == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && result.underline == kNoUnderline) {
                result.underline = result.text.size();
            }
            c = text[i];
        } else if (c == '&') {
            continue;
        }
        result.text += singleLine && (c == '\r' || c == '\n') ? ' ' : c;
    }
    return result;
}

Prepared Prepare(std::string_view text, UINT format) {
    bool singleLine = (format & DT_SINGLELINE) != 0;
    if (format & DT_NOPREFIX) {
        Prepared result{std::string(text), kNoUnderline};
        if (singleLine) {
            std::replace_if(
                result.text.begin(), result.text.end(),
                [](char c) { return c == '\r' || c == '\n'; }, ' ');
        }
        return result;
    }
    return RemovePrefixes(text, singleLine);
}

std::size_t TrimEnd(std::string_view text, std::size_t start, std::size_t end) {
    while (end > start && text[end - 1] == ' ') {
        --end;
    }
    return end;
}

// Where a line of the paragraph may end after the character at i.
std::size_t NextBreak(std::string_view text, std::size_t i, std::size_t end) {
    if (BreaksAnywhere(text, i)) {
        return std::min(i + CharLength(static_cast<unsigned char>(text[i])), end);
    }
    while (i < end && text[i] != ' ' && !BreaksAnywhere(text, i)) {
        i += CharLength(static_cast<unsigned char>(text[i]));
    }
    while (i < end && text[i] == ' ') {
        ++i;
    }
    return std::min(i, end);
}

// Greedy filling: as many whole words as fit; a word wider than the line stands alone.
void Wrap(std::string_view text, std::size_t start, std::size_t end, LONG width,
          const FontSpec& font, std::vector<Line>& lines) {
    TextRaster& raster = GetTextRaster();
    while (start < end) {
        // The first unit is taken unmeasured, so each round uses up text even when the width is
        // zero or negative.
        std::size_t lineEnd = NextBreak(text, start, end);
        while (lineEnd < end) {
            std::size_t candidate = NextBreak(text, lineEnd, end);
            // Spaces at the end of a line do not count towards its width. With 10 pixels per
            // character and a width of 75, "one two three" gives 0 to 7 (70 pixels) and then 8 to
            // 13; the space at 7 belongs to neither line.
            std::size_t visible = TrimEnd(text, start, candidate);
            if (raster.Width(font, text.substr(start, visible - start)) > width) {
                break;
            }
            lineEnd = candidate;
        }
        lines.push_back(Line{start, TrimEnd(text, start, lineEnd)});
        start = lineEnd;
    }
}

std::vector<Line> SplitLines(std::string_view text, UINT format, LONG width, const FontSpec& font) {
    std::vector<Line> lines;
    if (format & DT_SINGLELINE) {
        lines.push_back(Line{0, text.size()});
        return lines;
    }
    std::size_t start = 0;
    // The test is <= so that empty text, or text ending in a newline, still gives a last blank
    // line: "a\n" yields 0 to 1 and 2 to 2.
    while (start <= text.size()) {
        std::size_t newline = text.find('\n', start);
        std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::size_t visibleEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
        // Wrap adds no line for an empty range, so blank lines take the other branch and keep
        // their height.
        if ((format & DT_WORDBREAK) && visibleEnd > start) {
            Wrap(text, start, visibleEnd, width, font, lines);
        } else {
            lines.push_back(Line{start, visibleEnd});
        }
        if (newline == std::string_view::npos) {
            break;
        }
        start = newline + 1;
    }
    return lines;
}

// DT_CENTER wins over DT_RIGHT. A line wider than the rectangle starts left of it when centred or
// right-aligned: 140 pixels centred in 0 to 100 start at -20.
LONG LineLeft(const RECT& rect, LONG lineWidth, UINT format) {
    if (format & DT_CENTER) {
        return rect.left + (rect.right - rect.left - lineWidth) / 2;
    }
    if (format & DT_RIGHT) {
        return rect.right - lineWidth;
    }
    return rect.left;
}

LONG FirstTop(const RECT& rect, LONG lineHeight, UINT format) {
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) {
        return rect.top + (rect.bottom - rect.top - lineHeight) / 2;
    }
    if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) {
        return rect.bottom - lineHeight;
    }
    return rect.top;
}

} // namespace

int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    if (d == nullptr || rect == nullptr || text == nullptr || length < -1) {
        return 0;
    }
    std::size_t size = length == -1 ? std::strlen(text) : static_cast<std::size_t>(length);
    Prepared prepared = Prepare(std::string_view(text, size), format);
    std::string_view all = prepared.text;
    TextRaster& raster = GetTextRaster();
    const FontSpec& font = d->font->spec;
    FontMetrics metrics = raster.Metrics(font);
    LONG lineHeight = metrics.ascent + metrics.descent;
    std::vector<Line> lines = SplitLines(all, format, rect->right - rect->left, font);
    LONG height = lineHeight * static_cast<LONG>(lines.size());
    if (format & DT_CALCRECT) {
        LONG widest = 0;
        for (const Line& line : lines) {
            widest =
                std::max(widest, raster.Width(font, all.substr(line.start, line.end - line.start)));
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    // clip is in device coordinates, while x and y below stay logical and have the origin added at
    // the Draw call.
    RECT clip = (format & DT_NOCLIP) ? d->clip : DeviceRect(*d, *rect);
    LONG y = FirstTop(*rect, lineHeight, format);
    for (const Line& line : lines) {
        std::string_view part = all.substr(line.start, line.end - line.start);
        LONG width = raster.Width(font, part);
        LONG x = LineLeft(*rect, width, format);
        // The background is filled before the glyphs, which it would otherwise cover, and is cut
        // to the same clip as the text.
        if (d->bkMode == OPAQUE) {
            RECT box = DeviceRect(*d, RECT{x, y, x + width, y + lineHeight});
            IntersectRect(&box, &box, &clip);
            FillSurface(*d->surface, box, d->bkColor);
        }
        // Draw gets the offset within this line. Lines that do not hold the marked character get
        // kNoUnderline.
        std::size_t underline = prepared.underline >= line.start && prepared.underline < line.end
                                    ? prepared.underline - line.start
                                    : kNoUnderline;
        raster.Draw(*d->surface, clip, x + d->origin.x, y + d->origin.y, font, d->textColor, part,
                    underline);
        y += lineHeight;
    }
    return height;
}
