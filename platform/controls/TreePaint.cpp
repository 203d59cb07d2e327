/*
 * Paints the background and then only the rows in view, starting from the vertical scroll
 * position. PaintTree refreshes the layout first, because the geometry and the first row both come
 * from it. Each row is built up in layers, lines, then button, picture and label, so the filled
 * button box covers the lines that cross behind it. The scroll bars' Draw comes last and so paints
 * over the rows.
 */
#include "platform/controls/ControlDraw.h"
#include "platform/controls/TreeView.h"

namespace {

constexpr LONG kButtonSize = 9;

// The dotted lines that join an item to its parent and its siblings.
void PaintLines(HDC dc, const TreeState& state, const TreeMetrics& metrics, const TreeRow& row,
                const RowGeometry& g) {
    if (g.level == 0) {
        return;
    }
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ previous = SelectObject(dc, pen);
    LONG middle = (g.row.top + g.row.bottom) / 2;
    const TreeItem* item = state.model.Find(row.item);
    // The first top-level item has nothing above it to join, so its line starts at the middle of
    // the row instead of the top.
    bool above = item->parent != nullptr || state.model.Previous(row.item) != nullptr;
    MoveToEx(dc, g.buttonX, above ? g.row.top : middle, nullptr);
    // LineTo leaves out its end point, so middle + 1 is needed for the line to reach the middle
    // pixel when no sibling follows.
    LineTo(dc, g.buttonX, state.model.Next(row.item) != nullptr ? g.row.bottom : middle + 1);
    MoveToEx(dc, g.buttonX, middle, nullptr);
    LineTo(dc, g.image.left, middle);
    // Ancestors with siblings still to come carry their line down through this row.
    LONG x = g.buttonX;
    for (const TreeItem* up = state.model.Find(item->parent); up != nullptr;
         up = state.model.Find(up->parent)) {
        x -= metrics.indent;
        // The expression is the ancestor's own level. For a row at depth 2 without lines at root,
        // the parent gets 2 - (2 - 1) = 1 and may have a line, while the top-level ancestor gets 0
        // and has no column to draw in.
        if (g.level - (row.depth - state.model.Depth(up->handle)) > 0 &&
            state.model.Next(up->handle) != nullptr) {
            MoveToEx(dc, x, g.row.top, nullptr);
            LineTo(dc, x, g.row.bottom);
        }
    }
    // The pen must be out of the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void PaintButton(HDC dc, const RowGeometry& g, bool expanded) {
    LONG middle = (g.row.top + g.row.bottom) / 2;
    // Nine is odd, so the box has a true middle pixel: with buttonX 10 it covers 6 to 14, four
    // pixels on either side.
    RECT box{g.buttonX - kButtonSize / 2, middle - kButtonSize / 2, 0, 0};
    box.right = box.left + kButtonSize;
    box.bottom = box.top + kButtonSize;
    FillSysColor(dc, box, COLOR_WINDOW);
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    FillSysColor(dc, RECT{box.left + 2, middle, box.right - 2, middle + 1}, COLOR_WINDOWTEXT);
    // The horizontal bar alone makes a minus; this vertical one turns it into a plus.
    if (!expanded) {
        FillSysColor(dc, RECT{g.buttonX, box.top + 2, g.buttonX + 1, box.bottom - 2},
                     COLOR_WINDOWTEXT);
    }
}

void PaintLabel(HDC dc, HWND window, const TreeState& state, const TreeItem& item,
                const RowGeometry& g) {
    bool selected = item.handle == state.selected;
    bool enabled = IsWindowEnabled(window) != FALSE;
    int ink = enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
    // The highlight's text colour also replaces the grey of a disabled window. Without focus, the
    // selection shows only under TVS_SHOWSELALWAYS, and the text keeps its usual colour.
    if (selected && state.focused) {
        FillSysColor(dc, g.label, COLOR_HIGHLIGHT);
        ink = COLOR_HIGHLIGHTTEXT;
    } else if (selected && (StyleOf(window) & TVS_SHOWSELALWAYS)) {
        FillSysColor(dc, g.label, COLOR_BTNFACE);
    }
    RECT text = g.label;
    // Takes off the padding that LabelWidth added on each side, so the text gets just the width it
    // was measured at.
    InflateRect(&text, -2, 0);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(ink));
    DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (selected && state.focused) {
        DrawFocusRectangle(dc, g.label);
    }
}

void PaintRow(HDC dc, HWND window, const TreeState& state, const TreeMetrics& metrics,
              const TreeRow& row, const RowGeometry& g) {
    const TreeItem& item = *state.model.Find(row.item);
    DWORD style = StyleOf(window);
    if (style & TVS_HASLINES) {
        PaintLines(dc, state, metrics, row, g);
    }
    // HitTestTree makes the same three tests before it reports a button, so change both together.
    if ((style & TVS_HASBUTTONS) && g.level > 0 && state.model.HasChildren(item)) {
        PaintButton(dc, g, state.model.Expanded(item));
    }
    if (state.images != nullptr) {
        int image = item.handle == state.selected ? item.selectedImage : item.image;
        ImageList_Draw(state.images, image, dc, g.image.left,
                       g.row.top + (metrics.itemHeight - metrics.imageHeight) / 2, ILD_NORMAL);
    }
    PaintLabel(dc, window, state, item, g);
}

} // namespace

void PaintTree(HWND window, TreeState& state) {
    UpdateLayout(window, state);
    PaintScope paint(window, state.font.Get());
    HDC dc = paint.dc();
    if (dc == nullptr) {
        return;
    }
    FillSysColor(dc, paint.client(), COLOR_WINDOW);
    TreeMetrics metrics = MetricsOf(state);
    std::vector<TreeRow> rows = state.model.Rows();
    int first = state.scroll.vertical.position;
    // One row beyond the page is included for a row that is partly in view at the bottom: position
    // 10 and page 5 paint rows 10 to 15, if there are that many.
    int last = std::min<int>(static_cast<int>(rows.size()), first + state.scroll.vertical.page + 1);
    for (int index = first; index < last; ++index) {
        RowGeometry g = GeometryOf(window, state, metrics, rows[index], index, dc);
        PaintRow(dc, window, state, metrics, rows[index], g);
    }
    state.scroll.Draw(dc);
}
