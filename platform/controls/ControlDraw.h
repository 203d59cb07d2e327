#pragma once

// Drawing that several controls share: painting scopes, the classic focus rectangle, labels
// that grey out when disabled, and small glyphs drawn from text patterns.

#include "platform/window/Paint.h"

#include <initializer_list>
#include <string_view>

// BeginPaint and EndPaint around a control's painting, with the control's font selected.
class PaintScope {
public:
    PaintScope(HWND window, HFONT font);
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope();

    HDC dc() const { return m_paint.hdc; }
    RECT client() const { return m_client; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
    HGDIOBJ m_previousFont = nullptr;
    RECT m_client{};
};

// A DC that only measures: the screen's, with the font selected.
class MeasureScope {
public:
    explicit MeasureScope(HFONT font);
    MeasureScope(const MeasureScope&) = delete;
    MeasureScope& operator=(const MeasureScope&) = delete;
    ~MeasureScope();

    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_previousFont;
};

void FillSysColor(HDC dc, const RECT& rect, int color);
// A dotted rectangle just inside rect.
void DrawFocusRectangle(HDC dc, const RECT& rect);
// Text with DrawTextA's format, transparent; a disabled label is drawn embossed in grey.
void DrawLabel(HDC dc, std::string_view text, RECT rect, UINT format, bool enabled,
               int color = COLOR_BTNTEXT);
LONG TextWidth(HDC dc, std::string_view text);
LONG LineHeight(HDC dc);

// A glyph: rows of characters, each naming a colour (a space draws nothing).
struct Ink {
    char key;
    COLORREF color;
};
void DrawPattern(HDC dc, int x, int y, std::initializer_list<std::string_view> rows,
                 std::initializer_list<Ink> inks);
