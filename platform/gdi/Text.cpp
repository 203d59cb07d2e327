/*
 * Creates fonts, and measures and draws single lines of text with the font selected in a DC. Each
 * font is stored in two forms: the LOGFONTA that GetObjectA hands back, and the FontSpec that the
 * text raster works from. The DC functions look up the handle first and report failure through
 * their return value. They use the DC's font without a null check, relying on the default font
 * selected when the DC was made.
 */
#include "platform/gdi/Objects.h"

#include <cstring>

namespace {

FontSpec SpecFromLogFont(const LOGFONTA& logFont) {
    FontSpec spec;
    spec.face = logFont.lfFaceName;
    spec.height = logFont.lfHeight;
    // FW_DONTCARE is zero and becomes 400, so the raster gets a real weight.
    spec.weight = logFont.lfWeight == FW_DONTCARE ? FW_NORMAL : logFont.lfWeight;
    spec.italic = logFont.lfItalic != 0;
    spec.underline = logFont.lfUnderline != 0;
    spec.strikeOut = logFont.lfStrikeOut != 0;
    return spec;
}

} // namespace

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    // The name must end inside its array, because SpecFromLogFont reads it as a C string and would
    // otherwise run past the structure.
    if (font == nullptr || std::memchr(font->lfFaceName, '\0', LF_FACESIZE) == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HFONT>(
        AddObject(std::make_shared<FontObject>(*font, SpecFromLogFont(*font))));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    // Width, escapement and orientation are kept for GetObjectA but have no place in FontSpec, so
    // they do not reach the raster.
    LOGFONTA font{height,
                  width,
                  escapement,
                  orientation,
                  weight,
                  static_cast<BYTE>(italic),
                  static_cast<BYTE>(underline),
                  static_cast<BYTE>(strikeOut),
                  static_cast<BYTE>(charSet),
                  static_cast<BYTE>(outPrecision),
                  static_cast<BYTE>(clipPrecision),
                  static_cast<BYTE>(quality),
                  static_cast<BYTE>(pitchAndFamily),
                  {}};
    if (faceName != nullptr) {
        std::size_t length = std::strlen(faceName);
        // The terminator needs a byte too, so 31 bytes is the longest name accepted. Longer ones
        // are refused, not cut; a null name leaves the face empty.
        if (length >= LF_FACESIZE) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        std::memcpy(font.lfFaceName, faceName, length + 1);
    }
    return CreateFontIndirectA(&font);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    if (d == nullptr) {
        return CLR_INVALID;
    }
    COLORREF previous = d->textColor;
    // Keeps the 24 colour bits, so a later call that returns this value as the previous colour
    // cannot be mistaken for CLR_INVALID.
    d->textColor = color & 0xFFFFFF;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    if (d == nullptr) {
        return CLR_INVALID;
    }
    COLORREF previous = d->bkColor;
    d->bkColor = color & 0xFFFFFF;
    return previous;
}

int SetBkMode(HDC dc, int mode) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    // Zero can signal failure because both valid modes are nonzero.
    if (d == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    int previous = d->bkMode;
    d->bkMode = mode;
    return previous;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    if (d == nullptr || length < 0 || (text == nullptr && length > 0)) {
        return FALSE;
    }
    // The length alone bounds the text, so no terminator is needed, and null is accepted when the
    // length is 0.
    std::string_view line(text == nullptr ? "" : text, static_cast<std::size_t>(length));
    TextRaster& raster = GetTextRaster();
    const FontSpec& font = d->font->spec;
    // The background goes down before the glyphs, or it would cover them. At (10, 5) with width
    // 40, ascent 10 and descent 2 the box is {10, 5, 50, 17}.
    if (d->bkMode == OPAQUE) {
        FontMetrics metrics = raster.Metrics(font);
        RECT box{x, y, x + raster.Width(font, line), y + metrics.ascent + metrics.descent};
        FillSurface(*d->surface, DeviceRect(*d, box), d->bkColor);
    }
    // The raster works in surface pixels, so the origin is added here; for the box DeviceRect did
    // that.
    raster.Draw(*d->surface, d->clip, x + d->origin.x, y + d->origin.y, font, d->textColor, line,
                kNoUnderline);
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    if (d == nullptr || size == nullptr || length < 0 || (text == nullptr && length > 0)) {
        return FALSE;
    }
    TextRaster& raster = GetTextRaster();
    std::string_view line(text == nullptr ? "" : text, static_cast<std::size_t>(length));
    // Width and height come from the same measurements as TextOutA's background box, so the two
    // agree.
    FontMetrics metrics = raster.Metrics(d->font->spec);
    *size = SIZE{raster.Width(d->font->spec, line), metrics.ascent + metrics.descent};
    return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
    std::shared_ptr<DcObject> d = FindDc(dc);
    if (d == nullptr || metrics == nullptr) {
        return FALSE;
    }
    const FontSpec& font = d->font->spec;
    FontMetrics m = GetTextRaster().Metrics(font);
    *metrics = TEXTMETRICA{};
    metrics->tmHeight = m.ascent + m.descent;
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    metrics->tmInternalLeading = m.internalLeading;
    metrics->tmAveCharWidth = m.averageWidth;
    metrics->tmMaxCharWidth = m.maxWidth;
    metrics->tmWeight = font.weight;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = '?';
    metrics->tmBreakChar = ' ';
    metrics->tmItalic = font.italic ? 1 : 0;
    metrics->tmUnderlined = font.underline ? 1 : 0;
    metrics->tmStruckOut = font.strikeOut ? 1 : 0;
    // The character set comes from the LOGFONTA because FontSpec does not carry one.
    metrics->tmCharSet = d->font->logFont.lfCharSet;
    return TRUE;
}
