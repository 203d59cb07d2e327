/*
 * Paints a list view as rows under a header of columns. PaintList brings the layout up to date,
 * clears the client area, then draws the rows in view, the header and the scroll state's own part,
 * in that order, so later parts cover what earlier ones left in their place. LabelRect cuts the
 * first column's text to the same room as PaintRow does, so highlight and focus frame fit the text
 * that is drawn.
 */
#include "platform/controls/ControlDraw.h"
#include "platform/controls/ControlText.h"
#include "platform/controls/ListView.h"

#include <algorithm>

namespace {

constexpr LONG kPadding = 6;
constexpr LONG kLabelPadding = 2;

// A row may hold fewer texts than there are columns; the missing ones read as empty. The empty
// string is static because a reference to it is returned.
const std::string& TextOf(const ListRow& row, int subItem) {
    static const std::string none;
    return subItem >= 0 && subItem < static_cast<int>(row.texts.size()) ? row.texts[subItem] : none;
}

// A text too wide for its room ends in "..." after as many whole characters as fit.
std::string Fit(HDC dc, const std::string& text, LONG room) {
    if (TextWidth(dc, text) <= room) {
        return text;
    }
    static constexpr std::string_view kEllipsis = "...";
    std::size_t end = 0;
    // With characters 10 wide, dots 9 in all and a room of 50, four characters make 49 and a fifth
    // 59, so four stay. The test against end stops the loop once NextCharacter no longer advances.
    // If not even one character fits, the result is "..." alone, however narrow the room.
    for (std::size_t next = NextCharacter(text, 0); next <= text.size() && next > end;
         next = NextCharacter(text, next)) {
        std::string candidate = text.substr(0, next) + std::string(kEllipsis);
        if (TextWidth(dc, candidate) > room) {
            break;
        }
        end = next;
    }
    return text.substr(0, end) + std::string(kEllipsis);
}

UINT AlignOf(int format) {
    // Only the two low bits choose the alignment; other format bits do not disturb it.
    switch (format & 0x3) {
    case LVCFMT_RIGHT:
        return DT_RIGHT;
    case LVCFMT_CENTER:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

void PaintText(HDC dc, const std::string& text, RECT room, UINT align, int color) {
    std::string shown = Fit(dc, text, room.right - room.left);
    SetTextColor(dc, GetSysColor(color));
    DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &room,
              align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PaintHeader(HDC dc, const ListState& state, const ListMetrics& metrics) {
    const RECT& view = state.scroll.layout.view;
    // The header moves with the columns when the list is scrolled sideways, but stays at the top
    // of the view.
    LONG x = view.left - state.scroll.horizontal.position;
    for (const ListColumn& column : state.columns) {
        RECT cell{x, view.top, x + column.width, view.top + metrics.header};
        DrawEdge(dc, &cell, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        InflateRect(&cell, -kPadding, 0);
        PaintText(dc, column.title, cell, AlignOf(column.format), COLOR_BTNTEXT);
        x += column.width;
    }
    // Continues the header as an empty raised cell from the last column to the view's edge.
    if (x < view.right) {
        RECT rest{x, view.top, view.right, view.top + metrics.header};
        DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

void PaintRow(HDC dc, HWND window, const ListState& state, const ListMetrics& metrics, int index) {
    const ListRow& row = state.rows[index];
    RECT rect = RowRect(state, metrics, index);
    bool selected = (row.state & LVIS_SELECTED) != 0;
    // Without the focus a selection shows only under LVS_SHOWSELALWAYS, and then in the button
    // colour instead of the highlight.
    bool shown = selected && (state.focused || (StyleOf(window) & LVS_SHOWSELALWAYS));
    int ink = IsWindowEnabled(window) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
    LONG x = rect.left;
    for (std::size_t c = 0; c < state.columns.size(); ++c) {
        const ListColumn& column = state.columns[c];
        // A first column 100 wide has its text from 2 to 94, the same 92 that LabelRect allows;
        // later columns start at 6.
        RECT cell{x + (c == 0 ? kLabelPadding : kPadding), rect.top, x + column.width - kPadding,
                  rect.bottom};
        int color = ink;
        // Only the first column's label is highlighted. It is filled before PaintText, which would
        // otherwise be covered.
        if (c == 0 && shown) {
            RECT label = LabelRect(state, metrics, index, dc);
            FillSysColor(dc, label, state.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
            color = state.focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
        }
        PaintText(dc, TextOf(row, column.subItem), cell, AlignOf(column.format), color);
        x += column.width;
    }
    // Drawn after the cells, so that no highlight paints over it.
    if (state.focused && (row.state & LVIS_FOCUSED) && !state.columns.empty()) {
        DrawFocusRectangle(dc, LabelRect(state, metrics, index, dc));
    }
}

} // namespace

RECT LabelRect(const ListState& state, const ListMetrics& metrics, int row, HDC measure) {
    RECT rect = RowRect(state, metrics, row);
    if (state.columns.empty()) {
        return RECT{rect.left, rect.top, rect.left, rect.bottom};
    }
    const ListColumn& first = state.columns.front();
    std::string text = Fit(measure, TextOf(state.rows[row], first.subItem),
                           first.width - kLabelPadding - kPadding);
    // A text 40 wide gives a label of 44, padding on both sides, but never more than the column.
    LONG width = std::min<LONG>(TextWidth(measure, text) + 2 * kLabelPadding, first.width);
    return RECT{rect.left, rect.top, rect.left + width, rect.bottom};
}

void PaintList(HWND window, ListState& state) {
    UpdateLayout(window, state);
    PaintScope paint(window, state.font.Get());
    HDC dc = paint.dc();
    if (dc == nullptr) {
        return;
    }
    FillSysColor(dc, paint.client(), COLOR_WINDOW);
    ListMetrics metrics = MetricsOf(state);
    SetBkMode(dc, TRANSPARENT);
    int first = state.scroll.vertical.position;
    // One row beyond the page, for the one partly visible at the bottom: from position 10 with a
    // page of 5, rows 10 to 15 are painted, if there are that many.
    int last =
        std::min<int>(static_cast<int>(state.rows.size()), first + state.scroll.vertical.page + 1);
    for (int index = first; index < last; ++index) {
        PaintRow(dc, window, state, metrics, index);
    }
    PaintHeader(dc, state, metrics);
    state.scroll.Draw(dc);
}
