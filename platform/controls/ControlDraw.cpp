/*
 * Provides the device contexts that controls paint and measure with, and the small drawing steps
 * they share. Each scope selects a font when it is built and puts the previous one back before it
 * gives up its DC. The drawing functions work on the DC they are handed, and DrawLabel leaves its
 * text colour and background mode set there.
 */
#include "platform/controls/ControlDraw.h"

#include "platform/gdi/Font.h"

#include <string>

PaintScope::PaintScope(HWND window, HFONT font) : m_window(window) {
    BeginPaint(window, &m_paint);
    GetClientRect(window, &m_client);
    // Without a DC no font is selected, and m_previousFont stays null so that the destructor has
    // nothing to restore.
    if (m_paint.hdc != nullptr) {
        m_previousFont = SelectObject(m_paint.hdc, font);
    }
}

PaintScope::~PaintScope() {
    if (m_paint.hdc != nullptr && m_previousFont != nullptr) {
        SelectObject(m_paint.hdc, m_previousFont);
    }
    EndPaint(m_window, &m_paint);
}

// m_dc has to stay declared before m_previousFont: members are initialised in that order, and the
// second uses the first.
MeasureScope::MeasureScope(HFONT font)
    : m_dc(GetDC(nullptr)), m_previousFont(SelectObject(m_dc, font)) {}

MeasureScope::~MeasureScope() {
    if (m_previousFont != nullptr) {
        SelectObject(m_dc, m_previousFont);
    }
    ReleaseDC(nullptr, m_dc);
}

void FillSysColor(HDC dc, const RECT& rect, int color) {
    // The brush belongs to the system, so it is not deleted.
    FillRect(dc, &rect, GetSysColorBrush(color));
}

// The right and bottom of rect are exclusive, hence the minus one: (5,5,70,18) draws lines at x 5
// and 69 and y 5 and 17. The gaps between dots follow the DC's background mode, which is not set
// here.
void DrawFocusRectangle(HDC dc, const RECT& rect) {
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ previous = SelectObject(dc, pen);
    LONG right = rect.right - 1;
    LONG bottom = rect.bottom - 1;
    MoveToEx(dc, rect.left, rect.top, nullptr);
    LineTo(dc, right, rect.top);
    LineTo(dc, right, bottom);
    LineTo(dc, rect.left, bottom);
    LineTo(dc, rect.left, rect.top);
    // The pen must be out of the DC before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void DrawLabel(HDC dc, std::string_view text, RECT rect, UINT format, bool enabled, int color) {
    std::string copy(text);
    SetBkMode(dc, TRANSPARENT);
    // The highlight copy goes first, one pixel down and right, so that the grey text lies over it.
    // When disabled, color is not used.
    if (!enabled) {
        RECT shifted = rect;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, copy.c_str(), static_cast<int>(copy.size()), &shifted, format);
    }
    SetTextColor(dc, GetSysColor(enabled ? color : COLOR_GRAYTEXT));
    DrawTextA(dc, copy.c_str(), static_cast<int>(copy.size()), &rect, format);
}

LONG TextWidth(HDC dc, std::string_view text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

LONG LineHeight(HDC dc) {
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    return metrics.tmHeight;
}

// Makes one pass over the rows for each ink and fills each unbroken run of its key with a single
// FillRect. At x 10, the row "xx xxx " gives runs from 10 to 12 and from 13 to 16. Characters that
// match no ink leave the DC as it was.
void DrawPattern(HDC dc, int x, int y, std::initializer_list<std::string_view> rows,
                 std::initializer_list<Ink> inks) {
    for (const Ink& ink : inks) {
        HBRUSH brush = CreateSolidBrush(ink.color);
        int row = 0;
        for (std::string_view line : rows) {
            for (std::size_t start = 0; start < line.size();) {
                if (line[start] != ink.key) {
                    ++start;
                    continue;
                }
                std::size_t end = start;
                while (end < line.size() && line[end] == ink.key) {
                    ++end;
                }
                RECT run{x + static_cast<LONG>(start), y + row, x + static_cast<LONG>(end),
                         y + row + 1};
                FillRect(dc, &run, brush);
                start = end;
            }
            ++row;
        }
        DeleteObject(brush);
    }
}
