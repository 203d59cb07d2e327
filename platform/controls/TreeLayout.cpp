/*
 * Turns the model's shown rows into pixel positions and back. UpdateLayout feeds the widest row
 * and the row count to the scroll bars, GeometryOf places the parts of one row, and HitTestTree
 * uses that same placement to name the part under a point, so a click matches what is painted.
 * GeometryOf reads the view and the scroll positions held in state.scroll, so UpdateLayout has to
 * run before it whenever the items may have changed.
 */
#include "platform/controls/ControlDraw.h"
#include "platform/controls/TreeView.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr LONG kDefaultIndent = 19;
constexpr LONG kLabelGap = 3;
constexpr LONG kLabelPadding = 2;
constexpr LONG kButtonReach = 5;

} // namespace

TreeMetrics MetricsOf(const TreeState& state) {
    TreeMetrics metrics;
    MeasureScope measure(state.font.Get());
    LONG text = LineHeight(measure.dc());
    if (state.images != nullptr) {
        ImageList_GetIconSize(state.images, &metrics.imageWidth, &metrics.imageHeight);
    }
    metrics.itemHeight = std::max<LONG>(text + 2, metrics.imageHeight);
    // The children's lines start under the middle of their parent's picture.
    metrics.indent = std::max<LONG>(kDefaultIndent, metrics.imageWidth + 3);
    return metrics;
}

namespace {

// With TVS_LINESATROOT a top-level row gets level 1, which leaves it a column for its button and
// lines; without the style it has level 0 and no such column.
LONG LevelOf(HWND window, const TreeRow& row) {
    return row.depth + ((StyleOf(window) & TVS_LINESATROOT) ? 1 : 0);
}

LONG LabelWidth(const TreeState& state, const TreeRow& row, HDC measure) {
    const TreeItem* item = state.model.Find(row.item);
    return TextWidth(measure, item != nullptr ? item->text : "") + 2 * kLabelPadding;
}

// Where the label starts, from the left of the unscrolled content.
LONG LabelOffset(const TreeMetrics& metrics, LONG level) {
    // At level 2 with pictures 16 wide the indent is 19, so the label starts at 2 * 19 + 16 + 3 =
    // 57; without pictures the gap goes too and it starts at 38.
    return level * metrics.indent + metrics.imageWidth + (metrics.imageWidth > 0 ? kLabelGap : 0);
}

} // namespace

RowGeometry GeometryOf(HWND window, const TreeState& state, const TreeMetrics& metrics,
                       const TreeRow& row, int index, HDC measure) {
    RowGeometry g;
    const RECT& view = state.scroll.layout.view;
    // The vertical position counts rows while the horizontal one counts pixels. With position 10
    // and rows 16 high, row 12 starts 32 pixels below the top of the view.
    LONG top = view.top + (index - state.scroll.vertical.position) * metrics.itemHeight;
    LONG origin = view.left - state.scroll.horizontal.position;
    g.row = RECT{view.left, top, view.right, top + metrics.itemHeight};
    g.level = LevelOf(window, row);
    LONG left = origin + g.level * metrics.indent;
    g.buttonX = left - metrics.indent / 2;
    g.image = RECT{left, top, left + metrics.imageWidth, top + metrics.itemHeight};
    LONG labelLeft = origin + LabelOffset(metrics, g.level);
    g.label =
        RECT{labelLeft, top, labelLeft + LabelWidth(state, row, measure), top + metrics.itemHeight};
    return g;
}

void UpdateLayout(HWND window, TreeState& state) {
    TreeMetrics metrics = MetricsOf(state);
    RECT client{};
    GetClientRect(window, &client);
    std::vector<TreeRow> rows = state.model.Rows();
    LONG widest = 0;
    MeasureScope measure(state.font.Get());
    // Every row is measured, not just those in view, so the horizontal range stays the same while
    // the tree scrolls vertically.
    for (const TreeRow& row : rows) {
        widest = std::max(widest, LabelOffset(metrics, LevelOf(window, row)) +
                                      LabelWidth(state, row, measure.dc()));
    }
    state.scroll.Update(client, widest, static_cast<int>(rows.size()), metrics.itemHeight, 0);
}

UINT HitTestTree(HWND window, TreeState& state, POINT point, HTREEITEM* item) {
    *item = nullptr;
    UpdateLayout(window, state);
    const RECT& view = state.scroll.layout.view;
    TreeMetrics metrics = MetricsOf(state);
    // The height test also protects the division below from a zero divisor.
    if (!PtInRect(&view, point) || metrics.itemHeight <= 0) {
        return TVHT_NOWHERE;
    }
    int index = state.scroll.vertical.position + (point.y - view.top) / metrics.itemHeight;
    std::vector<TreeRow> rows = state.model.Rows();
    if (index < 0 || index >= static_cast<int>(rows.size())) {
        return TVHT_NOWHERE;
    }
    MeasureScope measure(state.font.Get());
    RowGeometry g = GeometryOf(window, state, metrics, rows[index], index, measure.dc());
    *item = rows[index].item;
    const TreeItem* found = state.model.Find(*item);
    if (point.x < g.image.left) {
        // Only the horizontal distance counts, so the button reacts over the full height of its
        // row, 5 pixels to either side of its centre.
        bool button = (StyleOf(window) & TVS_HASBUTTONS) && g.level > 0 &&
                      state.model.HasChildren(*found) &&
                      std::abs(point.x - g.buttonX) <= kButtonReach;
        return button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    }
    if (point.x < g.image.right) {
        return TVHT_ONITEMICON;
    }
    return point.x < g.label.right ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
}
